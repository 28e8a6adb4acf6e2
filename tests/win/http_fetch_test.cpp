// The fetch against a site that misbehaves the way real search sites do.
#include <windows.h>

#include <psapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "search/fetch_limits.h"
#include "tests/win/fetch_outcome_name.h"
#include "tests/win/fixture_http_server.h"
#include "win32/http_fetch_win32.h"

namespace {

using Clock = std::chrono::steady_clock;

// Holds on until the server goes or `seconds` have passed.
void stall(FixtureConnection& connection, int seconds) {
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  while (!connection.stopping() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

const std::string kHeadWithoutLength = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";

// Sends 64 KB pieces until the client goes, the server stops or `most` bytes went.
void stream_without_end(FixtureConnection& connection, size_t most) {
  if (!connection.send(kHeadWithoutLength)) return;
  const std::string piece(64 * 1024, 'e');
  for (size_t sent = 0; sent < most && !connection.stopping(); sent += piece.size()) {
    if (!connection.send(piece)) return;
  }
}

// The limits in force for one test, given back at its end.
class FetchLimits {
public:
  FetchLimits(int timeout_seconds, size_t body_bytes) {
    set_fetch_timeout_seconds(timeout_seconds);
    set_body_limit_for_testing(body_bytes);
  }
  ~FetchLimits() {
    set_fetch_timeout_seconds(0);
    set_body_limit_for_testing(0);
  }
};

constexpr size_t kSmallLimit = 1 << 20;

void misbehaving_site(const std::string& target, FixtureConnection& c) {
  if (target == "/whole") {
    c.send(FixtureHttpServer::response(200, "OK", std::string(300000, 'w')));
  } else if (target == "/missing") {
    c.send(FixtureHttpServer::response(404, "Not Found", "gggg"));
  } else if (target == "/cut") {  // announces 1000 bytes, sends 500, closes
    c.send("HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'c'));
  } else if (target == "/silent") {  // accepts the connection and never answers
    stall(c, 60);
  } else if (target == "/close") {  // closes without answering
  } else if (target == "/endless") {
    stream_without_end(c, size_t{1} << 30);
  } else if (target == "/stalls-midway") {
    if (c.send(kHeadWithoutLength + std::string(100, 's'))) stall(c, 60);
  } else if (target == "/trickle") {  // keeps sending, each wait shorter than the limit
    if (!c.send(kHeadWithoutLength)) return;
    for (int i = 0; i < 8 && !c.stopping(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      if (!c.send("t")) return;
    }
  } else if (target == "/exactly-the-limit") {
    c.send(FixtureHttpServer::response(200, "OK", std::string(kSmallLimit, 'x')));
  } else if (target == "/redirect") {
    c.send("HTTP/1.0 302 Found\r\nLocation: /whole\r\nContent-Length: 0\r\n\r\n");
  } else if (target == "/redirect-beside") {
    c.send("HTTP/1.0 301 Moved\r\nLocation: whole\r\nContent-Length: 0\r\n\r\n");
  } else if (target == "/redirect-to-itself") {
    c.send("HTTP/1.0 302 Found\r\nLocation: /redirect-to-itself\r\nContent-Length: 4\r\n\r\nloop");
  } else {
    c.send(FixtureHttpServer::response(200, "OK", "ok"));
  }
}

TEST(HttpFetch, EachFaultOfTheSiteIsToldApart) {
  FetchLimits limits(1, kSmallLimit);
  FixtureHttpServer server{FixtureHttpServer::Handler(misbehaving_site)};
  ASSERT_TRUE(server.listening());
  const std::string base = "http://" + server.host();
  const struct {
    std::string address;
    FetchOutcome outcome;
    int status;
    size_t body_size;
    char body_byte;
  } cases[] = {
      {base + "/whole", FetchOutcome::kWhole, 200, 300000, 'w'},
      {base + "/missing", FetchOutcome::kWhole, 404, 4, 'g'},
      {base + "/cut", FetchOutcome::kIncomplete, 200, 500, 'c'},
      {base + "/silent", FetchOutcome::kNoAnswer, 0, 0, 0},
      {base + "/close", FetchOutcome::kUnreachable, 0, 0, 0},
      {"http://127.0.0.1:" + std::to_string(FixtureHttpServer::unused_port()) + "/x", FetchOutcome::kUnreachable, 0, 0,
       0},
      {base + "/endless", FetchOutcome::kIncomplete, 200, kSmallLimit, 'e'},
      {base + "/stalls-midway", FetchOutcome::kIncomplete, 200, 100, 's'},
      {base + "/trickle", FetchOutcome::kWhole, 200, 8, 't'},
      {base + "/exactly-the-limit", FetchOutcome::kWhole, 200, kSmallLimit, 'x'},
      {base + "/redirect", FetchOutcome::kWhole, 200, 300000, 'w'},
      {base + "/redirect-beside", FetchOutcome::kWhole, 200, 300000, 'w'},
      // followed ten times, then the last answer stands
      {base + "/redirect-to-itself", FetchOutcome::kWhole, 302, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const auto started = Clock::now();
    const FetchResult result = http_get(c.address);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_STREQ(outcome_name(result.outcome), outcome_name(c.outcome));
    EXPECT_EQ(result.http_status, c.status);
    EXPECT_EQ(result.body.size(), c.body_size);
    if (c.body_size && c.body_byte) {
      EXPECT_EQ(result.body.find_first_not_of(c.body_byte), std::string::npos);
    }
    // A 1 s limit on each wait: nothing here takes long, the trickle 3.2 s.
    EXPECT_LT(seconds, 8.0);
  }
}

TEST(HttpFetch, AddressesThatCannotBeAskedReachNoServer) {
  FixtureHttpServer server([](const std::string&) { return FixtureHttpServer::response(200, "OK", "ok"); });
  ASSERT_TRUE(server.listening());
  for (const std::string address : {"", "#only a fragment", "not an address"}) {
    const FetchResult result = http_get(address);
    EXPECT_STREQ(outcome_name(result.outcome), "unreachable") << address;
    EXPECT_EQ(result.body, "") << address;
  }
  EXPECT_EQ(server.request_count(), 0u);
  // A fragment is never sent.
  EXPECT_EQ(http_get("http://" + server.host() + "/x#fragment").body, "ok");
  ASSERT_EQ(server.request_count(), 1u);
  EXPECT_EQ(server.requests()[0].target, "/x");
}

// The real limit: an endless body stops at 256 MB, well within 1 GB of memory.
TEST(HttpFetch, AnEndlessBodyStopsAtTheSizeLimit) {
  FetchLimits limits(5, 0);
  FixtureHttpServer server{FixtureHttpServer::Handler(
      [](const std::string&, FixtureConnection& c) { stream_without_end(c, size_t{2} << 30); })};
  ASSERT_TRUE(server.listening());
  const FetchResult result = http_get("http://" + server.host() + "/endless");
  EXPECT_STREQ(outcome_name(result.outcome), "incomplete");
  EXPECT_EQ(result.body.size(), size_t{256} << 20);
  PROCESS_MEMORY_COUNTERS counters{};
  ASSERT_TRUE(K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
  EXPECT_LT(counters.PeakWorkingSetSize, size_t{1} << 30);
  EXPECT_LT(counters.PeakPagefileUsage, size_t{1} << 30);
}

}  // namespace
