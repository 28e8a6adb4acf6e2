// A request with a body (a download client's call) through both transports:
// the socket of the program's own and WinINet, against the fixture server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "search/fetch/http_fetch.h"
#include "search/fetch/http_request.h"
#include "tests/win/fetch_outcome_name.h"
#include "tests/win/fixture_http_server.h"
#include "win32/socket_transport_win32.h"
#include "win32/wininet_transport_win32.h"

namespace {

// Way pairs a transport's name with the function http_exchange calls to open it. SCOPED_TRACE uses
// the name, so a failure says which transport it came from.
struct Way {
  const char* name;
  OpenTransport open;
};

// Every test loops over these two entries, so each expectation is checked once per transport
// against the same fixture server. The socket entry takes only the route's proxy, while WinINet is
// handed the whole route.
const Way kWays[] = {
    {"socket", [](const HttpRequest& request, const FetchRoute& route) { return socket_transport(request, route.proxy); }},
    {"WinINet", [](const HttpRequest& request, const FetchRoute& route) { return wininet_transport(request, route); }},
};

// As a Transmission daemon asks for its session id, and a client that has
// moved answers.
void client_like(const std::string& target, FixtureConnection& c) {
  // The handler picks its reply by the request target alone and never reads the body. What arrived
  // is checked through the server's recorded requests instead.
  if (target == "/rpc") {
    // The 409 carries the two headers the first test asks to bring back. Its Content-Length of 22
    // is the exact length of "<h1>409: Conflict</h1>" (4 + 13 + 5 bytes), and Connection: close
    // ends the exchange after it.
    c.send("HTTP/1.1 409 Conflict\r\nServer: Transmission\r\nX-Transmission-Session-Id: pW4z3VSIdw0IVPFK\r\n"
           "Set-Cookie: SID=f0Cj+Yw/8NQ2; HttpOnly; path=/\r\nContent-Length: 22\r\nConnection: close\r\n\r\n"
           "<h1>409: Conflict</h1>");
  } else if (target == "/moved") {
    // An HTTP/1.0 redirect with an empty body. The second test expects the transport to hand back
    // this 302 rather than ask for /rpc.
    c.send("HTTP/1.0 302 Found\r\nLocation: /rpc\r\nContent-Length: 0\r\n\r\n");
  } else {
    // Any other target gets a 404, so a wrong target shows up as a status mismatch rather than a
    // hang.
    c.send(FixtureHttpServer::response(404, "Not Found", "no"));
  }
}

HttpRequest post_to(const FixtureHttpServer& server, const std::string& path, const std::string& body) {
  HttpRequest request;
  request.target.host = "127.0.0.1";
  request.target.port = static_cast<std::uint16_t>(server.port());
  request.target.path = path;
  request.method = "POST";
  request.headers = {{"Authorization", "Basic YWRtaW46c2VjcmV0"}, {"X-Transmission-Session-Id", "old"}};
  request.content_type = "application/json";
  request.body = body;
  return request;
}

// Sets a two-second limit per exchange and a body cap of 1 << 20, that is 1048576 bytes, far above
// the 22-byte reply. The silence test relies on the two-second limit to end well inside its
// eight-second bound.
FetchRoute two_seconds() {
  FetchRoute route;
  route.time_limit = std::chrono::seconds(2);
  route.body_limit = 1 << 20;
  return route;
}

TEST(HttpPost, BothTransportsSendTheBodyAndBringTheHeadersAskedFor) {
  FixtureHttpServer server{FixtureHttpServer::Handler(client_like)};
  ASSERT_TRUE(server.listening());
  // JSON with quotes, a backslash and UTF-8 Chinese, long enough to take
  // several sends.
  const std::string body = "{\"arguments\":{\"filename\":\"a\\\"b\\\\c \xE4\xB8\xAD\"},\"pad\":\"" +
                           std::string(100000, 'p') + "\"}";
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    // The count is taken before each pass, since both transports share one server that keeps every
    // request it saw.
    const size_t before = server.request_count();
    // Only the headers named in the list are asked for. The lowercase lookup below expects header
    // names to match regardless of case.
    const HttpReply reply = http_exchange(post_to(server, "/rpc", body), two_seconds(),
                                          {"X-Transmission-Session-Id", "Set-Cookie"}, way.open);
    EXPECT_STREQ(outcome_name(reply.outcome), "whole");
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.header("x-transmission-session-id"), std::optional<std::string>("pW4z3VSIdw0IVPFK"));
    EXPECT_EQ(reply.header("Set-Cookie"), std::optional<std::string>("SID=f0Cj+Yw/8NQ2; HttpOnly; path=/"));
    EXPECT_EQ(reply.body, "<h1>409: Conflict</h1>");
    // Exactly one request per transport: a retry or a second connection would show up here.
    ASSERT_EQ(server.request_count(), before + 1);
    const SeenRequest seen = server.requests().back();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/rpc");
    EXPECT_EQ(seen.body, body);
    // A single Content-Length equal to the body's byte count, 100000 pad bytes plus the JSON
    // around them, shows the whole body went in one request with its length declared.
    EXPECT_EQ(seen.header_values("Content-Length"), std::vector<std::string>{std::to_string(body.size())});
    EXPECT_EQ(seen.header_values("Content-Type"), std::vector<std::string>{"application/json"});
    EXPECT_EQ(seen.header_values("Authorization"), std::vector<std::string>{"Basic YWRtaW46c2VjcmV0"});
    EXPECT_EQ(seen.header_values("X-Transmission-Session-Id"), std::vector<std::string>{"old"});
    // The Set-Cookie from the reply must not come back as a Cookie, not even on the second
    // transport's pass after the first one received it.
    EXPECT_TRUE(seen.header_values("Cookie").empty());
  }
}

