#include "search/fetch/http_fetch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "search/fetch/http_request.h"
#include "tests/core/scripted_steps.h"
#include "tests/support/compressed.h"

namespace {

// A site (or a proxy before it) that answers each path by its script.
struct Site {
  std::map<std::string, std::vector<Step>> scripts;  // by path
  FetchOutcome sending = FetchOutcome::kWhole;        // how sending ends
  bool proxied = false;
  bool over_tls = true;
  std::vector<std::string> asked;  // "http://host:port/path" in order
};

class ScriptedTransport : public HttpTransport {
public:
  ScriptedTransport(Site& site, const HttpTarget& target) : site_(site), target_(target) {}
  FetchOutcome send(Clock::time_point) override {
    site_.asked.push_back(std::string(target_.secure ? "https://" : "http://") + host_header(target_) + target_.path);
    const auto script = site_.scripts.find(target_.path);
    if (script != site_.scripts.end()) steps_.load(script->second);
    return site_.sending;
  }
  Received receive(std::string_view& out, std::size_t most, Clock::time_point) override {
    return steps_.receive(out, most);
  }
  bool proxied() const override { return site_.proxied; }
  bool came_over_tls() override { return site_.over_tls; }

private:
  Site& site_;
  HttpTarget target_;
  StepPlayer steps_;
};

FetchResult fetch(Site& site, const std::string& address, ProxySetting proxy = ProxySetting()) {
  FetchRoute route;
  route.proxy = proxy;
  const std::optional<HttpTarget> target = split_http_address(address);
  EXPECT_TRUE(target) << address;
  return http_fetch(*target, route, FetchWatch(), [&site](const HttpRequest& request, const FetchRoute&) {
    return std::make_unique<ScriptedTransport>(site, request.target);
  });
}

const std::string kPage = "<html>" + std::string(3000, 'p') + "</html>";

std::string hex(size_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%zx", n);
  return text;
}

// Each row: what the site sends, in pieces, with silence or a close after
// it; the outcome, status and page the fetch gives.
TEST(HttpFetch, EachWayASiteAnswersGivesItsOutcome) {
  const std::string gzip = compressed(kPage);
  const std::string length = "Content-Length: " + std::to_string(kPage.size()) + "\r\n";
  const struct {
    const char* name;
    std::vector<Step> steps;
    FetchOutcome outcome;
    int status;
    std::string page;
  } cases[] = {
      {"by its length, the connection kept open", {bytes("HTTP/1.1 200 OK\r\n" + length + "\r\n" + kPage), kSilence},
       FetchOutcome::kWhole, 200, kPage},
      {"by its length, in pieces", {bytes("HTTP/1.1 200 OK\r\n" + length), bytes("\r\n<html>"),
                                    bytes(kPage.substr(6)), kSilence},
       FetchOutcome::kWhole, 200, kPage},
      {"in 64-byte chunks, kept open", {bytes("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"),
                                        bytes("40\r\n" + kPage.substr(0, 64) + "\r\n"),
                                        bytes(hex(kPage.size() - 64) + "\r\n" + kPage.substr(64) + "\r\n0\r\n\r\n"),
                                        kSilence},
       FetchOutcome::kWhole, 200, kPage},
      {"gzip", {bytes("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()) +
                      "\r\n\r\n" + gzip), kSilence},
       FetchOutcome::kWhole, 200, kPage},
      {"100 Continue first", {bytes("HTTP/1.1 100 Continue\r\n\r\n"), bytes("HTTP/1.1 200 OK\r\n" + length + "\r\n"),
                              bytes(kPage), kSilence},
       FetchOutcome::kWhole, 200, kPage},
      {"to the close", {bytes("HTTP/1.0 200 OK\r\nServer: x\r\n\r\n" + kPage), kClose}, FetchOutcome::kWhole, 200,
       kPage},
      {"to the close, but it stalls", {bytes("HTTP/1.0 200 OK\r\nServer: x\r\n\r\n" + kPage), kSilence},
       FetchOutcome::kIncomplete, 200, kPage},
      {"reset mid-page", {bytes("HTTP/1.0 200 OK\r\nServer: x\r\n\r\n" + kPage), kBreak}, FetchOutcome::kIncomplete,
       200, kPage},
      {"cut inside a chunk", {bytes("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\nabc"), kClose},
       FetchOutcome::kIncomplete, 200, "abc"},
      {"brotli, not asked for", {bytes("HTTP/1.1 200 OK\r\nContent-Encoding: br\r\n\r\n\x1b\x03"), kClose},
       FetchOutcome::kUnreadableCoding, 200, ""},
      {"an error page", {bytes("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"), kSilence},
       FetchOutcome::kWhole, 404, "gone"},
      {"no head in time", {bytes("HTTP/1.1 200 OK\r\n"), kSilence}, FetchOutcome::kNoAnswer, 0, ""},
      {"closed before a word", {kClose}, FetchOutcome::kUnreachable, 0, ""},
      {"no HTTP at all", {bytes("just some bytes"), kClose}, FetchOutcome::kWhole, 0, "just some bytes"},
      {"a bot check's header", {bytes("HTTP/1.1 403 Forbidden\r\ncf-mitigated: challenge\r\n\r\n"), kClose},
       FetchOutcome::kBotCheck, 403, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    site.scripts["/p"] = c.steps;
    const FetchResult result = fetch(site, "http://site.test/p");
    EXPECT_STREQ(fetch_outcome_row(result.outcome).name, fetch_outcome_row(c.outcome).name);
    EXPECT_EQ(result.http_status, c.status);
    EXPECT_EQ(result.body, c.page);
  }
}

// Redirects as a browser follows them: ten at most, never from https down
// to http.
TEST(HttpFetch, RedirectsAreFollowedAsABrowserFollowsThem) {
  Site site;
  site.scripts["/a"] = {bytes("HTTP/1.1 302 Found\r\nLocation: /b?x=1\r\nContent-Length: 0\r\n\r\n"), kSilence};
  site.scripts["/b?x=1"] = {bytes("HTTP/1.1 301 Moved\r\nLocation: https://other.test:8443/c\r\n\r\n"), kClose};
  site.scripts["/c"] = {bytes("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"), kSilence};
  site.scripts["/loop"] = {bytes("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 4\r\n\r\nloop")};
  site.scripts["/down"] = {bytes("HTTP/1.1 302 Found\r\nLocation: http://site.test/c\r\n\r\n")};

  FetchResult result = fetch(site, "http://site.test/a");
  EXPECT_EQ(result.body, "ok");
  EXPECT_EQ(site.asked, (std::vector<std::string>{"http://site.test/a", "http://site.test/b?x=1",
                                                  "https://other.test:8443/c"}));

  site.asked.clear();
  result = fetch(site, "http://site.test/loop");
  EXPECT_EQ(result.http_status, 302);  // the eleventh answer stands
  EXPECT_EQ(result.body, "loop");
  EXPECT_EQ(site.asked.size(), 11u);

  result = fetch(site, "https://site.test/down");
  EXPECT_STREQ(fetch_outcome_row(result.outcome).name, "insecure redirect");
}

// Through a proxy: its failures are its own, never the site's.
TEST(HttpFetch, AProxysFailuresAreToldAsItsOwn) {
  ProxySetting named;
  named.kind = ProxySetting::Kind::kNamed;
  named.host = "proxy.test";
  named.port = "3128";
  ProxySetting with_login = named;
  with_login.user = "u";
  with_login.password = "p";
  const struct {
    const char* name;
    ProxySetting proxy;
    FetchOutcome sending;
    std::vector<Step> steps;
    const char* outcome;
  } cases[] = {
      {"cannot be connected", named, FetchOutcome::kProxyUnreachable, {}, "proxy unreachable"},
      {"closes without a word", named, FetchOutcome::kWhole, {kClose}, "proxy unreachable"},
      {"speaks no HTTP", named, FetchOutcome::kWhole, {bytes("\x05\x00 socks"), kClose}, "proxy unreachable"},
      {"wants a login", named, FetchOutcome::kWhole, {bytes("HTTP/1.1 407 Login\r\nContent-Length: 0\r\n\r\n")},
       "proxy refused"},
      {"refuses the login given", with_login, FetchOutcome::kWhole,
       {bytes("HTTP/1.1 401 No\r\nContent-Length: 0\r\n\r\n")}, "proxy refused"},
      {"the site's own 401, through the proxy", with_login, FetchOutcome::kWhole,
       {bytes("HTTP/1.1 401 No\r\nVia: 1.1 proxy\r\nContent-Length: 2\r\n\r\nno")}, "whole"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    site.proxied = true;
    site.sending = c.sending;
    site.scripts["/p"] = c.steps;
    EXPECT_STREQ(fetch_outcome_row(fetch(site, "http://site.test/p", c.proxy).outcome).name, c.outcome);
  }
  // A proxy that cannot be used sends nothing at all.
  ProxySetting unusable;
  unusable.kind = ProxySetting::Kind::kUnusable;
  Site site;
  EXPECT_STREQ(fetch_outcome_row(fetch(site, "http://site.test/p", unusable).outcome).name, "proxy unusable");
  EXPECT_TRUE(site.asked.empty());
}

// The request asks for a compressed page, stays HTTP/1.0 and, through a
// proxy, names the whole address and carries the login.
TEST(HttpRequest, AsksForACompressedPageInHttp10) {
  HttpTarget target;
  target.host = "site.test";
  target.port = 8080;
  target.path = "/search/\xBC\xCD_ctime_1.html";
  EXPECT_EQ(http_request_text(target, ProxySetting()),
            "GET /search/\xBC\xCD_ctime_1.html HTTP/1.0\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
            "Accept: */*\r\n"
            "Accept-Encoding: gzip, deflate\r\n"
            "Host: site.test:8080\r\n"
            "\r\n");
  ProxySetting proxy;
  proxy.kind = ProxySetting::Kind::kNamed;
  proxy.host = "p";
  proxy.port = "1";
  proxy.user = "Aladdin";
  proxy.password = "open sesame";
  target.host = "::1";
  target.port = 80;
  target.path = "/x";
  EXPECT_EQ(http_request_text(target, proxy),
            "GET http://[::1]/x HTTP/1.0\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
            "Accept: */*\r\n"
            "Accept-Encoding: gzip, deflate\r\n"
            "Host: [::1]\r\n"
            "Pragma: no-cache\r\n"
            "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"
            "\r\n");
}

// A request with a body: its own headers after Host, then its type and
// length; a header that would break the head is left out.
TEST(HttpRequest, APostCarriesItsHeadersTypeAndBody) {
  HttpRequest request;
  request.target.host = "127.0.0.1";
  request.target.port = 6800;
  request.target.path = "/jsonrpc";
  request.method = "POST";
  request.headers = {{"X-Transmission-Session-Id", "abc"}, {"X-Injected", "a\r\nHost: elsewhere"}};
  request.content_type = "application/json";
  request.body = "{\"a\":1}";
  EXPECT_EQ(http_request_text(request, ProxySetting()),
            "POST /jsonrpc HTTP/1.0\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
            "Accept: */*\r\n"
            "Accept-Encoding: gzip, deflate\r\n"
            "Host: 127.0.0.1:6800\r\n"
            "X-Transmission-Session-Id: abc\r\n"
            "Content-Type: application/json\r\n"
            "Content-Length: 7\r\n"
            "\r\n"
            "{\"a\":1}");
  request.headers.clear();
  request.content_type.clear();
  request.body.clear();
  EXPECT_EQ(http_request_text(request, ProxySetting()),
            "POST /jsonrpc HTTP/1.0\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
            "Accept: */*\r\n"
            "Accept-Encoding: gzip, deflate\r\n"
            "Host: 127.0.0.1:6800\r\n"
            "Content-Length: 0\r\n"
            "\r\n");
  EXPECT_EQ(basic_credentials("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

HttpReply exchange(Site& site, const std::string& address, const std::vector<std::string>& wanted,
                   FetchRoute route = FetchRoute()) {
  HttpRequest request;
  request.target = *split_http_address(address);
  request.method = "POST";
  request.body = "x";
  return http_exchange(request, route, wanted, [&site](const HttpRequest& to, const FetchRoute&) {
    return std::make_unique<ScriptedTransport>(site, to.target);
  });
}

// One request to a program of the user's: its answer stands, a redirect
// included, and the headers asked for come back as data.
TEST(HttpExchange, FollowsNoRedirectAndKeepsTheHeadersAskedFor) {
  Site site;
  site.scripts["/moved"] = {bytes("HTTP/1.1 302 Found\r\nLocation: http://elsewhere.test/rpc\r\n"
                                  "Set-Cookie: SID=a\r\nContent-Length: 0\r\n\r\n"),
                            kSilence};
  site.scripts["/rpc"] = {bytes("HTTP/1.1 409 Conflict\r\nx-transmission-session-id:  id1 \r\nX-Other: y\r\n"
                                "Content-Length: 4\r\n\r\nbusy"),
                          kSilence};
  site.scripts["/long"] = {bytes("HTTP/1.1 200 OK\r\n\r\n" + std::string(100, 'l')), kClose};
  site.scripts["/gzip"] = {bytes("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + compressed("Ok.")), kClose};

  HttpReply reply = exchange(site, "http://client.test/moved", {"Set-Cookie", "Location"});
  EXPECT_STREQ(fetch_outcome_row(reply.outcome).name, "whole");
  EXPECT_EQ(reply.status, 302);
  EXPECT_EQ(reply.headers, (std::vector<std::pair<std::string, std::string>>{
                               {"Set-Cookie", "SID=a"}, {"Location", "http://elsewhere.test/rpc"}}));
  EXPECT_EQ(site.asked, (std::vector<std::string>{"http://client.test/moved"}));

  reply = exchange(site, "http://client.test/rpc", {"X-Transmission-Session-Id", "Set-Cookie"});
  EXPECT_EQ(reply.status, 409);
  EXPECT_EQ(reply.body, "busy");
  EXPECT_EQ(reply.header("X-TRANSMISSION-SESSION-ID"), std::optional<std::string>("id1"));
  EXPECT_EQ(reply.header("Set-Cookie"), std::nullopt);
  EXPECT_EQ(reply.header("X-Other"), std::nullopt);

  FetchRoute small;
  small.body_limit = 16;
  reply = exchange(site, "http://client.test/long", {}, small);
  EXPECT_STREQ(fetch_outcome_row(reply.outcome).name, "incomplete");
  EXPECT_EQ(reply.body, std::string(16, 'l'));

  reply = exchange(site, "http://client.test/gzip", {});
  EXPECT_STREQ(fetch_outcome_row(reply.outcome).name, "whole");
  EXPECT_EQ(reply.body, "Ok.");

  site.asked.clear();
  FetchRoute refused;
  refused.proxy.kind = ProxySetting::Kind::kUnusable;
  EXPECT_STREQ(fetch_outcome_row(exchange(site, "http://client.test/rpc", {}, refused).outcome).name,
               "proxy unusable");
  EXPECT_TRUE(site.asked.empty());
}

}  // namespace
