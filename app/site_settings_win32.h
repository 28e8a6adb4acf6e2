#pragma once
// Start-up: the search sites, how to reach them and their page layouts, from
// quenlit.ini beside the program.
#include <memory>

#include "search/settings/site.h"

// Reads quenlit.ini from the program's folder, if there is one, into the
// settings every search carries (the built-in site without the file). A
// file with problems (one that cannot be read, or values that are not
// sound) gets one message box naming each problem with its line; every key
// with a problem keeps its default, and the rest of the file is used as
// given. Runs once, before the main window opens.
std::shared_ptr<const SearchSettings> load_site_settings();
