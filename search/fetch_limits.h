#pragma once
// How long and how much a fetch may take. A search site may stall or send
// without end; each wait and each body has a bound so a worker always ends.
#include <cstddef>

// Connecting, sending the request and each wait for more of the answer are
// limited to this many seconds (a site that keeps sending, however slowly, is
// read to the end). Set from the settings file at start-up.
constexpr int kDefaultFetchTimeoutSeconds = 30;
constexpr int kLeastFetchTimeoutSeconds = 1;
constexpr int kMostFetchTimeoutSeconds = 600;

// A body is read up to this many bytes; what came is then shown as an
// incomplete page.
constexpr std::size_t kDefaultBodyLimit = std::size_t{256} << 20;

// The limits in force. Safe to call from any thread.
int fetch_timeout_seconds();
std::size_t body_limit();

// 0 (or anything outside 1 to 600) brings back the default.
void set_fetch_timeout_seconds(int seconds);
// Test seam: a smaller body limit; 0 brings back the default.
void set_body_limit_for_testing(std::size_t bytes);
