#include "search/fetch/proxy_bypass.h"

#include <gtest/gtest.h>

namespace {

TEST(ProxyBypass, AHostOnTheSystemsListIsReachedWithoutTheProxy) {
  const struct {
    Text list;
    Text host;
    bool bypasses;
  } cases[] = {
      {"", "example.org", false},
      {"example.org", "example.org", true},
      {"EXAMPLE.org", "example.ORG", true},
      {"example.org", "www.example.org", false},
      {"*.example.org", "www.example.org", true},
      {"*.example.org", "example.org", false},
      {"192.168.*", "192.168.1.20", true},
      {"10.*;192.168.*", "192.168.1.20", true},
      {"10.* 127.0.0.1", "127.0.0.1", true},
      {"<local>", "intranet", true},
      {"<local>", "intranet.corp", false},
      {"<LOCAL>", "::1", false},
      {"http://mirror.test", "mirror.test", true},
      {"mirror.test:8080", "mirror.test", false},
      {"*", "anything.at.all", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
  };
  // Each mismatch names both the list and the host, so a failing row can be found in the table.
  for (const auto& c : cases) EXPECT_EQ(host_bypasses_proxy(c.list, c.host), c.bypasses) << c.list << " / " << c.host;
}

}  // namespace
