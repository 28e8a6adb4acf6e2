// A program that has no search site to ask: built without a site of its own
// and started with none in its settings.
#include "search/settings/no_site.h"

#include <gtest/gtest.h>

#include <string>

#include "search/settings/site_settings.h"

namespace {

// Whether this build names no site of its own (CMake's QUENLIT_SEARCH_HOST
// left at its placeholder).
const bool kBuildNamesNoSite = std::string(QUENLIT_SEARCH_HOST) == "search.example.invalid";

TEST(NoSite, OnlyTheBuildsPlaceholderWithNoSiteGivenIsNoSite) {
  EXPECT_EQ(no_search_site_set(parse_site_settings("").search), kBuildNamesNoSite);
  EXPECT_EQ(no_search_site_set(parse_site_settings("[site]\nname=x\ntimeout=5\n[download]\nclient=aria2\n").search),
            kBuildNamesNoSite);
  // An address that cannot be read leaves the built-in site.
  EXPECT_EQ(no_search_site_set(parse_site_settings("[site]\naddress=ftp://x\n").search), kBuildNamesNoSite);
  EXPECT_TRUE(no_search_site_set(single_site_settings(SiteAddress{false, "search.example.invalid", 80})));

  EXPECT_FALSE(no_search_site_set(parse_site_settings("[site]\naddress=example.org\n").search));
  EXPECT_FALSE(no_search_site_set(single_site_settings(SiteAddress{false, "127.0.0.1", 8765})));
  // A further site, from a section or a file of its own, is a site.
  EXPECT_FALSE(no_search_site_set(parse_site_settings("[site:乙]\naddress=b.example.org\n").search));
  SiteSettings with_file = parse_site_settings("");
  const SiteFileRead file = parse_site_file("乙", "[site]\naddress=b.example.org\n", with_file);
  ASSERT_TRUE(file.site);
  with_file.search.sites.push_back(*file.site);
  EXPECT_FALSE(no_search_site_set(with_file.search));
  // A file that could not be read tells its own failure.
  EXPECT_FALSE(no_search_site_set(unreadable_site_settings("无法读取").search));
}

TEST(NoSite, TheMessageSaysWhereASiteIsSet) {
  const Text message = no_site_message("C:\\quenlit\\quenlit.ini");
  for (const char* part : {"尚未设置搜索网站", "C:\\quenlit\\quenlit.ini", "[site]\r\naddress=", "quenlit.ini.example"}) {
    EXPECT_NE(message.find(part), Text::npos) << part;
  }
}

}  // namespace
