#pragma once
// Start-up: the search sites, how to reach them and their page layouts, from
// quenlit.ini beside the program.
#include <memory>

#include "search/settings/site.h"

// Reads quenlit.ini from the program's folder, if there is one, into the
// settings every search carries (the built-in site without the file), then
// each sites\*.ini beside it as one further site, in the order of their
// names. Files with problems get one message box naming each file, each
// problem with its line and what is used instead; a key with a problem keeps
// its default (a further site's: the first site's value), and the rest is
// used as given. A quenlit.ini that is there and cannot be read sends
// nothing at all. Runs once, before the main window opens.
std::shared_ptr<const SearchSettings> load_site_settings();
