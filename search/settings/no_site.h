#pragma once
// A program with no search site to ask: built without a site of its own
// (CMake's QUENLIT_SEARCH_HOST left at its placeholder) and started with no
// site in quenlit.ini or sites\. A search then sends nothing (a name that
// can never resolve would only end in "无法连接网站") and tells the user
// where to set a site.
#include "search/settings/site.h"
#include "text/text.h"

// Whether no search site is set: every site of the settings asks only the
// placeholder host. False when the settings file could not be read, whose
// own failure is told instead, and for a build that names a site, or
// settings that give one.
bool no_search_site_set(const SearchSettings& settings);

// The status line's text for a search that was not sent for want of a site.
inline constexpr char kNoSiteStatus[] = "尚未设置搜索网站";

// The message that says where a site is set: `settings_path`, quenlit.ini
// beside the program, its [site] section's address= key, and the sample
// quenlit.ini.example beside it.
Text no_site_message(const Text& settings_path);
