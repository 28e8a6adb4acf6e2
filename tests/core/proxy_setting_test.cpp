#include "search/fetch/proxy_setting.h"

#include <gtest/gtest.h>

namespace {

using Kind = ProxySetting::Kind;

// Values as a user writes them after `proxy=` (already trimmed), and what
// comes of each. Texts are code page 936 literals.
TEST(ProxySetting, SoundValuesGiveTheProxy) {
  // Each case pairs a raw value with the whole setting it must produce; the last two strings are
  // the login name and the password.
  const struct {
    Text value;
    ProxySetting setting;
  } cases[] = {
      {"direct", {Kind::kDirect, "", "", "", ""}},
      {"DIRECT", {Kind::kDirect, "", "", "", ""}},
      {"system", {Kind::kSystem, "", "", "", ""}},
      {"System", {Kind::kSystem, "", "", "", ""}},
      {"127.0.0.1:7890", {Kind::kNamed, "127.0.0.1", "7890", "", ""}},
      {"http://proxy.example:8080", {Kind::kNamed, "proxy.example", "8080", "", ""}},
      {"HTTP://proxy.example:8080/", {Kind::kNamed, "proxy.example", "8080", "", ""}},
      {"h:08080", {Kind::kNamed, "h", "8080", "", ""}},
      {"[::1]:3128", {Kind::kNamed, "[::1]", "3128", "", ""}},
      {"user:pass@127.0.0.1:3128", {Kind::kNamed, "127.0.0.1", "3128", "user", "pass"}},
      {"http://user@h:1", {Kind::kNamed, "h", "1", "user", ""}},
      {"http://u:p:q@h:1", {Kind::kNamed, "h", "1", "u", "p:q"}},
      // the last '@' ends the login; %XX stands for a byte
      {"u:p@ss@h:1", {Kind::kNamed, "h", "1", "u", "p@ss"}},
      {"u%3Ax:p%40%2f%zz%@h:1", {Kind::kNamed, "h", "1", "u:x", "p@/%zz%"}},
  };
  for (const auto& c : cases) {
    const ProxySettingRead read = read_proxy_setting(c.value);
    EXPECT_EQ(read.problem, "") << c.value;
    // The failure message prints host, port and user only, which keeps the password out of the
    // test output.
    EXPECT_TRUE(read.setting == c.setting) << c.value << " -> " << read.setting.host << " " << read.setting.port << " "
                                           << read.setting.user;
  }
}

// A malformed value says what is wrong and leaves the proxy unusable, never
// direct; the password never appears in what is said.
TEST(ProxySetting, MalformedValuesSayWhatIsWrongWithoutThePassword) {
  // Expected messages quote the value as written, except that any password becomes ***; an empty
  // login is reported even when a password follows it.
  const struct {
    Text value;
    Text problem;
  } cases[] = {
      {"", "proxy 的值是空的（可写 direct、system 或 代理的主机名:端口）"},
      {"127.0.0.1", "代理“127.0.0.1”没有写端口（例如 127.0.0.1:7890）"},
      {"http://h", "代理“http://h”没有写端口（例如 127.0.0.1:7890）"},
      {"[::1]", "代理“[::1]”没有写端口（例如 127.0.0.1:7890）"},
      {"h:", "代理“h:”的端口“”不是 1 到 65535 之间的数"},
      {"h:0", "代理“h:0”的端口“0”不是 1 到 65535 之间的数"},
      {"h:65536", "代理“h:65536”的端口“65536”不是 1 到 65535 之间的数"},
      {"h:80x", "代理“h:80x”的端口“80x”不是 1 到 65535 之间的数"},
      {"h :80", "代理“h :80”中有空格"},
      {"h:80 h2:81", "代理“h:80 h2:81”中有空格"},
      {"socks5://h:1080", "代理“socks5://h:1080”只能以 http:// 开头（只能用 HTTP 代理）"},
      {"https://h:443", "代理“https://h:443”只能以 http:// 开头（只能用 HTTP 代理）"},
      {"h:80/path", "代理“h:80/path”只能是主机名和端口，不能带路径"},
      {":8080", "代理“:8080”中没有主机名"},
      {"ho$t:1", "代理“ho$t:1”的主机名“ho$t”中有不能用的字符（只能用字母、数字、“-”、“_”和“.”）"},
      {"代理:1", "代理“代理:1”的主机名“代理”中有不能用的字符（只能用字母、数字、“-”、“_”和“.”）"},
      {"@h:1", "代理“@h:1”的登录名是空的"},
      // with a login: the password is left out of every text
      {":s3cret@h:1", "代理“:***@h:1”的登录名是空的"},
      {"user:s3cret@h", "代理“user:***@h”没有写端口（例如 127.0.0.1:7890）"},
      {"http://user:s3cret@h:99999", "代理“http://user:***@h:99999”的端口“99999”不是 1 到 65535 之间的数"},
      {"user:s3 cret@h:1", "代理“user:***@h:1”中有空格"},
      {"ftp://user:s3cret@h:1", "代理“ftp://user:***@h:1”只能以 http:// 开头（只能用 HTTP 代理）"},
      {"user:s3cret@h:1/x", "代理“user:***@h:1/x”只能是主机名和端口，不能带路径"},
  };
  for (const auto& c : cases) {
    const ProxySettingRead read = read_proxy_setting(c.value);
    EXPECT_EQ(read.problem, c.problem) << c.value;
    // Every test password begins with "s3", so finding it anywhere in the message means the
    // password leaked; values without a login contain no "s3" at all.
    EXPECT_EQ(read.problem.find("s3"), Text::npos) << c.value;
    // No fault falls back to a direct connection: the kind is kUnusable in every case.
    EXPECT_EQ(read.setting.kind, Kind::kUnusable) << c.value;
  }
}

}  // namespace
