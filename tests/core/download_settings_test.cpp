// quenlit.ini's [download] section: the download client a hit can be sent to.
#include "search/settings/site_settings.h"
#include "search/settings/settings_messages.h"
#include "tests/core/first_site.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every problem as the message shows it, one a line.
Text problems_of(const SiteSettings& settings) {
  Text all;
  for (const SettingsProblem& problem : settings.problems) all += (all.empty() ? "" : "\n") + settings_problem_text(problem);
  return all;
}

const DownloadClientSettings& download_of(const SiteSettings& settings) { return settings.search.download; }

TEST(DownloadSettings, WithoutTheSectionThereIsNoClient) {
  for (const std::string file : {"", "[site]\naddress=h\n", "[magnet]\ntrackers=udp://t.test:1\n"}) {
    const SiteSettings settings = parse_site_settings(file);
    EXPECT_FALSE(download_of(settings).kind) << file;
    EXPECT_FALSE(download_of(settings).refused) << file;
    EXPECT_EQ(problems_of(settings), "") << file;
  }
}

TEST(DownloadSettings, ASoundSectionIsTakenWhole) {
  const SiteSettings settings = parse_site_settings(
      u8"[site]\naddress=h\nproxy=127.0.0.1:1080\n"
      u8"[Download]\n Client = qBittorrent \naddress=https://nas:8443/qbt/\nuser=admin\npassword=p@ss=word\n"
      u8"name=家里的 NAS\nproxy=http://u:pw@127.0.0.1:3128\ntimeout=20\n");
  EXPECT_EQ(problems_of(settings), "");
  const DownloadClientSettings& download = download_of(settings);
  ASSERT_TRUE(download.kind);
  EXPECT_EQ(*download.kind, DownloadClientKind::kQbittorrent);
  EXPECT_FALSE(download.refused);
  EXPECT_EQ(download.user, "admin");
  EXPECT_EQ(download.password, "p@ss=word");
  EXPECT_EQ(download.shown_name(), "家里的 NAS");
  EXPECT_EQ(download.timeout_seconds, 20);
  EXPECT_EQ(download.proxy.kind, ProxySetting::Kind::kNamed);
  EXPECT_EQ(download.proxy.port, "3128");
  EXPECT_EQ(download.proxy.password, "pw");
  const HttpTarget login = download.target("/api/v2/auth/login");
  EXPECT_TRUE(login.secure);
  EXPECT_EQ(login.host, "nas");
  EXPECT_EQ(login.port, 8443);
  EXPECT_EQ(login.path, "/qbt/api/v2/auth/login");
  // The site keeps its own proxy: a client's is never a site's, nor the other way.
  EXPECT_EQ(first_site(settings).proxy.port, "1080");
  EXPECT_EQ(download.route().proxy.port, "3128");
}

// Without address=, the client on this computer at its own port and path;
// an address without a path takes the client's path, one without a port
// the scheme's.
TEST(DownloadSettings, EachClientHasItsOwnAddressAndNameByDefault) {
  const struct {
    std::string file;
    Text name;
    Text address;  // as the request asks it
  } cases[] = {
      {"[download]\nclient=aria2\n", "aria2", "http://127.0.0.1:6800/jsonrpc"},
      {"[download]\nclient=QBITTORRENT\n", "qBittorrent", "http://127.0.0.1:8080/"},
      {"[download]\nclient=transmission\n", "Transmission", "http://127.0.0.1:9091/transmission/rpc"},
      {"[download]\nclient=aria2\naddress=http://192.168.1.5:6800/jsonrpc\n", "aria2", "http://192.168.1.5:6800/jsonrpc"},
      {"[download]\nclient=aria2\naddress=192.168.1.5:6800\n", "aria2", "http://192.168.1.5:6800/jsonrpc"},
      {"[download]\nclient=aria2\naddress=https://nas/\n", "aria2", "https://nas/jsonrpc"},
      {"[download]\nclient=aria2\naddress=http://[::1]:6800/rpc/\n", "aria2", "http://[::1]:6800/rpc"},
      {"[download]\nclient=qbittorrent\naddress=http://nas:8080\n", "qBittorrent", "http://nas:8080/"},
      {"[download]\nclient=transmission\naddress=http://nas:9091/transmission/rpc\n", "Transmission",
       "http://nas:9091/transmission/rpc"},
      {"[download]\nclient=transmission\naddress=nas:9091\nname=NAS\n", "NAS", "http://nas:9091/transmission/rpc"},
  };
  for (const auto& c : cases) {
    const SiteSettings settings = parse_site_settings(c.file);
    EXPECT_EQ(problems_of(settings), "") << c.file;
    EXPECT_EQ(download_of(settings).shown_name(), c.name) << c.file;
    EXPECT_EQ(address_text(download_of(settings).target("")), c.address) << c.file;
    EXPECT_EQ(download_of(settings).timeout_seconds, 15) << c.file;
    EXPECT_EQ(download_of(settings).proxy.kind, ProxySetting::Kind::kDirect) << c.file;
  }
}

