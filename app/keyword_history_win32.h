#pragma once
// The keywords the keyword box remembers (search/keyword_history.h), kept in
// 搜索记录.txt beside the program, and the suggestions under the box made
// from them. On the window's thread.
#include <windows.h>

#include <string>
#include <vector>

#include "search/settings/site.h"
#include "text/text.h"

// The file's path: beside the program.
std::wstring keyword_history_path();

// Reads the file at `path` at start-up into the list, keeping
// `settings.history_keep`, and keeps the list there from then on; with
// keep=0 the list stays empty and the file is removed. A file that is
// missing or cannot be read gives an empty list, without a message; one that
// is there but cannot be read is left as it is for the whole run, the list
// kept for the run alone. Until this runs, the list is kept for the run alone.
void load_keyword_history(const SearchSettings& settings, const std::wstring& path);

// A search ran for `keyword`: it goes first in the list, and the file is
// replaced whole with the list. A folder that cannot be written keeps the
// list for this run alone, without a message.
void remember_keyword(const Text& keyword);

// The list, newest first.
const std::vector<Text>& remembered_keywords();

// The keyword box's suggestions, made from the list. `box` is the keyword box.
void attach_keyword_suggestions(HWND box);
void detach_keyword_suggestions();
// Whether the suggestions show under the box: Esc then closes them alone.
bool keyword_suggestions_shown();
