/*
 * Resolves a host and port to TCP addresses on detached threads, so a caller's wait can end at its
 * deadline while the lookup itself runs on. Callers asking for the same "host:port" key share one
 * Lookup, and at most kMostNameLookups keys are in g_running at once. look_up_name either joins
 * the running entry or starts a thread, waiting on g_changed for a free slot when all are taken.
 * run_lookup stores its result, drops the key and wakes every waiter under g_lock. Each holder
 * keeps the Lookup alive by shared_ptr, so the result outlives its map entry.
 */
#include "win32/name_lookup_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "win32/socket_handles_win32.h"

namespace {

using Clock = std::chrono::steady_clock;

// Written only by its run_lookup thread, under g_lock; done turns true after addresses and found
// are set.
struct Lookup {
  bool done = false;
  bool found = false;
  std::vector<ResolvedAddress> addresses;
};

// The lookups running, by "host:port"; guarded by the lock, whose condition
// is told whenever one ends.
std::mutex g_lock;
std::condition_variable g_changed;
std::map<std::string, std::shared_ptr<Lookup>> g_running;

// All arguments are taken by value, so the detached thread owns its copies whatever the caller
// does meanwhile.
void run_lookup(std::string key, std::string host, std::string port, std::shared_ptr<Lookup> lookup) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  std::vector<ResolvedAddress> addresses;
  bool found = false;
  try {
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &list) == 0) {
      for (const addrinfo* one = list; one; one = one->ai_next) {
        // Entries without an address are skipped; found is true only when at least one entry was
        // kept.
        if (!one->ai_addr || one->ai_addrlen == 0) continue;
        addresses.push_back({one->ai_family, one->ai_socktype, one->ai_protocol,
                             std::string(reinterpret_cast<const char*>(one->ai_addr), one->ai_addrlen)});
      }
      found = !addresses.empty();
    }
  } catch (...) {
    addresses.clear();
    found = false;
  }
  if (list) freeaddrinfo(list);
  std::lock_guard<std::mutex> hold(g_lock);
  lookup->addresses = std::move(addresses);
  lookup->found = found;
  lookup->done = true;
  // Once the key is erased, a later call for the same name starts a fresh lookup rather than
  // reusing this result.
  g_running.erase(key);
  g_changed.notify_all();
}

}  // namespace

NameLookup look_up_name(const std::string& host, const std::string& port, Clock::time_point deadline,
                        std::vector<ResolvedAddress>& found) {
  if (!winsock_started()) return NameLookup::kNotFound;
  const std::string key = host + ":" + port;
  std::unique_lock<std::mutex> hold(g_lock);
  std::shared_ptr<Lookup> lookup;
  for (;;) {
    const auto running = g_running.find(key);
    if (running != g_running.end()) {
      lookup = running->second;
      break;
    }
    if (g_running.size() < kMostNameLookups) {
      lookup = std::make_shared<Lookup>();
      try {
        // The new thread blocks on g_lock, held here, until this entry is emplaced, so its erase
        // always comes after the emplace.
        std::thread(run_lookup, key, host, port, lookup).detach();
      } catch (const std::system_error&) {
        return NameLookup::kNotFound;
      }
      g_running.emplace(key, lookup);
      break;
    }
    // Wakes when a slot frees or another caller has started the same key; the loop then checks
    // both cases again.
    if (!g_changed.wait_until(hold, deadline, [&] {
          return g_running.size() < kMostNameLookups || g_running.count(key) != 0;
        })) {
      return NameLookup::kTimedOut;
    }
  }
  // On timeout the lookup keeps running, and its result is freed once the last shared_ptr to it
  // goes.
  if (!g_changed.wait_until(hold, deadline, [&] { return lookup->done; })) return NameLookup::kTimedOut;
  if (!lookup->found) return NameLookup::kNotFound;
  found = lookup->addresses;
  return NameLookup::kFound;
}

std::size_t name_lookups_running() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_running.size();
}
