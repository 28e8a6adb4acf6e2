#pragma once
// Which address of each site answered last: a site may move or lose an
// address, and later searches start with the one that answered (the rest in
// turn after it, search/fetch/address_rotation.h). Lives for the program's run;
// safe from any thread.
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class AddressMemory {
public:
  // The order in which a search tries the `count` addresses of site `site`.
  std::vector<std::size_t> order(std::size_t site, std::size_t count) const;
  // Address `address` of site `site` has just answered.
  void answered(std::size_t site, std::size_t address);
  // The address of site `site` that answered last; nothing before one did.
  std::optional<std::size_t> answered_last(std::size_t site) const;

private:
  mutable std::mutex lock_;
  std::map<std::size_t, std::size_t> last_;
};
