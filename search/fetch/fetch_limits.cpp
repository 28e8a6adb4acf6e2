/*
 * Picks the next room for a growing body: doubling, or the announced length once what came makes
 * it believable.
 */
#include "search/fetch/fetch_limits.h"

#include <algorithm>

std::size_t next_body_capacity(std::size_t capacity, std::size_t needed, std::optional<std::uint64_t> announced,
                               std::size_t limit) {
  std::size_t room = std::max(needed, capacity * 2);
  // Capacity 10 MB and announced 40 MB: doubling gives 20, and 80 ≥ 40, so 40.
  if (announced && *announced <= limit && *announced >= needed && room * 4 >= *announced) {
    room = static_cast<std::size_t>(*announced);
  }
  return std::max(needed, std::min(room, limit));
}
