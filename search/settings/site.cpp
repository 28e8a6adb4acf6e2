/*
 * Builds the built-in site from the build's search host, and a one-site settings that keeps the
 * built-in site's proxy, time limit and layout but swaps in another address and names it after
 * that address's host.
 */
#include "search/settings/site.h"

namespace {

Text as_is(const Text& value) { return "“" + value + "”"; }

}  // namespace

Site built_in_site() {
  Site site;
  const SiteAddressRead read = read_site_address(Text("http://") + QUENLIT_SEARCH_HOST, as_is);
  // A build host that cannot be read falls back to the placeholder host on port 80.
  site.addresses.push_back(read.address ? *read.address : SiteAddress{false, kPlaceholderSearchHost, 80});
  site.name = site.addresses.front().host;
  return site;
}

SearchSettings single_site_settings(const SiteAddress& address) {
  Site site = built_in_site();
  site.addresses = {address};
  site.name = address.host;
  return SearchSettings{{site}};
}
