#pragma once
// A host name's addresses, looked up on a thread of its own so that the wait
// for them ends at its deadline: a lookup itself cannot be cut short. The
// fetches that ask for one name and port at once share one lookup; at most
// kMostNameLookups run at once, whatever the fetches that asked for them do
// meanwhile (one nobody waits for any more runs to its end and frees what it
// found), and a further name waits for one of them to end.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t kMostNameLookups = 4;

// One address as getaddrinfo gave it, ready for socket() and connect().
struct ResolvedAddress {
  int family = 0;
  int socket_type = 0;
  int protocol = 0;
  std::string address;  // the sockaddr's bytes
};

enum class NameLookup {
  kFound,     // `found` holds the addresses, in the order the lookup gave them
  kNotFound,  // the name has no address, or Winsock cannot be started
  kTimedOut,  // no answer by the deadline
};

NameLookup look_up_name(const std::string& host, const std::string& port,
                        std::chrono::steady_clock::time_point deadline, std::vector<ResolvedAddress>& found);

// How many lookups run now (for tests).
std::size_t name_lookups_running();
