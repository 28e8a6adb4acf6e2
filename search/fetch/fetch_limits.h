#pragma once
// How long and how much a fetch may take. A search site may stall or send
// without end; each wait and each body has a bound so a worker always ends.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "search/fetch/proxy_setting.h"

// Connecting, every redirect and the answer's head share this many seconds
// (each site's timeout= in the settings); after that the body must bring
// 1 KB within each span of it (search/fetch/fetch_deadlines.h).
constexpr int kDefaultFetchTimeoutSeconds = 30;
constexpr int kLeastFetchTimeoutSeconds = 1;
constexpr int kMostFetchTimeoutSeconds = 600;

// A body is read up to this many bytes; what came is then shown as an
// incomplete page.
constexpr std::size_t kDefaultBodyLimit = std::size_t{256} << 20;

// How one fetch reaches its site and how long and how much it may take: a
// site's own, carried by each search.
struct FetchRoute {
  ProxySetting proxy;  // direct unless the settings say otherwise
  std::chrono::seconds time_limit{kDefaultFetchTimeoutSeconds};
  std::size_t body_limit = kDefaultBodyLimit;
};

// How much room a body that needs `needed` bytes gets when its room of
// `capacity` bytes is full: twice as much, so that it is copied seldom; but
// once that would reach a quarter of the announced length, the announced
// length itself (what a site announces is believed only as far as what has
// come bears it out, so a site that announces 200 MB and sends 10 KB does
// not cost 200 MB, and a 40 MB page costs 40 MB and a copy of a fifth of it).
std::size_t next_body_capacity(std::size_t capacity, std::size_t needed, std::optional<std::uint64_t> announced,
                               std::size_t limit);
