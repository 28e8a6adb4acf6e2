#pragma once
// Parsed settings as the settings tests read them: the first site, and its
// addresses as text, none when the file named none (the built-in site).
#include <vector>

#include "search/settings/site_settings.h"
#include "search/fetch/site_address.h"

inline const Site& first_site(const SiteSettings& settings) { return settings.search.sites.front(); }

inline std::vector<Text> origins_of(const SiteSettings& settings) {
  const Site& site = first_site(settings);
  if (site.addresses == built_in_site().addresses) return {};
  std::vector<Text> origins;
  for (const SiteAddress& address : site.addresses) origins.push_back(address_text(address));
  return origins;
}

inline Text origin_of(const SiteSettings& settings) {
  const std::vector<Text> origins = origins_of(settings);
  return origins.empty() ? Text() : origins.front();
}
