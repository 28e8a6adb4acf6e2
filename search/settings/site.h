#pragma once
// The settings a search carries: every search site it asks, each with its
// name, addresses, proxy, time limit and page layout. Built once at start-up
// (from quenlit.ini, or the built-in site without one) and never changed, so
// a search reads its own copy and no fetch looks anything up on its own.
#include <utility>
#include <vector>

#include "search/download/download_client.h"
#include "search/fetch/fetch_limits.h"
#include "search/page/page_layout.h"
#include "search/fetch/proxy_setting.h"
#include "search/fetch/site_address.h"
#include "text/text.h"

struct Site {
  Text name;                           // for the user: the list's site column, the status line
  std::vector<SiteAddress> addresses;  // at least one; tried in turn until one answers
  ProxySetting proxy;
  int timeout_seconds = kDefaultFetchTimeoutSeconds;
  PageLayout layout = built_in_page_layout();

  FetchRoute route() const {
    FetchRoute route;
    route.proxy = proxy;
    route.time_limit = std::chrono::seconds(timeout_seconds);
    return route;
  }
};

// The host of a build that names no search site (CMake's QUENLIT_SEARCH_HOST
// left as it is): a name that never resolves (RFC 6761's .invalid).
inline constexpr char kPlaceholderSearchHost[] = "search.example.invalid";

// The build's site: "http://" + QUENLIT_SEARCH_HOST, named after its host.
Site built_in_site();

// How many earlier keywords the keyword box keeps across runs.
inline constexpr int kDefaultHistoryKeep = 50;
inline constexpr int kMostHistoryKeep = 1000;

struct SearchSettings {
  SearchSettings() = default;
  explicit SearchSettings(std::vector<Site> given_sites) : sites(std::move(given_sites)) {}

  std::vector<Site> sites;  // at least one; the first is [site] and [page]
  // [magnet] trackers=: each a checked udp://, http:// or https:// address
  // with a host, in the order given; added to a hit's full magnet link.
  std::vector<Text> trackers;
  // [history] keep=: 0 keeps nothing (and the file goes).
  int history_keep = kDefaultHistoryKeep;
  // [download]: the client a hit's magnet link can be sent to; none (no
  // kind) without a sound client=.
  DownloadClientSettings download;
  // quenlit.ini is there and could not be read: whether it asks for a proxy
  // is not known, so every search sends nothing and says why.
  bool file_unreadable = false;
};

// One site at `address` with everything else as built in: for a program or
// a test pointed at one site.
SearchSettings single_site_settings(const SiteAddress& address);