// A value that cannot be used is told with its line. A client that cannot
// be named is none; an address, a proxy or a login that cannot be read
// refuses the client (nothing is sent, rather than the login going where
// it was not meant to); the rest keep their defaults.
TEST(DownloadSettings, EachMalformedValueIsToldWithItsLine) {
  const struct {
    std::string lines;  // after "[download]\nclient=aria2\n"
    Text problem;
    bool refused;
  } cases[] = {
      {"address=\n", "第 3 行：address 的值是空的，没有写下载工具的地址", true},
      {"address=ftp://nas\n", "第 3 行：下载工具的地址“ftp://nas”只能以 http:// 或 https:// 开头", true},
      {"address=nas:99999\n", "第 3 行：下载工具的地址“nas:99999”的端口“99999”不是 1 到 65535 之间的数", true},
      {"address=http://\n", "第 3 行：下载工具的地址“http://”中没有主机名", true},
      {"address=http://a b\n", "第 3 行：下载工具的地址“http://a b”中有空格", true},
      {"address=http://nas/rpc?x=1\n", "第 3 行：下载工具的地址“http://nas/rpc?x=1”中不能有“?”或“#”", true},
      {"address=http://nas/下载\n", "第 3 行：下载工具的地址“http://nas/下载”的路径中只能有英文字母、数字和符号", true},
      {"address=http://n\"as/\n",
       "第 3 行：下载工具的地址“http://n\"as/”的主机名“n\"as”中有不能用的字符（只能用字母、数字、“-”、“_”和“.”）", true},
      {"proxy=127.0.0.1\n", "第 3 行：代理“127.0.0.1”没有写端口（例如 127.0.0.1:7890）", true},
      {"user=a:b\n", "第 3 行：user 的值中不能有“:”", true},
      {"timeout=0\n", "第 3 行：timeout 的值“0”不是 1 到 600 之间的秒数", false},
      {"name=\n", "第 3 行：name 的值是空的", false},
      {"address=h\naddress=g\n", "第 4 行：[download] 中 address 写了两次（第 3 行和第 4 行）", true},
  };
  for (const auto& c : cases) {
    const std::string file = "[download]\nclient=aria2\n" + c.lines;
    const SiteSettings settings = parse_site_settings(file);
    EXPECT_EQ(problems_of(settings), c.problem) << file;
    EXPECT_EQ(download_of(settings).refused, c.refused) << file;
    ASSERT_TRUE(download_of(settings).kind) << file;
    EXPECT_EQ(download_of(settings).timeout_seconds, 15) << file;
    EXPECT_EQ(download_of(settings).shown_name(), "aria2") << file;
    // The site's settings are not touched.
    EXPECT_EQ(first_site(settings).proxy.kind, ProxySetting::Kind::kDirect) << file;
    EXPECT_EQ(origin_of(settings), "") << file;
  }
  const struct {
    std::string file;
    Text problem;
  } unnamed[] = {
      {"[download]\nclient=deluge\n", "第 2 行：client 的值“deluge”只能是 aria2、qbittorrent 或 transmission"},
      {"[download]\nclient=\n", "第 2 行：client 的值“”只能是 aria2、qbittorrent 或 transmission"},
      {"[download]\nname=NAS\naddress=http://nas:6800/jsonrpc\n",
       "第 2 行：[download] 中没有写 client（aria2、qbittorrent 或 transmission）"},
      {"client=aria2\n[download]\n", "第 1 行：client 要写在 [download] 之下"},
      {"[site]\nclient=aria2\n", ""},
  };
  for (const auto& c : unnamed) {
    const SiteSettings settings = parse_site_settings(c.file);
    EXPECT_EQ(problems_of(settings), c.problem) << c.file;
    EXPECT_FALSE(download_of(settings).kind) << c.file;
  }
}