// A redirect's answer stands: the request, its login with it, goes nowhere else.
TEST(HttpPost, NeitherTransportFollowsARedirect) {
  FixtureHttpServer server{FixtureHttpServer::Handler(client_like)};
  ASSERT_TRUE(server.listening());
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    const size_t before = server.request_count();
    const HttpReply reply = http_exchange(post_to(server, "/moved", "{}"), two_seconds(), {"Location"}, way.open);
    EXPECT_EQ(reply.status, 302);
    EXPECT_EQ(reply.header("Location"), std::optional<std::string>("/rpc"));
    // One request only: following the redirect would add a second request, to /rpc.
    EXPECT_EQ(server.request_count(), before + 1);
    EXPECT_EQ(server.requests().back().body, "{}");
  }
}

// A client that does not answer, and one that is not there, within the limit.
TEST(HttpPost, SilenceAndNobodyEndWithinTheLimit) {
  // The silent handler holds the connection without writing for up to 20 seconds. It checks
  // stopping() every 20 ms so the server can shut down without waiting out the full time.
  FixtureHttpServer silent{FixtureHttpServer::Handler([](const std::string&, FixtureConnection& c) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!c.stopping() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  })};
  ASSERT_TRUE(silent.listening());
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_STREQ(outcome_name(http_exchange(post_to(silent, "/rpc", "{}"), two_seconds(), {}, way.open).outcome),
                 "no answer");
    // Eight seconds leaves room over the two-second limit, but it fails a transport that waits for
    // its own default timeout or for the handler's 20 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
    HttpRequest nowhere = post_to(silent, "/rpc", "{}");
    // No one listens on a port from unused_port, so the connect itself fails. The outcome must be
    // "unreachable", kept apart from the silent server's "no answer".
    nowhere.target.port = static_cast<std::uint16_t>(FixtureHttpServer::unused_port());
    EXPECT_STREQ(outcome_name(http_exchange(nowhere, two_seconds(), {}, way.open).outcome), "unreachable");
  }
}

}  // namespace
