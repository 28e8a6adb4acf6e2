#pragma once
// Settings of sites that differ only by name (the built-in site's address
// and layout each), for tests of what the window makes of several sites.
#include <memory>
#include <vector>

#include "search/settings/site.h"

inline std::shared_ptr<const SearchSettings> sites_named(const std::vector<Text>& names) {
  SearchSettings settings;
  for (const Text& name : names) {
    Site site = built_in_site();
    site.name = name;
    settings.sites.push_back(site);
  }
  return std::make_shared<const SearchSettings>(settings);
}
