#pragma once
// An address of the search site as the settings give it: a scheme, a host
// and a port, read once from its text (the one place for the rules of a
// host and a port and what is wrong with them) and kept as such, so that
// every fetch asks it without gluing it into text and splitting it again.
#include <cstdint>
#include <optional>
#include <vector>

#include "search/fetch/page_address.h"
#include "text/text.h"

struct SiteAddress {
  bool secure = false;      // https
  Text host;                // a name, an IPv4 address, or an IPv6 address without its brackets
  std::uint16_t port = 80;  // 443 for https when none is given

  // The request for `path` on this address.
  HttpTarget at(const Text& path) const { return HttpTarget{secure, host, port, path}; }
  bool operator==(const SiteAddress& other) const {
    return secure == other.secure && host == other.host && port == other.port;
  }
};

// "http://host", "https://host:8443": the port only where it is not the
// scheme's own, an IPv6 host in brackets.
Text address_text(const SiteAddress& address);
// The same with the request's path: "http://host/search/abc_ctime_1.html".
Text address_text(const HttpTarget& target);

// One address as the settings file writes it (already trimmed): an optional
// "http://" or "https://", a host and an optional port, a lone '/' at most.
// `quote` writes a value as the messages quote it (cut, a password masked).
struct SiteAddressRead {
  std::optional<SiteAddress> address;
  Text problem;  // for the user (code page 936, no full stop); empty when sound
};
SiteAddressRead read_site_address(const Text& value, Text (*quote)(const Text&));

// A list of addresses separated by blanks, each read as above; the first
// problem found, if any.
struct SiteAddressesRead {
  std::vector<SiteAddress> addresses;
  Text problem;
};
SiteAddressesRead read_site_addresses(const Text& value, Text (*quote)(const Text&));