// The start-up message says what follows for the client, and never mixes
// its keys up with a site's of the same name.
TEST(DownloadSettings, TheMessageSaysWhatFollowsForTheClient) {
  const SiteSettings settings =
      parse_site_settings("[site]\naddress=h\n[download]\nclient=aria2\naddress=ftp://x\ntimeout=x\n");
  const Text message = site_settings_message("quenlit.ini", settings.problems, "http://default.test");
  EXPECT_NE(message.find("下载工具的设置有误：改好 quenlit.ini 之前，不会发送到下载工具。"), Text::npos) << message;
  EXPECT_NE(message.find("这次使用默认值：[download] timeout（15 秒）。"), Text::npos) << message;
  EXPECT_EQ(message.find("默认的搜索网站"), Text::npos) << message;
  EXPECT_EQ(origin_of(settings), "http://h");

  // A client's key in a further site is not taken there, and refuses nothing.
  const SiteSettings further = parse_site_settings(
      "[download]\nclient=aria2\n[site:乙]\naddress=b\nsecret=x\n");
  EXPECT_EQ(problems_of(further), "第 5 行：secret 只能写在 [download] 中");
  EXPECT_FALSE(download_of(further).refused);
  EXPECT_EQ(further.search.sites.size(), 2u);
}

// A secret (secret=, password=) never shows in a message, whatever is
// wrong with its line or its section: the test's secret is "hunter2".
TEST(DownloadSettings, NoMessageShowsASecret) {
  const std::string files[] = {
      "[download]\nclient=aria2\nsecret=hunter2\nsecret=hunter2\n",
      "[download]\nclient=aria2\nsecret hunter2\n",
      "[download]\nclient=qbittorrent\npassword: hunter2\n",
      "[download]\nclient=qbittorrent\nhunter2\n",
      "[download]\nclient=qbittorrent\n=hunter2\n",
      "[download]\nclient=qbittorrent\npassword=hunter2\x01\n",
      "[download]\nclient=aria2\nsecret=\x7Fhunter2\n",
      "password=hunter2\n[download]\nclient=qbittorrent\n",
      "[site]\naddress=h\npassword hunter2\n",
      "[download] password=hunter2\nclient=aria2\n",
      "[site]\naddress=h\n[site:乙]\naddress=b\npassword=hunter2\n",
      "[download]\nclient=aria2\naddress=http://admin:hunter2@nas:6800/jsonrpc\n",
      "[download]\nclient=aria2\nproxy=http://u:hunter2@p\n",
      "[download]\nsecret=hunter2\n",
  };
  for (const std::string& file : files) {
    const SiteSettings settings = parse_site_settings(file);
    ASSERT_FALSE(settings.problems.empty()) << file;
    const Text message = site_settings_message("quenlit.ini", settings.problems, "http://default.test");
    EXPECT_EQ(message.find("hunter2"), Text::npos) << message;
  }
  EXPECT_EQ(problems_of(parse_site_settings("[download]\nclient=aria2\nsecret hunter2\n")),
            "第 3 行：这一行（内容不显示）既不是 [节名]，也不是 名称=值");
  EXPECT_EQ(problems_of(parse_site_settings("[download]\nclient=aria2\nsecret=a\tb\n")),
            "第 3 行：secret 的值中有控制字符（值不显示）");
}

}  // namespace
