#include "search/settings/site_settings.h"
#include "search/settings/settings_messages.h"
#include "tests/core/first_site.h"

#include "search/page/result_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Expected texts are literals in code page 936 (the tests are compiled like
// the program); file bytes spelled with u8"" are UTF-8.
struct Case {
  std::string file;
  Text origin;
  Text problem;
};

// Every problem as the message shows it, one a line.
Text problems_of(const SiteSettings& settings) {
  Text all;
  for (const SettingsProblem& problem : settings.problems) all += (all.empty() ? "" : "\n") + settings_problem_text(problem);
  return all;
}

void expect_cases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    const SiteSettings settings = parse_site_settings(c->file);
    EXPECT_EQ(origin_of(settings), c->origin) << c->file;
    EXPECT_EQ(problems_of(settings), c->problem) << c->file;
  }
}

TEST(SiteSettings, SoundFilesNameTheSiteOrNothing) {
  const Case cases[] = {
      {"", "", ""},
      {"[site]\naddress=127.0.0.1:8765\n", "http://127.0.0.1:8765", ""},
      {"[site]\naddress=example.org", "http://example.org", ""},
      {"\xEF\xBB\xBF[Site]\r\nAddress = https://Example.org \r\n", "https://Example.org", ""},
      {" [ site ] \n\taddress\t=\tHTTPS://h-1.example_2.org:443/\t\n", "https://h-1.example_2.org", ""},  // the scheme's own port
      {"[site]\naddress=h:0080", "http://h", ""},
      {"[site]\naddress=[::1]:8080", "http://[::1]:8080", ""},
      {"[site]\naddress=[fe80::1]", "http://[fe80::1]", ""},
      // comments, blank lines, other sections and other keys are passed over
      {"; 搜索网站\n# address=x y\n\n[other]\naddress=not a host\n[site]\nport=1\naddress=h\n", "http://h", ""},
      {"[site]\nport=1\n", "", ""},
      {"[window]\nwidth=3\n", "", ""},
      // a section name whose double-byte character ends in the byte of ']'
      {"[site]\n[\x81\x5D]\naddress=h\n", "", ""},
      {u8"; 说明：下面是网站\n[site]\naddress=127.0.0.1\n", "http://127.0.0.1", ""},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(SiteSettings, MalformedFilesSayWhatIsWrongAndNameNoSite) {
  const Case cases[] = {
      {"[site]\naddress=h:99999", "", "第 2 行：地址“h:99999”的端口“99999”不是 1 到 65535 之间的数"},
      {"[site]\naddress=h:0", "", "第 2 行：地址“h:0”的端口“0”不是 1 到 65535 之间的数"},
      {"[site]\naddress=h:", "", "第 2 行：地址“h:”的端口“”不是 1 到 65535 之间的数"},
      {"[site]\naddress=h:-1", "", "第 2 行：地址“h:-1”的端口“-1”不是 1 到 65535 之间的数"},
      {"[site]\naddress=h:80a", "", "第 2 行：地址“h:80a”的端口“80a”不是 1 到 65535 之间的数"},
      {"[site]\naddress=h:000080", "", "第 2 行：地址“h:000080”的端口“000080”不是 1 到 65535 之间的数"},
      {"[site]\naddress=\r\n", "", "第 2 行：address 的值是空的，没有写网站的主机名"},
      {"[site]\naddress=http://", "", "第 2 行：地址“http://”中没有主机名"},
      {"[site]\naddress=:8080", "", "第 2 行：地址“:8080”中没有主机名"},
      {"[site]\naddress=h:80 ; the port", "", "第 2 行：地址“;”的主机名“;”中有不能用的字符（只能用字母、数字、“-”、“_”和“.”）"},
      {"[site]\naddress=a b:0", "", "第 2 行：地址“b:0”的端口“0”不是 1 到 65535 之间的数"},
      {"[site]\naddress=ftp://h", "", "第 2 行：地址“ftp://h”只能以 http:// 或 https:// 开头"},
      {"[site]\naddress=://h", "", "第 2 行：地址“://h”只能以 http:// 或 https:// 开头"},
      {"[site]\naddress=h/search", "", "第 2 行：地址“h/search”只能是主机名和可选的端口，不能带路径"},
      {"[site]\naddress=http://h//", "", "第 2 行：地址“http://h//”只能是主机名和可选的端口，不能带路径"},
      {"[site]\naddress=h?q=1", "", "第 2 行：地址“h?q=1”只能是主机名和可选的端口，不能带路径"},
      {"[site]\naddress=\"h\"", "", "第 2 行：地址“\"h\"”的主机名“\"h\"”中有不能用的字符（只能用字母、数字、“-”、“_”和“.”）"},
      {"[site]\naddress=[::1", "", "第 2 行：地址“[::1”的主机名“[:”中有不能用的字符（只能用字母、数字、“-”、“_”和“.”）"},
      // the same Chinese host from a UTF-8 file and from a code page 936 file
      {u8"[site]\naddress=例子.cn\n", "", "第 2 行：地址“例子.cn”的主机名“例子.cn”中有不能用的字符（只能用字母、数字、“-”、“_”和“.”）"},
      {"[site]\naddress=例子.cn\n", "", "第 2 行：地址“例子.cn”的主机名“例子.cn”中有不能用的字符（只能用字母、数字、“-”、“_”和“.”）"},
      {"address=h\n[site]\n", "", "第 1 行：address 要写在 [site] 之下"},
      {"[site\naddress=h", "", "第 1 行：“[site”不是 [节名] 的样子，到下一个节名之前的行都没有用上"},
      {"[site]x\naddress=h", "", "第 1 行：“[site]x”不是 [节名] 的样子，到下一个节名之前的行都没有用上"},
      {"[site]\n\njunk\n", "", "第 3 行：“junk”既不是 [节名]，也不是 名称=值"},
      {"[site]\n=h\n", "", "第 2 行：“=h”的等号前没有名称"},
      {"[site]\naddress=a\n[other]\n[SITE]\naddress=b\n", "", "第 5 行：[site] 中 address 写了两次（第 2 行和第 5 行）"},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// A login written into the address is refused, and no message shows its
// password: it is quoted as "user:***@host", and cut as long values are.
TEST(SiteSettings, AnAddressWithALoginIsRefusedWithoutShowingThePassword) {
  const Case cases[] = {
      {"[site]\naddress=user@h", "", "第 2 行：地址“user@h”中不能写登录名和密码（“@”之前的部分）"},
      {"[site]\naddress=http://user:secret@host", "",
       "第 2 行：地址“http://user:***@host”中不能写登录名和密码（“@”之前的部分）"},
      {"[site]\naddress=u:secret@h:8080", "", "第 2 行：地址“u:***@h:8080”中不能写登录名和密码（“@”之前的部分）"},
      {"[site]\naddress=a https://u:se:cr@et@h/", "",
       "第 2 行：地址“https://u:***@h/”中不能写登录名和密码（“@”之前的部分）"},
      {"[site]\naddress=ftp://u:secret@h", "", "第 2 行：地址“ftp://u:***@h”只能以 http:// 或 https:// 开头"},
      {"[site]\naddress=u:secret@h/search", "", "第 2 行：地址“u:***@h/search”只能是主机名和可选的端口，不能带路径"},
      {"[site]\naddress=http://u:secret@" + std::string(80, 'h'), "",
       "第 2 行：地址“http://u:***@" + std::string(47, 'h') + "……”中不能写登录名和密码（“@”之前的部分）"},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(SiteSettings, AddressMayListSeveralSitesSeparatedBySpaces) {
  const struct {
    std::string file;
    std::vector<Text> origins;
    Text problem;
  } cases[] = {
      {"[site]\naddress=h\n", {"http://h"}, ""},
      {"[site]\naddress=a b\n", {"http://a", "http://b"}, ""},
      {"[site]\naddress=https://a.example:8443/ \t 127.0.0.1:81\tHTTP://[::1]:82\n",
       {"https://a.example:8443", "http://127.0.0.1:81", "http://[::1]:82"},
       ""},
      {"[site]\naddress=a a\n", {"http://a", "http://a"}, ""},
      {"[site]\naddress=a ftp://b\n", {}, "第 2 行：地址“ftp://b”只能以 http:// 或 https:// 开头"},
      {"[site]\naddress=a b/x c\n", {}, "第 2 行：地址“b/x”只能是主机名和可选的端口，不能带路径"},
      {"[site]\naddress=\n", {}, "第 2 行：address 的值是空的，没有写网站的主机名"},
  };
  for (const auto& c : cases) {
    const SiteSettings settings = parse_site_settings(c.file);
    EXPECT_EQ(origins_of(settings), c.origins) << c.file;
    EXPECT_EQ(origin_of(settings), c.origins.empty() ? Text() : c.origins.front()) << c.file;
    EXPECT_EQ(problems_of(settings), c.problem) << c.file;
  }
}

// The proxy value itself is read by read_proxy_setting (proxy_setting_test.cpp);
// here, that the file hands it on and names the line of a bad one. A proxy
// asked for in a way that cannot be taken leaves it unusable, never direct.
TEST(SiteSettings, ProxyIsReadFromTheSiteSection) {
  const struct {
    std::string file;
    ProxySetting::Kind kind;
    Text host;
    Text problem;
  } cases[] = {
      {"[site]\naddress=h\n", ProxySetting::Kind::kDirect, "", ""},
      {"[site]\nproxy=system\n", ProxySetting::Kind::kSystem, "", ""},
      {"[SITE]\n Proxy = 127.0.0.1:7890 \n", ProxySetting::Kind::kNamed, "127.0.0.1", ""},
      {"[site]\naddress=h\nproxy=u:secret@h\n", ProxySetting::Kind::kUnusable, "",
       "第 3 行：代理“u:***@h”没有写端口（例如 127.0.0.1:7890）"},
      {"[site]\nproxy=\naddress=h\n", ProxySetting::Kind::kUnusable, "",
       "第 2 行：proxy 的值是空的（可写 direct、system 或 代理的主机名:端口）"},
      {"[site]\nproxy=direct\nproxy=system\n", ProxySetting::Kind::kUnusable, "",
       "第 3 行：[site] 中 proxy 写了两次（第 2 行和第 3 行）"},
      // other keys' problems leave the proxy as given
      {"[site]\nproxy=system\ntimeout=0\n", ProxySetting::Kind::kSystem, "",
       "第 3 行：timeout 的值“0”不是 1 到 600 之间的秒数"},
      // a header followed by a comment is that header
      {"[site] ; 主站\nproxy=127.0.0.1:7890\n", ProxySetting::Kind::kNamed, "127.0.0.1", ""},
      {"[site]\t# 主站 [x]\nproxy=system\n", ProxySetting::Kind::kSystem, "", ""},
  };
  for (const auto& c : cases) {
    const SiteSettings settings = parse_site_settings(c.file);
    EXPECT_EQ(first_site(settings).proxy.kind, c.kind) << c.file;
    EXPECT_EQ(first_site(settings).proxy.host, c.host) << c.file;
    EXPECT_EQ(problems_of(settings), c.problem) << c.file;
  }
}

// A proxy= line that no site takes (before every section, in a section that
// holds no proxy, under a header that cannot be read, in a section left out)
// may have been meant for any site: every site refuses to send until the file
// is mended, and the line is told.
TEST(SiteSettings, AProxyLineNoSiteTakesStopsEverySite) {
  const Text untaken = "proxy 没有用上（要写在 [site] 或 [site:名字] 之下）";
  const Case cases[] = {
      {"proxy=system\n[site]\naddress=h\n", "http://h", "第 1 行：" + untaken},
      {"[site]\naddress=h\n[page]\nproxy=127.0.0.1:7890\n", "http://h", "第 4 行：" + untaken},
      {"[other]\nproxy=x y\n[site]\naddress=h\n", "http://h", "第 2 行：" + untaken},
      {"[site\nproxy=127.0.0.1:7890\n", "",
       "第 1 行：“[site”不是 [节名] 的样子，到下一个节名之前的行都没有用上\n第 2 行：" + untaken},
      {"[site] 主站\nproxy=127.0.0.1:7890\n", "",
       "第 1 行：“[site] 主站”不是 [节名] 的样子，到下一个节名之前的行都没有用上\n第 2 行：" + untaken},
      {u8"[site]\naddress=h\n[site:]\nproxy=127.0.0.1:7890\n", "http://h",
       "第 3 行：“[site:]”中没有网站的名字，这一节没有用上\n第 4 行：" + untaken},
      // a line that is no setting shows no password either
      {"[site]\naddress=h\nproxy http://u:secret@h:1\n", "http://h",
       "第 3 行：“proxy http://u:***@h:1”既不是 [节名]，也不是 名称=值"},
      {"[site]\naddress=h\nProxy : 127.0.0.1:7890\n", "http://h",
       "第 3 行：“Proxy : 127.0.0.1:7890”既不是 [节名]，也不是 名称=值"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const SiteSettings settings =
        parse_site_settings(c.file + u8"[site:乙站]\naddress=b\nproxy=127.0.0.1:1080\n");
    EXPECT_EQ(origin_of(settings), c.origin);
    EXPECT_EQ(problems_of(settings).substr(0, c.problem.size()), c.problem);
    ASSERT_EQ(settings.search.sites.size(), 2u);
    for (const Site& site : settings.search.sites) EXPECT_EQ(site.proxy.kind, ProxySetting::Kind::kUnusable);
    const Text message = site_settings_message("quenlit.ini", settings.problems, "http://x");
    EXPECT_NE(message.find("代理设置有误：改好 quenlit.ini 之前，搜索一律不发出（不会改为直接连接）。"), Text::npos);
  }
  // A key that only looks like it, and a comment, take nothing.
  for (const std::string file : {"[site]\nproxyport=1\n", "[page]\n; proxy=127.0.0.1:7890\n", "proxy_x=1\n"}) {
    EXPECT_EQ(first_site(parse_site_settings(file)).proxy.kind, ProxySetting::Kind::kDirect) << file;
  }
}

// A quenlit.ini that is there and cannot be read may ask for a proxy: the
// search sends nothing.
TEST(SiteSettings, AFileThatCannotBeReadSendsNothing) {
  const std::string odd_utf16 = std::string("\xFF\xFE", 2) + "x";
  for (const SiteSettings& settings : {parse_site_settings(odd_utf16), unreadable_site_settings("文件打不开")}) {
    ASSERT_EQ(settings.search.sites.size(), 1u);
    EXPECT_TRUE(settings.search.file_unreadable);
    EXPECT_EQ(first_site(settings).proxy.kind, ProxySetting::Kind::kUnusable);
    EXPECT_EQ(first_site(settings).addresses, built_in_site().addresses);
    ASSERT_EQ(settings.problems.size(), 1u);
    EXPECT_EQ(settings.problems[0].line, 0u);
  }
}

TEST(SiteSettings, TimeoutIsWholeSecondsFromOneTo600) {
  const struct {
    std::string file;
    int timeout;
    Text problem;
  } cases[] = {
      {"[site]\naddress=h\n", 30, ""},
      {"[site]\ntimeout=5\n", 5, ""},
      {"[SITE]\n Timeout = 600 \naddress=h\n", 600, ""},
      {"[site]\ntimeout=1", 1, ""},
      {"[other]\ntimeout=abc\n", 30, ""},
      {"[site]\ntimeout=0\n", 30, "第 2 行：timeout 的值“0”不是 1 到 600 之间的秒数"},
      {"[site]\ntimeout=601\n", 30, "第 2 行：timeout 的值“601”不是 1 到 600 之间的秒数"},
      {"[site]\ntimeout=\n", 30, "第 2 行：timeout 的值“”不是 1 到 600 之间的秒数"},
      {"[site]\ntimeout=1.5\n", 30, "第 2 行：timeout 的值“1.5”不是 1 到 600 之间的秒数"},
      {"[site]\ntimeout=-5\n", 30, "第 2 行：timeout 的值“-5”不是 1 到 600 之间的秒数"},
      {"[site]\ntimeout=30s\n", 30, "第 2 行：timeout 的值“30s”不是 1 到 600 之间的秒数"},
      {"[site]\ntimeout=99999999999\n", 30, "第 2 行：timeout 的值“99999999999”不是 1 到 600 之间的秒数"},
      {"timeout=5\n[site]\n", 30, "第 1 行：timeout 要写在 [site] 之下"},
      {"[site]\ntimeout=5\ntimeout=6\n", 30, "第 3 行：[site] 中 timeout 写了两次（第 2 行和第 3 行）"},
  };
  for (const auto& c : cases) {
    const SiteSettings settings = parse_site_settings(c.file);
    EXPECT_EQ(first_site(settings).timeout_seconds, c.timeout) << c.file;
    EXPECT_EQ(problems_of(settings), c.problem) << c.file;
  }
}

// A lone CR ends a line too, as Notepad shows it: nothing hides in a comment.
TEST(SiteSettings, LinesEndInCrLfLfOrALoneCr) {
  const Case cases[] = {
      {"[site]\n;\raddress=127.0.0.1:8765", "http://127.0.0.1:8765", ""},
      {"[site]\raddress=h\rtimeout=x", "http://h", "第 3 行：timeout 的值“x”不是 1 到 600 之间的秒数"},
      {"[site]\r\n\r\naddress=h:0\r\n", "", "第 3 行：地址“h:0”的端口“0”不是 1 到 65535 之间的数"},
      {"[site]\n\r\r\naddress=h:0", "", "第 4 行：地址“h:0”的端口“0”不是 1 到 65535 之间的数"},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// Each key stands alone: one with a problem keeps its default, and every
// other key, and every other problem, is still read.
TEST(SiteSettings, AKeyWithAProblemKeepsItsDefaultAndTheRestIsTaken) {
  const SiteSettings settings = parse_site_settings(
      "[site]\n"
      "address=h:99999\n"
      "timeout=7\n"
      "junk\n"
      "[page]\n"
      "path=/s?q={keyword}&p={page}\n"
      "title=(\n"
      "date=<i>(.*)</i>\n");
  EXPECT_EQ(origin_of(settings), "");
  EXPECT_EQ(first_site(settings).timeout_seconds, 7);
  EXPECT_EQ(first_site(settings).layout.path, "/s?q={keyword}&p={page}");
  EXPECT_EQ(first_site(settings).layout.patterns[0], title_pattern);
  EXPECT_EQ(first_site(settings).layout.patterns[1], "<i>(.*)</i>");
  EXPECT_EQ(problems_of(settings),
            "第 4 行：“junk”既不是 [节名]，也不是 名称=值\n"
            "第 2 行：地址“h:99999”的端口“99999”不是 1 到 65535 之间的数\n"
            "第 7 行：title 的模式在第 1 个字符处有误：“(”没有与它配对的“)”");
}

TEST(SiteSettings, PageSectionGivesThePathAndTheSixPatterns) {
  const SiteSettings none = parse_site_settings("[site]\naddress=h\n");
  EXPECT_EQ(first_site(none).layout.path, "/search/{keyword}_ctime_{page}.html");
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(first_site(none).layout.patterns[i], *kFields[i].pattern) << i;

  // Values as written, up to the line's end: '#' and ';' inside a value are
  // the value's, and the engine's own \n stands for a line feed.
  const SiteSettings given = parse_site_settings(
      u8"[PAGE]\n"
      u8"Path = /搜索/{page}/{keyword}.html?x=1;y=2\n"
      u8"title=<h2 class=\"t\">(.*?)</h2>#\n"
      u8"date=\\n<td>日期：(\\d{4}-\\d\\d-\\d\\d)</td>\n"
      u8"size=<td class=size>([^<]*)</td>\n"
      u8"popularity=热度 (\\d+)\n"
      u8"hash=magnet:\\?xt=urn:btih:([0-9a-f]{40})\n"
      u8"link=<a href=\"(magnet:[^\"]*)\">\n");
  EXPECT_EQ(problems_of(given), "");
  EXPECT_EQ(first_site(given).layout.path, "/搜索/{page}/{keyword}.html?x=1;y=2");
  const Text expected[] = {"<h2 class=\"t\">(.*?)</h2>#", "\\n<td>日期：(\\d{4}-\\d\\d-\\d\\d)</td>",
                           "<td class=size>([^<]*)</td>", "热度 (\\d+)",
                           "magnet:\\?xt=urn:btih:([0-9a-f]{40})", "<a href=\"(magnet:[^\"]*)\">"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(first_site(given).layout.patterns[i], expected[i]) << i;
}

TEST(SiteSettings, PageValuesThatCannotBeUsedAreToldAndKeepTheBuiltInOnes) {
  const struct {
    std::string line;
    Text problem;
  } cases[] = {
      {"path=", "path 的值“”不能用：路径要以“/”开头"},
      {"path=search/{keyword}/{page}", "path 的值“search/{keyword}/{page}”不能用：路径要以“/”开头"},
      {"path=/s/{keyword}/{keyword}/{page}",
       "path 的值“/s/{keyword}/{keyword}/{page}”不能用：路径中要有一个 {keyword}，现在有 2 个"},
      {"path=/s/{page}.html", "path 的值“/s/{page}.html”不能用：路径中要有一个 {keyword}，现在没有"},
      {"path=/s/{keyword}", "path 的值“/s/{keyword}”不能用：路径中要有一个 {page}，现在没有"},
      {"path=/s/{kw}/{keyword}/{page}", "path 的值“/s/{kw}/{keyword}/{page}”不能用：路径中的“{kw}”不是 {keyword} 或 {page}"},
      {"path=/s/{Keyword}/{page}", "path 的值“/s/{Keyword}/{page}”不能用：路径中的“{Keyword}”不是 {keyword} 或 {page}"},
      {"path=/s/{keyword}/{page", "path 的值“/s/{keyword}/{page”不能用：路径中的“{page”不是 {keyword} 或 {page}"},
      {"path=/s/{keyword} {page}",
       "path 的值“/s/{keyword} {page}”不能用：路径中不能有空格（关键词中的空格程序会自己写成 %20）"},
      {"path=/s/{keyword}#{page}", "path 的值“/s/{keyword}#{page}”不能用：路径中不能有“#”（“#”后面的部分不会发给网站）"},
      {"title=", "title 的模式是空的"},
      {"title=<b>.*</b>", "title 的模式中没有分组 1：要取的内容写在第一对圆括号 ( ) 里"},
      {"date=(?:x)", "date 的模式中没有分组 1：要取的内容写在第一对圆括号 ( ) 里"},
      {"size=([0-9]+ GB", "size 的模式在第 1 个字符处有误：“(”没有与它配对的“)”"},
      {"popularity=(\\d+))", "popularity 的模式在第 6 个字符处有误：“)”前面没有与它配对的“(”"},
      {"hash=([a-f", "hash 的模式在第 2 个字符处有误：“[”没有与它配对的“]”"},
      {"link=(*)", "link 的模式在第 2 个字符处有误：量词前面没有可以重复的内容"},
      {"link=(a{3,1})", "link 的模式在第 3 个字符处有误：{m,n} 中 m 大于 n"},
      {"link=([z-a])", "link 的模式在第 3 个字符处有误：[x-y] 的范围颠倒了"},
      {"link=(a)\\", "link 的模式在第 4 个字符处有误：模式以单独的“\\”结尾"},
      // matching the empty text, each would match at every place of a page
      {"title=(x?)", "title 的模式能匹配空的文字，那样页面的每一处都算一个匹配"},
      {"hash=([^<]*)", "hash 的模式能匹配空的文字，那样页面的每一处都算一个匹配"},
      {"date=^(.*)$", "date 的模式能匹配空的文字，那样页面的每一处都算一个匹配"},
      {"size=(\\d{0,3})|GB", "size 的模式能匹配空的文字，那样页面的每一处都算一个匹配"},
      {"popularity=(?:(\\d+)|)", "popularity 的模式能匹配空的文字，那样页面的每一处都算一个匹配"},
      {"link=(x*)$", "link 的模式能匹配空的文字，那样页面的每一处都算一个匹配"},
      {"title=(a)\ntitle=(b)", "第 3 行：[page] 中 title 写了两次（第 2 行和第 3 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const SiteSettings settings = parse_site_settings("[page]\n" + c.line + "\n");
    const Text expected = c.problem.rfind("第 ", 0) == 0 ? c.problem : "第 2 行：" + c.problem;
    EXPECT_EQ(problems_of(settings), expected);
    const PageLayout built_in = built_in_page_layout();
    EXPECT_EQ(first_site(settings).layout.path, built_in.path);
    EXPECT_EQ(first_site(settings).layout.patterns, built_in.patterns);
  }
}

// A pattern of 100 000 characters is checked like any other, and quoted in
// part only; a GBK file and a UTF-8 file give the same pattern.
TEST(SiteSettings, LongPatternsAndBothEncodings) {
  const std::string long_pattern = "(" + std::string(100000, 'a') + ")";
  EXPECT_EQ(first_site(parse_site_settings("[page]\ntitle=" + long_pattern + "\n")).layout.patterns[0], long_pattern);
  const SiteSettings broken = parse_site_settings("[page]\npath=/" + std::string(100000, 'x') + "\n");
  EXPECT_EQ(problems_of(broken), "第 2 行：path 的值“/" + std::string(59, 'x') +
                                     "……”不能用：路径中要有一个 {keyword}，现在没有");
  const SiteSettings gbk = parse_site_settings("[page]\ndate=创建日期：(.*)\n");
  const SiteSettings utf8 = parse_site_settings(u8"[page]\ndate=创建日期：(.*)\n");
  EXPECT_EQ(first_site(gbk).layout.patterns[1], "创建日期：(.*)");
  EXPECT_EQ(first_site(utf8).layout.patterns[1], "创建日期：(.*)");
}

// `text` as Notepad saves it as "Unicode" (little endian) or "Unicode big
// endian": a byte-order mark, then two bytes a code unit.
std::string utf16_file(std::u16string_view text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST(SiteSettings, UnicodeFilesAreReadLikeUtf8Ones) {
  // A character outside the Basic Multilingual Plane (a surrogate pair) in a
  // comment, Chinese in a pattern, CR LF lines.
  const std::u16string file =
      u"; 设置 \U0001F600\r\n[site]\r\naddress=127.0.0.1:8765\r\n[page]\r\ndate=创建日期：(.*)\r\n";
  for (const bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian);
    const SiteSettings settings = parse_site_settings(utf16_file(file, big_endian));
    EXPECT_EQ(origin_of(settings), "http://127.0.0.1:8765");
    EXPECT_EQ(first_site(settings).layout.patterns[1], "创建日期：(.*)");
    EXPECT_EQ(problems_of(settings), "");
  }
  EXPECT_EQ(problems_of(parse_site_settings(utf16_file(u"[site]\naddress=h:0", false))),
            "第 2 行：地址“h:0”的端口“0”不是 1 到 65535 之间的数");
}

// What Notepad never writes (a file cut short, half a surrogate pair, a zero
// character) is told, and the whole file is left unused.
TEST(SiteSettings, BrokenUnicodeFilesAreToldAndLeftUnused) {
  const std::string sound = utf16_file(u"[site]\naddress=h\n", false);
  const Case cases[] = {
      {sound + "x", "", "文件存为 UTF-16 LE（Unicode）编码，但字节数是奇数（37 字节），文件不完整"},
      {utf16_file(u"[site]\naddress=h\n", true) + "x", "",
       "文件存为 UTF-16 BE（Unicode big endian）编码，但字节数是奇数（37 字节），文件不完整"},
      {std::string("\xFF\xFE", 2) + "x", "", "文件存为 UTF-16 LE（Unicode）编码，但字节数是奇数（3 字节），文件不完整"},
      {utf16_file(u"[site]\naddress=h\xD800", false), "",
       "文件存为 UTF-16 LE（Unicode）编码，但第 2 行中有不成对的代理项（不是完整的字符）"},
      {utf16_file(u"[site]\r\n\r\xDC00x\naddress=h", true), "",
       "文件存为 UTF-16 BE（Unicode big endian）编码，但第 3 行中有不成对的代理项（不是完整的字符）"},
      {utf16_file(u"\xD83D\xD83D\xDE00", false), "",
       "文件存为 UTF-16 LE（Unicode）编码，但第 1 行中有不成对的代理项（不是完整的字符）"},
      {utf16_file(std::u16string(u"[site]\naddress=h\0", 17), false), "", "文件的第 2 行中有零字符"},
      {std::string("[site]\naddress=h\0", 17), "",
       "文件中有零字节（也许存成了没有字节顺序标记的 UTF-16），请存为 UTF-8、GBK 或 UTF-16（Unicode）编码"},
  };
  expect_cases(std::begin(cases), std::end(cases));
  EXPECT_EQ(origin_of(parse_site_settings(sound)), "http://h");
}

// The first site's key `name` in `section`, whose value its reader refused
// in `words`.
SettingsProblem wrong_value(std::size_t line, const char* section, const char* name, const Text& words) {
  SettingsProblem problem = key_problem(SettingsProblemKind::kValueWrong, line, find_key(section, name));
  EXPECT_NE(problem.key, nullptr) << name;
  problem.detail = words;
  return problem;
}

// The key written again at `line`, first at `earlier`.
SettingsProblem written_twice(std::size_t line, std::size_t earlier, const char* section, const char* name) {
  SettingsProblem problem = key_problem(SettingsProblemKind::kKeyTwice, line, find_key(section, name));
  EXPECT_NE(problem.key, nullptr) << name;
  problem.earlier_line = earlier;
  return problem;
}

TEST(SiteSettings, MessageNamesTheFileEachProblemAndWhatIsUsedInstead) {
  const Text path = "C:\\程序\\quenlit.ini";
  const Text origin = "http://search.example.invalid";
  SettingsProblem junk = key_problem(SettingsProblemKind::kNotASetting, 4, nullptr);
  junk.line_text = "junk";
  EXPECT_EQ(site_settings_message(path, {wrong_value(2, "site", "address", "地址“a b”中有空格")}, origin),
            "设置文件 C:\\程序\\quenlit.ini 有误：\r\n第 2 行：地址“a b”中有空格。\r\n\r\n"
            "这次将使用默认的搜索网站 http://search.example.invalid。");
  EXPECT_EQ(site_settings_message(
                path, {file_problem(SettingsProblemKind::kFileUnreadable, "文件太大（70018 字节），不像是设置文件")},
                origin),
            "设置文件 C:\\程序\\quenlit.ini 有误：\r\n文件太大（70018 字节），不像是设置文件。\r\n\r\n"
            "改好（或删掉）这个文件之前，搜索一律不发出。");
  EXPECT_EQ(site_settings_message(path,
                                  {wrong_value(3, "site", "timeout", "timeout 的值“x”不是 1 到 600 之间的秒数"),
                                   wrong_value(7, "page", "title", "title 的模式是空的"),
                                   written_twice(9, 8, "page", "title")},
                                  origin),
            "设置文件 C:\\程序\\quenlit.ini 有误：\r\n"
            "第 3 行：timeout 的值“x”不是 1 到 600 之间的秒数。\r\n"
            "第 7 行：title 的模式是空的。\r\n"
            "第 9 行：[page] 中 title 写了两次（第 8 行和第 9 行）。\r\n\r\n"
            "这次使用默认值：timeout（30 秒），title（程序内置的模式）。");
  EXPECT_EQ(site_settings_message(path, {junk}, origin),
            "设置文件 C:\\程序\\quenlit.ini 有误：\r\n第 4 行：“junk”既不是 [节名]，也不是 名称=值。\r\n\r\n"
            "写错的行没有用上，其余的设置照常使用。");
  // A proxy that cannot be used is never replaced by a direct connection,
  // and the message says so once, after what takes a default.
  EXPECT_EQ(site_settings_message(path,
                                  {wrong_value(2, "site", "proxy", "代理“h”没有写端口（例如 127.0.0.1:7890）"),
                                   wrong_value(3, "site", "timeout", "timeout 的值“x”不是 1 到 600 之间的秒数"),
                                   written_twice(5, 2, "site", "proxy")},
                                  origin),
            "设置文件 C:\\程序\\quenlit.ini 有误：\r\n"
            "第 2 行：代理“h”没有写端口（例如 127.0.0.1:7890）。\r\n"
            "第 3 行：timeout 的值“x”不是 1 到 600 之间的秒数。\r\n"
            "第 5 行：[site] 中 proxy 写了两次（第 2 行和第 5 行）。\r\n\r\n"
            "这次使用默认值：timeout（30 秒）。\r\n"
            "代理设置有误：改好 quenlit.ini 之前，搜索一律不发出（不会改为直接连接）。");
}

}  // namespace

namespace {

// Each further site is a [site:名字] section; a key it leaves out takes the
// first site's value, so two sites of one layout need only their addresses.
TEST(SiteSettings, FurtherSitesInheritWhatTheyLeaveOut) {
  const SiteSettings settings = parse_site_settings(
      u8"[site]\nname=甲站\naddress=a.example\ntimeout=7\n"
      "[page]\ntitle=<h2>(.*?)</h2>\npage_encoding=gbk\n"
      u8"[site:乙站]\naddress=https://b.example:8443\nkeyword_encoding=UTF-8\n"
      u8"[Site:丙站]\naddress=c.example\nproxy=127.0.0.1:7890\ntitle=<h3>(.*?)</h3>\npath=/s?q={keyword}&p={page}\n");
  EXPECT_EQ(problems_of(settings), "");
  ASSERT_EQ(settings.search.sites.size(), 3u);
  const Site& a = settings.search.sites[0];
  const Site& b = settings.search.sites[1];
  const Site& c = settings.search.sites[2];
  EXPECT_EQ(a.name, "甲站");
  EXPECT_EQ(b.name, "乙站");
  EXPECT_EQ(c.name, "丙站");
  EXPECT_EQ(address_text(b.addresses.at(0)), "https://b.example:8443");
  EXPECT_EQ(address_text(c.addresses.at(0)), "http://c.example");
  for (const Site* site : {&a, &b, &c}) {
    SCOPED_TRACE(site->name);
    EXPECT_EQ(site->timeout_seconds, 7);
    EXPECT_EQ(site->layout.page_encoding, TextEncoding::kGbk);
  }
  EXPECT_EQ(a.layout.keyword_encoding, TextEncoding::kGbk);
  EXPECT_EQ(b.layout.keyword_encoding, TextEncoding::kUtf8);
  EXPECT_EQ(b.layout.patterns[0], "<h2>(.*?)</h2>");
  EXPECT_EQ(c.layout.patterns[0], "<h3>(.*?)</h3>");
  EXPECT_EQ(c.layout.path, "/s?q={keyword}&p={page}");
  EXPECT_EQ(a.proxy.kind, ProxySetting::Kind::kDirect);
  EXPECT_EQ(c.proxy.kind, ProxySetting::Kind::kNamed);
  EXPECT_EQ(a.layout.patterns[1], *kFields[1].pattern);
}

TEST(SiteSettings, OneSiteIsNamedAfterItsHostAndMayUseTheEncodingsToo) {
  const SiteSettings plain = parse_site_settings("[site]\naddress=h.example:81\n");
  ASSERT_EQ(plain.search.sites.size(), 1u);
  EXPECT_EQ(first_site(plain).name, "h.example");
  EXPECT_EQ(first_site(plain).layout.keyword_encoding, TextEncoding::kGbk);
  EXPECT_EQ(first_site(plain).layout.page_encoding, TextEncoding::kUtf8);
  const SiteSettings none = parse_site_settings("");
  EXPECT_EQ(first_site(none).name, built_in_site().addresses[0].host);
  const SiteSettings utf8 = parse_site_settings("[page]\nkeyword_encoding=utf8\npage_encoding=GB2312\n");
  EXPECT_EQ(first_site(utf8).layout.keyword_encoding, TextEncoding::kUtf8);
  EXPECT_EQ(first_site(utf8).layout.page_encoding, TextEncoding::kGbk);
}

TEST(SiteSettings, SectionsOfSitesThatCannotBeUsedAreTold) {
  const struct {
    std::string file;
    std::vector<Text> sites;
    Text problems;
  } cases[] = {
      {u8"[site]\naddress=a\n[site:乙站]\naddress=b\n[site:乙站]\naddress=c\n", {"a", "乙站"},
       "第 5 行：[site:乙站] 写了两次（第 3 行和第 5 行），后一节没有用上"},
      {"[site]\naddress=a\n[site: ]\naddress=b\n", {"a"}, "第 3 行：“[site: ]”中没有网站的名字，这一节没有用上"},
      {u8"[site]\naddress=a\n[site:乙站]\naddress=b/x\n", {"a"},
       "第 4 行：地址“b/x”只能是主机名和可选的端口，不能带路径"},
      {u8"[site]\naddress=a\n[site:乙站]\naddress=b\nname=丙\n", {"a", "乙站"},
       "第 5 行：name 只能写在 [site] 中（[site:乙站] 的名字就是网站名）"},
      {u8"[site]\naddress=a\n[site:乙站]\naddress=b\ntimeout=0\n", {"a", "乙站"},
       "第 5 行：timeout 的值“0”不是 1 到 600 之间的秒数"},
      {u8"[site]\naddress=a\n[site:乙站]\naddress=b\ntimeout=5\ntimeout=6\n", {"a", "乙站"},
       "第 6 行：[site:乙站] 中 timeout 写了两次（第 5 行和第 6 行）"},
      // a site's name is one site's, whichever case its ASCII letters take
      {u8"[site]\nname=甲\naddress=a\n[site:甲]\naddress=b\n", {"甲"},
       "第 4 行：[site:甲] 与 [site] 的网站同名（第 2 行的 name），这一节没有用上"},
      {u8"[site]\naddress=A.example\n[site:a.EXAMPLE]\naddress=b\n", {"A.example"},
       "第 3 行：[site:a.EXAMPLE] 与 [site] 的网站同名（它的主机名），这一节没有用上"},
      {u8"[site]\naddress=a\n[site:Yi]\naddress=b\n[site:yI]\naddress=c\n", {"a", "Yi"},
       "第 5 行：[site:yI] 写了两次（第 3 行和第 5 行），后一节没有用上"},
      // without an address of its own a site would ask the first one's
      {u8"[site]\naddress=a\n[site:乙站]\ntimeout=5\n[site:丙站]\naddress=c\n", {"a", "丙站"},
       "第 3 行：[site:乙站] 中没有写 address，这一节没有用上"},
      {u8"[site]\naddress=a\n[site:乙站]\naddress=b\ntrackers=udp://t:1\n", {"a", "乙站"},
       "第 5 行：trackers 只能写在 [magnet] 中"},
      {"[page]\nkeyword_encoding=big5\n", {built_in_site().name}, "第 2 行：keyword_encoding 的值“big5”只能是 gbk 或 utf-8"},
      {"[page]\npage_encoding=\n", {built_in_site().name}, "第 2 行：page_encoding 的值“”只能是 utf-8 或 gbk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const SiteSettings settings = parse_site_settings(c.file);
    std::vector<Text> names;
    for (const Site& site : settings.search.sites) names.push_back(site.name);
    EXPECT_EQ(names, c.sites);
    EXPECT_EQ(problems_of(settings), c.problems);
  }
}

// A further site whose proxy is written wrongly sends nothing, as the first
// site would; the others go on. A further site left out is said so.
TEST(SiteSettings, AFurtherSitesProblemsStayItsOwn) {
  const SiteSettings settings =
      parse_site_settings(u8"[site]\naddress=a\n[site:乙站]\naddress=b\nproxy=nonsense\n[site:丙站]\naddress=c:0\n");
  ASSERT_EQ(settings.search.sites.size(), 2u);
  EXPECT_EQ(settings.search.sites[0].proxy.kind, ProxySetting::Kind::kDirect);
  EXPECT_EQ(settings.search.sites[1].proxy.kind, ProxySetting::Kind::kUnusable);
  const Text message = site_settings_message("D:\\q\\quenlit.ini", settings.problems, "http://h");
  EXPECT_NE(message.find("这次不搜索网站“丙站”。"), Text::npos) << message;
  EXPECT_EQ(message.find("这次将使用默认的搜索网站"), Text::npos) << message;
}

// A further site's value that cannot be used takes the first site's, and the
// message says so rather than naming the built-in default.
TEST(SiteSettings, AFurtherSitesBadValueTakesTheFirstSitesValue) {
  const SiteSettings settings = parse_site_settings(
      u8"[site]\naddress=a\ntimeout=7\n[page]\ntitle=<b>(.+?)</b>\n"
      u8"[site:乙站]\naddress=b\ntimeout=0\ntitle=(\n");
  ASSERT_EQ(settings.search.sites.size(), 2u);
  EXPECT_EQ(settings.search.sites[1].timeout_seconds, 7);
  EXPECT_EQ(settings.search.sites[1].layout.patterns[0], "<b>(.+?)</b>");
  const Text message = site_settings_message("quenlit.ini", settings.problems, "http://h");
  EXPECT_NE(message.find("\r\n\r\n这次沿用 [site] 中的值：乙站 的 timeout，乙站 的 title。"), Text::npos) << message;
  EXPECT_EQ(message.find("这次使用默认值"), Text::npos) << message;
}

// [magnet] trackers= lists the trackers of a full magnet link; each one that
// is not udp://, http:// or https:// with a host is told with its line and
// left out, the rest kept in order.
TEST(SiteSettings, TrackersAreCheckedOneByOne) {
  const struct {
    std::string file;
    std::vector<Text> trackers;
    Text problems;
  } cases[] = {
      {"", {}, ""},
      {"[magnet]\ntrackers=udp://tracker.example:1337/announce  HTTPS://t2.example/a?x=1\n",
       {"udp://tracker.example:1337/announce", "HTTPS://t2.example/a?x=1"}, ""},
      {"[Magnet] ; 磁力链接\n trackers = http://[::1]:6969/announce \n", {"http://[::1]:6969/announce"}, ""},
      {"[magnet]\ntrackers=ftp://t/a udp://t:1 wss://t/ http:// udp://:80 x udp://u@t/ http://t:0/\n",
       {"udp://t:1"},
       "第 2 行：tracker “ftp://t/a”、“wss://t/”、“http://”、“udp://:80”、“x”、“udp://u@t/”、“http://t:0/”不能用"
       "（要以 udp://、http:// 或 https:// 开头，带主机名，不超过 200 个字节）"},
      {"[magnet]\ntrackers=http://t/" + std::string(200, 'a') + " udp://t:2\n", {"udp://t:2"},
       "第 2 行：tracker “http://t/" + std::string(51, 'a') + "……”不能用"
       "（要以 udp://、http:// 或 https:// 开头，带主机名，不超过 200 个字节）"},
      {"[site]\ntrackers=udp://t:1\n", {}, ""},  // another section's key of that name is not read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const SiteSettings settings = parse_site_settings(c.file);
    EXPECT_EQ(settings.search.trackers, c.trackers);
    EXPECT_EQ(problems_of(settings), c.problems);
  }
  std::string many = "[magnet]\ntrackers=";
  for (int i = 0; i < 43; ++i) many += "udp://t" + std::to_string(i) + ":1 ";
  const SiteSettings settings = parse_site_settings(many);
  ASSERT_EQ(settings.search.trackers.size(), 40u);
  EXPECT_EQ(settings.search.trackers.back(), "udp://t39:1");
  EXPECT_EQ(problems_of(settings), "第 2 行：tracker 最多 40 个，后面的 3 个没有用上");
  EXPECT_NE(site_settings_message("quenlit.ini", settings.problems, "http://h")
                .find("\r\n\r\n写对了的 tracker 照常放进磁力链接，其余的没有用上。"),
            Text::npos);
}

TEST(SiteSettings, DetailPathAndHistoryKeep) {
  const struct {
    std::string file;
    Text detail;
    int keep;
    Text problems;
  } cases[] = {
      {"", "/{hash}.html", 50, ""},
      {"[page]\ndetail=/t/{hash}?from=q#c\n[history]\nkeep=0\n", "/t/{hash}?from=q#c", 0, ""},
      {"[page]\ndetail=\n[history]\nkeep=1000\n", "", 1000, ""},
      {"[page]\ndetail=t/{hash}\n", "/{hash}.html", 50, "第 2 行：detail 的值“t/{hash}”不能用：路径要以“/”开头"},
      {"[page]\ndetail=/t/\n", "/{hash}.html", 50, "第 2 行：detail 的值“/t/”不能用：路径中要有一个 {hash}，现在没有"},
      {"[page]\ndetail=/{hash}/{hash}\n", "/{hash}.html", 50,
       "第 2 行：detail 的值“/{hash}/{hash}”不能用：路径中要有一个 {hash}，现在有 2 个"},
      {"[page]\ndetail=/{id}/{hash}\n", "/{hash}.html", 50,
       "第 2 行：detail 的值“/{id}/{hash}”不能用：路径中的“{”只能是 {hash} 的一部分"},
      {"[page]\ndetail=/a\"b/{hash}\n", "/{hash}.html", 50,
       "第 2 行：detail 的值“/a\"b/{hash}”不能用：路径中只能有英文字母、数字和网址中的符号（不能有空格、引号、<、>、\\、^、`、|）"},
      {"[page]\ndetail=/种子/{hash}\n", "/{hash}.html", 50,
       "第 2 行：detail 的值“/种子/{hash}”不能用：路径中只能有英文字母、数字和网址中的符号（不能有空格、引号、<、>、\\、^、`、|）"},
      {"[history]\nkeep=-1\n", "/{hash}.html", 50, "第 2 行：keep 的值“-1”不是 0 到 1000 之间的数"},
      {"[history]\nkeep=1001\n", "/{hash}.html", 50, "第 2 行：keep 的值“1001”不是 0 到 1000 之间的数"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const SiteSettings settings = parse_site_settings(c.file);
    EXPECT_EQ(first_site(settings).layout.detail_path, c.detail);
    EXPECT_EQ(settings.search.history_keep, c.keep);
    EXPECT_EQ(problems_of(settings), c.problems);
  }
}

// A site in a file of its own: named after the file unless it says name=,
// its keys over the first site's (its proxy among them), left out without
// an address or with a name another site has.
TEST(SiteSettings, ASiteFileIsOneFurtherSite) {
  const SiteSettings ini = parse_site_settings(
      u8"[site]\nname=甲站\naddress=a\nproxy=127.0.0.1:7890\n[page]\npage_encoding=gbk\n[site:丙站]\naddress=c\n");
  ASSERT_TRUE(ini.problems.empty());

  const SiteFileRead own = parse_site_file(
      "乙站", u8"[site] ; 乙站的地址\naddress=b.example\ntimeout=5\n[page]\ntitle=<i>(.+?)</i>\ndetail=\n", ini);
  EXPECT_TRUE(own.problems.empty());
  ASSERT_TRUE(own.site);
  EXPECT_EQ(own.site->name, "乙站");
  EXPECT_EQ(address_text(own.site->addresses.at(0)), "http://b.example");
  EXPECT_EQ(own.site->timeout_seconds, 5);
  EXPECT_EQ(own.site->layout.patterns[0], "<i>(.+?)</i>");
  EXPECT_EQ(own.site->layout.detail_path, "");
  EXPECT_EQ(own.site->layout.page_encoding, TextEncoding::kGbk);
  EXPECT_EQ(own.site->proxy.kind, ProxySetting::Kind::kNamed);

  const SiteFileRead named = parse_site_file("b", "[site]\nname=Ding\naddress=d\n", ini);
  ASSERT_TRUE(named.site);
  EXPECT_EQ(named.site->name, "Ding");

  const struct {
    Text stem;
    std::string file;
    bool taken;
    Text problems;
    Text instead;
  } cases[] = {
      {"乙站", "[page]\ntitle=<i>(.+?)</i>\n", false, "文件中没有写 address，这个网站没有用上", "这次不搜索这个网站。"},
      {"丙站", "[site]\naddress=c2\n", false, "网站名“丙站”已经有别的网站用了，这个网站没有用上", "这次不搜索这个网站。"},
      {"x", u8"[site]\nname=甲站\naddress=x\n", false, "第 2 行：网站名“甲站”已经有别的网站用了，这个网站没有用上",
       "这次不搜索这个网站。"},
      {"x", "[site]\naddress=x/y\n", false, "第 2 行：地址“x/y”只能是主机名和可选的端口，不能带路径", "这次不搜索这个网站。"},
      {"x", std::string("\xFF\xFE", 2) + "x", false,
       "文件存为 UTF-16 LE（Unicode）编码，但字节数是奇数（3 字节），文件不完整，这个网站没有用上", "这次不搜索这个网站。"},
      {"x", "[site]\naddress=x\ntimeout=0\n", true, "第 3 行：timeout 的值“0”不是 1 到 600 之间的秒数",
       "没有用上的设置沿用 quenlit.ini 中第一个网站的值。"},
      {"x", "[site]\naddress=x\nproxy=nonsense\n", true,
       "第 3 行：代理“nonsense”没有写端口（例如 127.0.0.1:7890）",
       "代理设置有误：改好这个文件之前，这个网站的搜索不发出（不会改为直接连接）。"},
      {"x", "[site]\naddress=x\n[magnet]\nproxy=direct\n", true,
       "第 4 行：proxy 没有用上（要写在 [site] 或 [site:名字] 之下）",
       "代理设置有误：改好这个文件之前，这个网站的搜索不发出（不会改为直接连接）。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const SiteFileRead read = parse_site_file(c.stem, c.file, ini);
    EXPECT_EQ(read.site.has_value(), c.taken);
    Text problems;
    for (const SettingsProblem& problem : read.problems) {
      problems += (problems.empty() ? "" : "\n") + settings_problem_text(problem);
    }
    EXPECT_EQ(problems, c.problems);
    const Text message = site_file_message("C:\\q\\sites\\x.ini", read);
    EXPECT_EQ(message.rfind("网站文件 C:\\q\\sites\\x.ini 有误：\r\n", 0), 0u) << message;
    EXPECT_EQ(message.substr(message.size() - c.instead.size()), c.instead) << message;
    if (read.site && c.file.find("proxy") != std::string::npos) {
      EXPECT_EQ(read.site->proxy.kind, ProxySetting::Kind::kUnusable);
    }
  }
  // A proxy quenlit.ini asks for where no site takes it holds for the
  // sites of their own files too, whatever they say.
  const SiteSettings untaken = parse_site_settings("[page]\nproxy=127.0.0.1:7890\n");
  const SiteFileRead direct = parse_site_file("x", "[site]\naddress=x\nproxy=direct\n", untaken);
  ASSERT_TRUE(direct.site);
  EXPECT_EQ(direct.site->proxy.kind, ProxySetting::Kind::kUnusable);
}

}  // namespace
