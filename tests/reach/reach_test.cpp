// Reaching the site through real servers on 127.0.0.1, which
// tests/reach/reach_servers.py starts around this program: the sample site
// over http and https (a test CA trusted in this Wine prefix alone, an
// expired certificate, one for another host, one from an untrusted CA) and
// tinyproxy, open and with a login. First the fetch in-process, then the real
// quenlit.exe driven from outside.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "search/fetch/fetch_limits.h"
#include "search/fetch/proxy_setting.h"
#include "search/results/search_status.h"
#include "tests/e2e/main_window_steps.h"
#include "tests/e2e/program_under_test.h"
#include "tests/reach/test_ca.h"
#include "tests/win/fetch_outcome_name.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/fixture_pages.h"
#include "win32/http_fetch_win32.h"

namespace {

// A variable that reach_servers.py set: "QUENLIT_REACH_" + name.
std::string reach(const std::string& name) {
  const char* value = std::getenv(("QUENLIT_REACH_" + name).c_str());
  return value ? value : "";
}

std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::string local(const std::string& port_name) { return "127.0.0.1:" + reach(port_name); }

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The CA is trusted while this program runs, the quenlit.exe it starts included.
class TestCaEnvironment : public testing::Environment {
public:
  void SetUp() override {
    ASSERT_NE(reach("TLS"), "") << "run through tests/reach/reach_servers.py";
    ASSERT_TRUE(trust_test_ca(wide(reach("CA")))) << "the test CA could not be trusted";
  }
  void TearDown() override { distrust_test_ca(wide(reach("CA"))); }
};
const testing::Environment* const test_ca = testing::AddGlobalTestEnvironment(new TestCaEnvironment);

// Windows' own proxy settings in this prefix (what Internet Options or a
// proxy program set), pointing at a proxy while it lives.
class SystemProxy {
public:
  // `bypass`: the hosts reached without it, as Internet Options writes them.
  explicit SystemProxy(const std::string& server, const std::string& bypass = "") {
    RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_, nullptr);
    const DWORD enable = 1;
    RegSetValueExW(key_, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable), sizeof enable);
    set_text(L"ProxyServer", server);
    if (!bypass.empty()) set_text(L"ProxyOverride", bypass);
  }
  ~SystemProxy() {
    const DWORD enable = 0;
    RegSetValueExW(key_, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable), sizeof enable);
    RegDeleteValueW(key_, L"ProxyServer");
    RegDeleteValueW(key_, L"ProxyOverride");
    RegCloseKey(key_);
  }
  SystemProxy(const SystemProxy&) = delete;
  SystemProxy& operator=(const SystemProxy&) = delete;

private:
  void set_text(const wchar_t* name, const std::string& text) {
    const std::wstring value = wide(text);
    RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
  HKEY key_ = nullptr;
};

// The proxy in force for one test, direct again at its end.
// A route through `value` as proxy= writes it.
FetchRoute proxy_route(const Text& value) {
  const ProxySettingRead read = read_proxy_setting(value);
  EXPECT_EQ(read.problem, "") << value;
  FetchRoute route;
  route.proxy = read.setting;
  return route;
}

// The sample site's first hit for "ubuntu", as the list shows it, and a piece
// of it that its page carries as it is (the keyword is marked up there).
const char kUbuntuFirstHit[] = "ubuntu-22.04.4-desktop-amd64.iso";
const char kUbuntuFirstHitOnThePage[] = "-22.04.4-desktop-amd64.iso";
const std::string kUbuntuPage = "/search/ubuntu_ctime_1.html";

void expect_ubuntu_page(const FetchResult& result) {
  EXPECT_STREQ(outcome_name(result.outcome), "whole");
  EXPECT_EQ(result.http_status, 200);
  EXPECT_NE(result.body.find(kUbuntuFirstHitOnThePage), std::string::npos);
}

