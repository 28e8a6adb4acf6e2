#include "search/page_address.h"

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

}  // namespace
