// The fetch through a proxy that misbehaves: the fixture server stands in for
// the proxy (a real one, tinyproxy, is in tests/reach).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "search/fetch/fetch_limits.h"
#include "search/fetch/proxy_setting.h"
#include "search/results/search_status.h"
#include "tests/win/fixture_http_server.h"
#include "win32/http_fetch_win32.h"

namespace {

using Clock = std::chrono::steady_clock;

// Through the proxy at `host_port`, with a 1 s time limit.
FetchRoute through_proxy(const std::string& host_port) {
  FetchRoute route;
  route.proxy = read_proxy_setting(host_port).setting;
  route.time_limit = std::chrono::seconds(1);
  return route;
}

void misbehaving_proxy(const std::string& target, FixtureConnection& c) {
  const auto has = [&](const char* what) { return target.find(what) != std::string::npos; };
  if (has("stalls")) {
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (!c.stopping() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } else if (has("garbage")) {
    c.send("\x01\x02 this is no HTTP at all\r\n\r\n");
  } else if (has("closes")) {
    // closes without a word
  } else if (has("bad-gateway")) {
    c.send(FixtureHttpServer::response(502, "Bad Gateway", "<html>the proxy could not reach the site</html>"));
  } else if (has("wants-login")) {
    c.send("HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
           "Content-Length: 0\r\n\r\n");
  } else {
    c.send(FixtureHttpServer::response(200, "OK", "via proxy"));
  }
}

TEST(ProxyFetch, EachFaultOfTheProxyIsToldApartWithinTheTimeLimit) {
  FixtureHttpServer proxy{FixtureHttpServer::Handler(misbehaving_proxy)};
  ASSERT_TRUE(proxy.listening());
  const FetchRoute route = through_proxy(proxy.host());
  const struct {
    std::string path;
    Text status;  // the status line's text for a page without hits
  } cases[] = {
      {"/fine", "搜索完毕共获取【0】条信息"},
      {"/stalls", "搜索失败：网站没有响应"},
      // a proxy that answers no HTTP or nothing (a SOCKS port, say) cannot be used
      {"/garbage", "搜索失败：无法连接代理服务器"},
      {"/closes", "搜索失败：无法连接代理服务器"},
      {"/bad-gateway", "搜索失败：网站返回502"},
      {"/wants-login", "搜索失败：代理服务器拒绝访问"},
  };
  // The site's address is never connected to: only the proxy is.
  const std::string site = "http://127.0.0.1:" + std::to_string(FixtureHttpServer::unused_port());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const size_t before = proxy.request_count();
    const auto started = Clock::now();
    const FetchResult result = http_get(site + c.path, route);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(final_search_status(result.outcome, result.http_status, 0, 0), c.status);
    ASSERT_EQ(proxy.request_count(), before + 1);
    EXPECT_EQ(proxy.requests().back().target, site + c.path);  // a proxy's request line
  }
}

TEST(ProxyFetch, HttpsGoesThroughTheProxysConnect) {
  FixtureHttpServer proxy{FixtureHttpServer::Handler([](const std::string& target, FixtureConnection& c) {
    if (target.find(":1443") != std::string::npos) {
      c.send("HTTP/1.0 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
    } else {
      const auto until = Clock::now() + std::chrono::seconds(30);
      while (!c.stopping() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  })};
  ASSERT_TRUE(proxy.listening());
  const FetchRoute route = through_proxy(proxy.host());
  const struct {
    std::string address;
    Text status;
  } cases[] = {
      {"https://site.example:1443/search/abc_ctime_1.html", "搜索失败：网站返回502"},
      {"https://site.example:2443/search/abc_ctime_1.html", "搜索失败：网站没有响应"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const size_t before = proxy.request_count();
    const auto started = Clock::now();
    const FetchResult result = http_get(c.address, route);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(final_search_status(result.outcome, result.http_status, 0, 0), c.status);
    ASSERT_EQ(proxy.request_count(), before + 1);
    EXPECT_EQ(proxy.requests().back().method, "CONNECT");
  }
}

// A proxy asked for wrongly (here without its port) sends nothing anywhere:
// neither to the site directly nor to what the value might have meant.
TEST(ProxyFetch, AProxySetWronglySendsNothing) {
  FixtureHttpServer site{FixtureHttpServer::Handler([](const std::string&, FixtureConnection& c) {
    c.send(FixtureHttpServer::response(200, "OK", "reached"));
  })};
  ASSERT_TRUE(site.listening());
  const FetchRoute route = through_proxy(site.host().substr(0, site.host().find(':')));
  for (const std::string scheme : {"http://", "https://"}) {
    const auto started = Clock::now();
    const FetchResult result = http_get(scheme + site.host() + "/search/abc_ctime_1.html", route);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1)) << scheme;
    EXPECT_EQ(final_search_status(result.outcome, result.http_status, 0, 0),
              "搜索失败：代理设置有误，请检查 quenlit.ini")
        << scheme;
    EXPECT_EQ(result.body, "") << scheme;
  }
  EXPECT_EQ(site.request_count(), 0u);
}

}  // namespace