TEST(ReachFetch, HttpsWithATrustedCaGivesThePageAndABadCertificateIsNeverPassed) {
  const struct {
    std::string address;
    const char* outcome;
  } cases[] = {
      {"https://" + local("TLS") + kUbuntuPage, "whole"},
      {"https://localhost:" + reach("TLS") + kUbuntuPage, "whole"},
      {"https://" + local("EXPIRED") + kUbuntuPage, "certificate invalid"},
      {"https://" + local("OTHER_HOST") + kUbuntuPage, "certificate invalid"},
      {"https://" + local("UNTRUSTED") + kUbuntuPage, "certificate invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const FetchResult result = http_get(c.address);
    EXPECT_STREQ(outcome_name(result.outcome), c.outcome);
    if (std::string(c.outcome) == "whole") {
      expect_ubuntu_page(result);
    } else {
      EXPECT_EQ(result.body, "");
    }
  }
}

TEST(ReachFetch, AnHttpPageThatRedirectsToHttpsIsFollowed) {
  FixtureHttpServer moved([](const std::string& target) {
    return "HTTP/1.0 301 Moved\r\nLocation: https://" + local("TLS") + target + "\r\nContent-Length: 0\r\n\r\n";
  });
  ASSERT_TRUE(moved.listening());
  expect_ubuntu_page(http_get("http://" + moved.host() + kUbuntuPage));
  EXPECT_EQ(moved.request_count(), 1u);
}

// Through the proxy an http request reaches the site with the proxy's Via
// header; an https one goes through the proxy's CONNECT, which its log shows.
void expect_http_and_https_through(const std::string& proxy_log, const FetchRoute& route) {
  FixtureHttpServer site([](const std::string&) { return FixtureHttpServer::response(200, "OK", "through"); });
  ASSERT_TRUE(site.listening());
  const FetchResult plain = http_get("http://" + site.host() + "/search/abc_ctime_1.html", route);
  EXPECT_STREQ(outcome_name(plain.outcome), "whole");
  EXPECT_EQ(plain.body, "through");
  ASSERT_EQ(site.request_count(), 1u);
  const std::vector<std::string> via = site.requests()[0].header_values("Via");
  ASSERT_EQ(via.size(), 1u) << site.requests()[0].head;
  EXPECT_NE(via[0].find("quenlit-test-proxy"), std::string::npos) << via[0];

  expect_ubuntu_page(http_get("https://" + local("TLS") + kUbuntuPage, route));
  EXPECT_NE(file_text(proxy_log).find("CONNECT " + local("TLS")), std::string::npos) << file_text(proxy_log);
}

TEST(ReachFetch, ANamedProxyCarriesHttpAndHttps) {
  const FetchRoute route = proxy_route("http://" + local("PROXY"));
  expect_http_and_https_through(reach("PROXY_LOG"), route);
  // A certificate is checked through the proxy as well.
  EXPECT_STREQ(outcome_name(http_get("https://" + local("EXPIRED") + kUbuntuPage, route).outcome), "certificate invalid");
}

TEST(ReachFetch, TheSystemsProxySettingsAreUsed) {
  SystemProxy system(local("PROXY"));
  const FetchRoute route = proxy_route("system");
  expect_http_and_https_through(reach("PROXY_LOG"), route);
}

// (A program takes the system's settings once, so this is a case of its own.)
TEST(ReachFetch, ASystemProxyThatCannotBeReachedIsToldAsSuch) {
  SystemProxy system(local("CLOSED"));
  const FetchRoute route = proxy_route("system");
  EXPECT_STREQ(outcome_name(http_get("http://" + local("HTTP") + kUbuntuPage, route).outcome), "proxy unreachable");
  EXPECT_STREQ(outcome_name(http_get("https://" + local("TLS") + kUbuntuPage, route).outcome), "proxy unreachable");
}

// A site on the system's bypass list is reached directly, so a site there
// that cannot be reached is the site's failure, not the (dead) proxy's.
TEST(ReachFetch, ASiteOnTheSystemsBypassListIsReachedDirectly) {
  SystemProxy system(local("CLOSED"), "localhost;127.0.0.1");
  const FetchRoute route = proxy_route("system");
  expect_ubuntu_page(http_get("http://" + local("HTTP") + kUbuntuPage, route));
  const std::string closed = "http://127.0.0.1:" + std::to_string(FixtureHttpServer::unused_port()) + kUbuntuPage;
  EXPECT_STREQ(outcome_name(http_get(closed, route).outcome), "unreachable");
}

TEST(ReachFetch, AProxyLoginIsAnsweredAndARefusalIsToldAsSuch) {
  const std::string login = reach("PROXY_LOGIN");
  const std::string user = login.substr(0, login.find(':'));
  FixtureHttpServer site([](const std::string&) { return FixtureHttpServer::response(200, "OK", "through"); });
  ASSERT_TRUE(site.listening());
  const struct {
    std::string proxy;
    const char* outcome;
  } cases[] = {
      // (Wine keeps a login that worked for the rest of the process, so the
      // one that works comes last.)
      {local("LOGIN_PROXY"), "proxy refused"},
      {user + ":wrong@" + local("LOGIN_PROXY"), "proxy refused"},
      {"nobody:" + login.substr(login.find(':') + 1) + "@" + local("LOGIN_PROXY"), "proxy refused"},
      {local("CLOSED"), "proxy unreachable"},
      {login + "@" + local("LOGIN_PROXY"), "whole"},
  };
  for (const auto& c : cases) {
    for (const std::string& address : {"http://" + site.host() + "/x", "https://" + local("TLS") + kUbuntuPage}) {
      SCOPED_TRACE(c.proxy + " " + address);
      const FetchRoute route = proxy_route(c.proxy);
      const FetchResult result = http_get(address, route);
      EXPECT_STREQ(outcome_name(result.outcome), c.outcome);
    }
  }
}

// A site that steps down to plain http, checks for bots, limits how often it
// is asked, wants a login of its own or sets a cookie: each is told for what
// it is, nothing is sent in clear after https, no login is offered and no
// cookie kept.
TEST(ReachFetch, AGuardedOrHostileSiteIsToldForWhatItDoes) {
  const std::string tls = "https://" + local("HARSH_TLS"), plain = "http://" + local("HARSH_HTTP");
  const struct {
    std::string address;
    const char* outcome;
    int status;
    Text shown;  // the status line's text for it
  } cases[] = {
      {tls + "/harsh/plain", "insecure redirect", 0, "搜索失败：网站要求转到不加密的地址"},
      {plain + "/harsh/plain", "whole", 200, "搜索完毕共获取【0】条信息"},  // http to http is followed
      {tls + "/harsh/challenge", "bot check", 0, "搜索失败：网站要求人机验证"},
      {plain + "/harsh/challenge", "bot check", 0, "搜索失败：网站要求人机验证"},
      {tls + "/harsh/busy", "whole", 429, "搜索失败：网站限制了访问次数，请稍后再试"},
      {plain + "/harsh/busy", "whole", 429, "搜索失败：网站限制了访问次数，请稍后再试"},
      {tls + "/harsh/login", "whole", 401, "搜索失败：网站返回401"},
      {plain + "/harsh/login", "whole", 401, "搜索失败：网站返回401"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const FetchResult result = http_get(c.address);
    EXPECT_STREQ(outcome_name(result.outcome), c.outcome);
    if (c.status) {
      EXPECT_EQ(result.http_status, c.status);
    }
    EXPECT_EQ(final_search_status(result.outcome, result.http_status, 0, 0), c.shown);
  }
  for (const std::string& site : {tls, plain}) {
    SCOPED_TRACE(site);
    EXPECT_EQ(http_get(site + "/harsh/cookie").body, "cookie: no");
    EXPECT_EQ(http_get(site + "/harsh/cookie").body, "cookie: no") << "a cookie was kept and sent";
  }
}

// Through a proxy with a login, the site's own 401 over https came from
// inside the tunnel: it is the site's answer, not the proxy's refusal.
TEST(ReachFetch, ASitesLoginInsideTheProxysTunnelIsTheSites) {
  const FetchRoute route = proxy_route(reach("PROXY_LOGIN") + "@" + local("LOGIN_PROXY"));
  const FetchResult result = http_get("https://" + local("HARSH_TLS") + "/harsh/login", route);
  EXPECT_STREQ(outcome_name(result.outcome), "whole");
  EXPECT_EQ(final_search_status(result.outcome, result.http_status, 0, 0), "搜索失败：网站返回401");
}

// The real program, with a quenlit.ini naming what to reach and how.
std::string settings(const std::string& address, const std::string& proxy = "") {
  return "[site]\r\naddress=" + address + "\r\n" + (proxy.empty() ? "" : "proxy=" + proxy + "\r\n") + "timeout=10\r\n";
}

void expect_rows_through_proxy(const std::string& proxy) {
  FixtureHttpServer site{serve_fixture_pages};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings(site.host(), proxy), started, ui));
  search_for(ui, L"abc");
  ASSERT_TRUE(wait_for_status(ui, L"搜索完毕共获取【2】条信息"))
      << "status: " << testing::PrintToString(text_of(ui.status));
  const RemoteList list(started->process(), ui.list);
  ASSERT_EQ(list.rows(), 2);
  EXPECT_EQ(list.cell(0, 1), L"abc 纪录片 第1页 第1条");
  ASSERT_EQ(site.request_count(), 1u);
  const std::vector<std::string> via = site.requests()[0].header_values("Via");
  ASSERT_EQ(via.size(), 1u) << "not through the proxy: " << site.requests()[0].head;
  EXPECT_NE(via[0].find("quenlit-test-proxy"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

TEST(ReachProgram, RowsComeThroughTheProxyInTheSettings) {
  expect_rows_through_proxy(local("PROXY"));
}

TEST(ReachProgram, RowsComeThroughTheSystemsProxy) {
  SystemProxy system(local("PROXY"));
  expect_rows_through_proxy("system");
}

// Each setting, one search for "ubuntu" on the sample site, and the status
// that ends it.
TEST(ReachProgram, HttpsShowsRowsAndEachFaultOfTheWayHasItsStatus) {
  const std::string login = reach("PROXY_LOGIN");
  const std::string password = login.substr(login.find(':') + 1);
  const struct {
    std::string settings;
    std::wstring status;
    int rows;
  } cases[] = {
      {settings("https://" + local("TLS")), L"搜索完毕共获取【10】条信息", 10},
      {settings("https://" + local("TLS"), "http://" + login + "@" + local("LOGIN_PROXY")),
       L"搜索完毕共获取【10】条信息", 10},
      {settings("https://" + local("UNTRUSTED")), L"搜索失败：网站证书无效", 0},
      // an expired mirror is passed by
      {settings("https://" + local("EXPIRED") + " https://" + local("TLS")), L"搜索完毕共获取【10】条信息", 10},
      {settings("https://" + local("TLS"), local("CLOSED")), L"搜索失败：无法连接代理服务器", 0},
      {settings("http://" + local("HTTP"), "someone:" + password + "@" + local("LOGIN_PROXY")),
       L"搜索失败：代理服务器拒绝访问", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    std::unique_ptr<ProgramUnderTest> started;
    MainWindow ui;
    ASSERT_NO_FATAL_FAILURE(start_program(c.settings, started, ui));
    search_for(ui, L"ubuntu");
    EXPECT_TRUE(wait_for_status(ui, c.status)) << "status: " << testing::PrintToString(text_of(ui.status));
    const RemoteList list(started->process(), ui.list);
    EXPECT_EQ(list.rows(), c.rows);
    if (c.rows) {
      EXPECT_EQ(list.cell(0, 1), wide(kUbuntuFirstHit));
    }
    // The password shows nowhere in the window, nor in the export.
    EXPECT_EQ(text_of(ui.status).find(wide(password)), std::wstring::npos);
    if (c.rows) {
      std::string exported;
      ASSERT_NO_FATAL_FAILURE(export_all(*started, ui, 0, &exported));
      EXPECT_NE(exported.find(kUbuntuFirstHit), std::string::npos);
      EXPECT_EQ(exported.find(password), std::string::npos);
    }
    ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
  }
}

}  // namespace
