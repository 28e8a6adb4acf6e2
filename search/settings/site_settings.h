#pragma once
// quenlit.ini, the optional settings file beside the program: which search
// sites to ask and how (name, addresses, proxy, time limit), and each site's
// page layout. Platform-free: the file's bytes in, the settings and what is
// wrong with them out (as data: settings_messages.h makes the message).
//
// [site] and [page] are the first site's; each [site:名字] section is one
// further site, whose keys (of both) start at the first site's. Every key is
// one row of kSettingKeys in setting_keys.cpp, where its reader says what it
// takes; packaging/quenlit.ini.example shows each one.
//
// The file is UTF-8 (with or without a byte-order mark), code page 936 or
// UTF-16 with its byte-order mark (settings_file_text.h), read into sections
// and lines as ini_sections.h says; other sections and other keys are left
// alone, so that a newer file still works here. A value that is not sound is
// told (its line and what is wrong) and that key keeps its default, while the
// rest of the file is taken as given.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "search/settings/settings_problem.h"
#include "search/settings/site.h"
#include "text/text.h"

struct SiteSettings {
  // The sites and how they are asked: the file's, with each key it leaves
  // out (or gives wrongly) at its default; the built-in site without a file.
  SearchSettings search;
  std::vector<SettingsProblem> problems;
  // A proxy= line that no site took: every site refuses to send, the sites
  // of their own files too.
  bool proxy_refused_everywhere = false;
};

SiteSettings parse_site_settings(const std::string& file_bytes);

// The settings of a quenlit.ini that is there and cannot be read (`problem`
// says why): the built-in site, and `file_unreadable`, so that nothing is
// sent, since the file may ask for a proxy.
SiteSettings unreadable_site_settings(const Text& problem);

// One further site in a file of its own (sites\名字.ini beside the program),
// read after quenlit.ini: the keys of [site] and [page], in those sections;
// its name is the file's (`file_name_stem`) unless name= gives one. A key it
// leaves out or gives wrongly takes the first site's value, as a
// [site:名字] section's does. No site when it has no sound address= or a
// name that another site has; a site that sends nothing when quenlit.ini
// holds a proxy= line no site took.
struct SiteFileRead {
  std::optional<Site> site;
  std::vector<SettingsProblem> problems;
};
SiteFileRead parse_site_file(const Text& file_name_stem, const std::string& file_bytes,
                             const SiteSettings& settings_so_far);

