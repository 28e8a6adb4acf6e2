#include "search/fetch_limits.h"

#include <atomic>

namespace {

std::atomic<int> chosen_timeout{0};
std::atomic<std::size_t> chosen_body_limit{0};

}  // namespace

int fetch_timeout_seconds() {
  const int seconds = chosen_timeout.load();
  return seconds == 0 ? kDefaultFetchTimeoutSeconds : seconds;
}

std::size_t body_limit() {
  const std::size_t bytes = chosen_body_limit.load();
  return bytes == 0 ? kDefaultBodyLimit : bytes;
}

void set_fetch_timeout_seconds(int seconds) {
  const bool valid = seconds >= kLeastFetchTimeoutSeconds && seconds <= kMostFetchTimeoutSeconds;
  chosen_timeout.store(valid ? seconds : 0);
}

void set_body_limit_for_testing(std::size_t bytes) { chosen_body_limit.store(bytes); }
