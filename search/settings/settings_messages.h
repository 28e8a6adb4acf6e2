#pragma once
// The start-up message for settings files with problems, made from the
// problems' kinds and facts (settings_problem.h): each problem in words, and
// what the program does instead. Code page 936, lines ending in CR LF. No
// secret is ever in it: a line that may hold one is not kept, and a value's
// reader never repeats one.
#include <vector>

#include "search/settings/settings_problem.h"
#include "search/settings/site_settings.h"
#include "text/text.h"

// "第 2 行：" and what is wrong, or what is wrong alone for the file as a
// whole; no full stop.
Text settings_problem_text(const SettingsProblem& problem);

// The start-up message for quenlit.ini with problems: names the file, each
// problem with its line, and what the program uses instead (`default_origin`
// for a first site whose address cannot be read).
Text site_settings_message(const Text& file_path, const std::vector<SettingsProblem>& problems,
                           const Text& default_origin);

// The start-up message's part for a site's own file with problems: names the
// file, each problem with its line, and what the program does instead.
Text site_file_message(const Text& file_path, const SiteFileRead& read);
