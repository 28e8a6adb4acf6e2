/*
 * Keeps, under one mutex, the index of each site's address that answered last. It turns that index
 * into the order a search tries the site's addresses in.
 */
#include "search/fetch/address_memory.h"

#include "search/fetch/address_rotation.h"

std::vector<std::size_t> AddressMemory::order(std::size_t site, std::size_t count) const {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = last_.find(site);
  // A site with no answer yet starts at 0. For example, a last index of 2 with 4 addresses gives
  // the order 2, 3, 0, 1.
  return address_order(count, found == last_.end() ? 0 : found->second);
}

void AddressMemory::answered(std::size_t site, std::size_t address) {
  std::lock_guard<std::mutex> hold(lock_);
  last_[site] = address;
}

std::optional<std::size_t> AddressMemory::answered_last(std::size_t site) const {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = last_.find(site);
  if (found == last_.end()) return std::nullopt;
  return found->second;
}
