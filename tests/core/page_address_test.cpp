#include "search/fetch/page_address.h"

#include <gtest/gtest.h>

namespace {

// The program splits the addresses it builds itself; the path keeps every
// byte, however many double-byte characters come before it.
TEST(PageAddress, SplitsSchemeHostPortAndPath) {
  const struct {
    Text address;
    bool secure;
    Text host;
    int port;
    Text path;
  } cases[] = {
      {"http://127.0.0.1:8765/search/\xBC\xCD\xC2\xBC\xC6\xAC%20\xBA\xCF\xBC\xAF_ctime_1.html", false, "127.0.0.1",
       8765, "/search/\xBC\xCD\xC2\xBC\xC6\xAC%20\xBA\xCF\xBC\xAF_ctime_1.html"},
      {"HTTPS://Example.org/x?y", true, "Example.org", 443, "/x?y"},
      {"https://h:8443/", true, "h", 8443, "/"},
      {"http://h", false, "h", 80, "/"},
      {"http://[::1]:81/p", false, "::1", 81, "/p"},
      {"http://h/a#fragment", false, "h", 80, "/a"},
  };
  for (const auto& c : cases) {
    const auto target = split_http_address(c.address);
    ASSERT_TRUE(target) << c.address;
    EXPECT_EQ(target->secure, c.secure) << c.address;
    EXPECT_EQ(target->host, c.host) << c.address;
    EXPECT_EQ(target->port, c.port) << c.address;
    EXPECT_EQ(target->path, c.path) << c.address;
  }
}

TEST(PageAddress, RefusesWhatCannotBeAsked) {
  for (const Text address : {"", "#only a fragment", "not an address", "ftp://h/x", "http:///x", "http://:80/x",
                             "http://h:0/x", "http://h:65536/x", "http://h:8a/x", "http://h:/x"}) {
    EXPECT_FALSE(split_http_address(address)) << address;
  }
}

// The keyword and the page go where the path's placeholders stand; in a
// query the keyword stays one value.
TEST(PageAddress, BuildsThePathFromItsTemplate) {
  const struct {
    const char* path;
    Text keyword;
    std::int32_t page;
    Text expected;
  } cases[] = {
      {"/search/{keyword}_ctime_{page}.html", "abc", 2, "/search/abc_ctime_2.html"},
      {"/search/{keyword}_ctime_{page}.html", "a b#c?d%e", -1, "/search/a%20b%23c%3Fd%25e_ctime_-1.html"},
      {"/search/{keyword}_ctime_{page}.html", "C++ &=", 1, "/search/C++%20&=_ctime_1.html"},
      {"/s?q={keyword}&p={page}", "C++ &=", 1, "/s?q=C%2B%2B%20%26%3D&p=1"},
      {"/{page}/{keyword}", "纪录片", 10, "/10/纪录片"},
      // a double-byte character whose second byte is '{' stands as it is
      {"/\x81{keyword}/{keyword}?p={page}", "x", 3, "/\x81{keyword}/x?p=3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(search_page_path(c.path, c.keyword, c.page), c.expected);
  }
  EXPECT_EQ(search_page_address("https://h:8443", "/s?q={keyword}&p={page}", "x y", 4), "https://h:8443/s?q=x%20y&p=4");
  EXPECT_EQ(search_page_address("http://h", "abc", 1), "http://h/search/abc_ctime_1.html");
}

// A redirect's Location is the site's text: it stays one word of the request line.
TEST(PageAddress, ARedirectPathKeepsToOneWord) {
  EXPECT_EQ(escape_request_path("/a b\tc\x7F?q=x%20y#f"), "/a%20b%09c%7F?q=x%20y#f");
  EXPECT_EQ(escape_request_path("/纪录片/1.html"), "/纪录片/1.html");
  EXPECT_EQ(escape_request_path("/x HTTP/1.1\r\nHost: other"), "/x%20HTTP/1.1%0D%0AHost:%20other");
}

// A redirect's Location read as a browser reads it: only a scheme before the
// first '/', '?' or '#' makes it an address of its own.
TEST(PageAddress, ARedirectLeadsWhereABrowserWouldGo) {
  HttpTarget from;
  from.host = "site.test";
  from.port = 8080;
  from.path = "/search/a/b_ctime_1.html?x=1/2";
  const struct {
    Text location;
    std::optional<Text> lands;  // scheme://host:port/path, or nothing when it is not followed
  } cases[] = {
      {"/go?to=http://x", "http://site.test:8080/go?to=http://x"},
      {"?page=2", "http://site.test:8080/search/a/b_ctime_1.html?page=2"},
      {"c_ctime_2.html", "http://site.test:8080/search/a/c_ctime_2.html"},
      {"c.html?to=https://x/y", "http://site.test:8080/search/a/c.html?to=https://x/y"},
      {"https://mirror.test/s", "https://mirror.test:443/s"},
      {"HTTP://Mirror.test:81", "http://Mirror.test:81/"},
      {"//cdn.test/p", "http://cdn.test:80/p"},
      {"/p#fragment", "http://site.test:8080/p"},
      {"/a b", "http://site.test:8080/a%20b"},
      {"ftp://files.test/x", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"http://", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    const std::optional<HttpTarget> to = redirect_destination(from, c.location);
    ASSERT_EQ(to.has_value(), c.lands.has_value());
    if (!to) continue;
    EXPECT_EQ((to->secure ? "https://" : "http://") + to->host + ":" + std::to_string(to->port) + to->path, *c.lands);
  }
}

}  // namespace
