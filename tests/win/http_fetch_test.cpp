// The fetch against a site that misbehaves the way real search sites do.
#include <windows.h>

#include <psapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "search/fetch/fetch_limits.h"
#include "tests/support/compressed.h"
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

// A direct route with these limits (0 bytes: the real body limit).
FetchRoute limited(int timeout_seconds, size_t body_bytes) {
  FetchRoute route;
  route.time_limit = std::chrono::seconds(timeout_seconds);
  if (body_bytes) route.body_limit = body_bytes;
  return route;
}

constexpr size_t kSmallLimit = 1 << 20;

// 200 000 bytes of 'z', as a server compresses them.
const std::string kGzipBody = compressed(std::string(200000, 'z'));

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
  } else if (target == "/trickle") {  // slow, but more than 1 KB within every second
    if (!c.send(kHeadWithoutLength)) return;
    for (int i = 0; i < 8 && !c.stopping(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      if (!c.send(std::string(1200, 't'))) return;
    }
  } else if (target == "/exactly-the-limit") {
    c.send(FixtureHttpServer::response(200, "OK", std::string(kSmallLimit, 'x')));
  } else if (target == "/kept-open") {  // whole by its length, the connection held open
    if (c.send("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'k'))) {
      stall(c, 60);
    }
  } else if (target == "/chunked") {  // 64-byte chunks, then held open
    if (!c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
    for (int i = 0; i < 100; ++i) {
      if (!c.send("40\r\n" + std::string(64, 'h') + "\r\n")) return;
    }
    if (c.send("0\r\n\r\n")) stall(c, 60);
  } else if (target == "/gzip") {
    c.send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(kGzipBody.size()) +
           "\r\n\r\n" + kGzipBody);
  } else if (target == "/continue") {
    c.send("HTTP/1.1 100 Continue\r\n\r\n" + FixtureHttpServer::response(200, "OK", std::string(700, 'n')));
  } else if (target == "/brotli") {
    c.send("HTTP/1.1 200 OK\r\nContent-Encoding: br\r\nContent-Length: 4\r\n\r\n\x1b\x03\x00\x00");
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
  const FetchRoute route = limited(1, kSmallLimit);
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
      {base + "/trickle", FetchOutcome::kWhole, 200, 9600, 't'},
      {base + "/exactly-the-limit", FetchOutcome::kWhole, 200, kSmallLimit, 'x'},
      {base + "/redirect", FetchOutcome::kWhole, 200, 300000, 'w'},
      {base + "/redirect-beside", FetchOutcome::kWhole, 200, 300000, 'w'},
      // followed ten times, then the last answer stands
      {base + "/redirect-to-itself", FetchOutcome::kWhole, 302, 4, 0},
      // as HTTP/1.1 servers end a body, and compressed
      {base + "/kept-open", FetchOutcome::kWhole, 200, 5000, 'k'},
      {base + "/chunked", FetchOutcome::kWhole, 200, 6400, 'h'},
      {base + "/gzip", FetchOutcome::kWhole, 200, 200000, 'z'},
      {base + "/continue", FetchOutcome::kWhole, 200, 700, 'n'},
      {base + "/brotli", FetchOutcome::kUnreadableCoding, 200, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const auto started = Clock::now();
    const FetchResult result = http_get(c.address, route);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_STREQ(outcome_name(result.outcome), outcome_name(c.outcome));
    EXPECT_EQ(result.http_status, c.status);
    EXPECT_EQ(result.body.size(), c.body_size);
    if (c.body_size && c.body_byte) {
      EXPECT_EQ(result.body.find_first_not_of(c.body_byte), std::string::npos);
    }
    // A 1 s limit: nothing here takes long, the trickle 3.2 s.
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
  const FetchRoute route = limited(5, 0);
  FixtureHttpServer server{FixtureHttpServer::Handler(
      [](const std::string&, FixtureConnection& c) { stream_without_end(c, size_t{2} << 30); })};
  ASSERT_TRUE(server.listening());
  const FetchResult result = http_get("http://" + server.host() + "/endless", route);
  EXPECT_STREQ(outcome_name(result.outcome), "incomplete");
  EXPECT_EQ(result.body.size(), size_t{256} << 20);
  PROCESS_MEMORY_COUNTERS counters{};
  ASSERT_TRUE(K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
  EXPECT_LT(counters.PeakWorkingSetSize, size_t{1} << 30);
  EXPECT_LT(counters.PeakPagefileUsage, size_t{1} << 30);
}

// A site that announces far more than it sends costs what it sends, not
// what it announced.
TEST(HttpFetch, AnAnnouncedLengthReservesNoMoreThanAPlausiblePage) {
  FixtureHttpServer server{FixtureHttpServer::Handler([](const std::string&, FixtureConnection& c) {
    c.send("HTTP/1.0 200 OK\r\nContent-Length: 200000000\r\n\r\n" + std::string(10000, 'a'));
  })};
  ASSERT_TRUE(server.listening());
  const FetchResult result = http_get("http://" + server.host() + "/claims-200-MB");
  EXPECT_STREQ(outcome_name(result.outcome), "incomplete");
  EXPECT_EQ(result.body, std::string(10000, 'a'));
  EXPECT_LE(result.body.capacity(), size_t{8} << 20);
}

// A site that keeps one fetch going without end: each wait comes just inside
// the time limit. The connection, every redirect and the head share one
// limit; after the head, less than 1 KB within a span of the limit ends the
// body. A large page that keeps coming is read whole, however long it takes.
void site_that_drags(const std::string& target, FixtureConnection& c) {
  const auto wait = [&](int milliseconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!c.stopping() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !c.stopping();
  };
  if (target.rfind("/hop/", 0) == 0) {  // each redirect 1.5 s late, ten of them
    const int hop = std::stoi(target.substr(5));
    if (!wait(1500)) return;
    c.send(hop < 10 ? "HTTP/1.0 302 Found\r\nLocation: /hop/" + std::to_string(hop + 1) + "\r\n\r\n"
                    : FixtureHttpServer::response(200, "OK", "arrived"));
  } else if (target == "/head-by-the-line") {  // a header line every 1.5 s
    if (!c.send("HTTP/1.0 200 OK\r\n")) return;
    for (int i = 0; i < 20 && wait(1500); ++i) {
      if (!c.send("X-Line: " + std::to_string(i) + "\r\n")) return;
    }
  } else if (target == "/byte-by-byte") {  // a byte every 1.5 s
    if (!c.send(kHeadWithoutLength)) return;
    for (int i = 0; i < 20 && wait(1500); ++i) {
      if (!c.send("b")) return;
    }
  } else if (target == "/silent") {
    wait(30000);
  } else if (target == "/large-and-slow") {  // 1.5 MB, 64 KB every 150 ms: 3.6 s in all
    if (!c.send(kHeadWithoutLength)) return;
    for (int i = 0; i < 24 && wait(150); ++i) {
      if (!c.send(std::string(64 * 1024, 'L'))) return;
    }
  }
}

TEST(HttpFetch, EveryFetchEndsWithinTwiceItsTimeLimit) {
  const FetchRoute route = limited(2, 0);
  FixtureHttpServer server{FixtureHttpServer::Handler(site_that_drags)};
  ASSERT_TRUE(server.listening());
  const struct {
    const char* path;
    const char* outcome;
    double least_seconds;  // it did wait for the site that long
    double most_seconds;
  } cases[] = {
      {"/silent", "no answer", 1.9, 4.0},
      {"/hop/1", "no answer", 1.9, 4.0},
      {"/head-by-the-line", "no answer", 1.9, 4.0},
      {"/byte-by-byte", "incomplete", 1.9, 4.0},
      {"/large-and-slow", "whole", 3.0, 20.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto started = Clock::now();
    const FetchResult result = http_get("http://" + server.host() + c.path, route);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_STREQ(outcome_name(result.outcome), c.outcome);
    EXPECT_GE(seconds, c.least_seconds);
    EXPECT_LE(seconds, c.most_seconds);
    if (std::string(c.path) == "/byte-by-byte") {
      EXPECT_EQ(result.body, "b");
    }
    if (std::string(c.path) == "/large-and-slow") {
      EXPECT_EQ(result.body.size(), size_t{24} * 64 * 1024);
    }
  }
}

}  // namespace
