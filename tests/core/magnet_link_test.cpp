// A hit's full magnet link and the address of its own page: exact literal
// links (narrow literals are code page 936 here, as the program's texts are).
#include "search/page/magnet_link.h"

#include <gtest/gtest.h>

#include <string>

#include "search/page/hit_page.h"

namespace {

const Text kHash = "0123456789abcdef0123456789abcdef01234567";
const Text kLinkStart = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&xl";

Text repeated(const Text& piece, int times) {
  Text text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(FullMagnetLink, IsTheShortLinkThenTheEscapedTitleThenEachTrackerInOrder) {
  const std::vector<Text> two = {"udp://tracker.example.org:1337/announce", "https://t.example.com/announce?k=1&x=2"};
  const struct {
    Text title;
    std::vector<Text> trackers;
    Text link;
  } cases[] = {
      {"Big Buck Bunny", two,
       kLinkStart + "&dn=Big%20Buck%20Bunny&tr=udp%3A%2F%2Ftracker.example.org%3A1337%2Fannounce"
                    "&tr=https%3A%2F%2Ft.example.com%2Fannounce%3Fk%3D1%26x%3D2"},
      // Code page 936 in, UTF-8 out.
      {"纪录片 第1集", {}, kLinkStart + "&dn=%E7%BA%AA%E5%BD%95%E7%89%87%20%E7%AC%AC1%E9%9B%86"},
      {"「高清」", {"http://t.example.net/a"},
       kLinkStart + "&dn=%E3%80%8C%E9%AB%98%E6%B8%85%E3%80%8D&tr=http%3A%2F%2Ft.example.net%2Fa"},
      // Whatever a hostile page puts in a title changes only the dn value.
      {"a\"b&c%d e\r\nf+g=h#i?j~k-l.m_n/o", {},
       kLinkStart + "&dn=a%22b%26c%25d%20e%0D%0Af%2Bg%3Dh%23i%3Fj~k-l.m_n%2Fo"},
      {"x&tr=udp://evil:1/&xt=urn:btih:" + Text(40, 'f'), {},
       kLinkStart + "&dn=x%26tr%3Dudp%3A%2F%2Fevil%3A1%2F%26xt%3Durn%3Abtih%3A" + Text(40, 'f')},
      {"", {}, kLinkStart + "&dn="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(full_magnet_link(kHash, c.title, c.trackers), std::optional<Text>(c.link));
  }
  EXPECT_EQ(full_magnet_link("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", "t", {}),
            std::optional<Text>("magnet:?xt=urn:btih:ABCDEFGHIJKLMNOPQRSTUVWXYZ234567&xl&dn=t"));
}

TEST(FullMagnetLink, TheTitleIsCutAtTwoHundredCharactersWhereOneEnds) {
  const Text ci = "%E7%A3%81";  // 磁
  const struct {
    const char* what;
    Text title;
    Text dn;
  } cases[] = {
      {"200 ASCII of 300", Text(300, 'a'), Text(200, 'a')},
      {"exactly 200", Text(200, 'a'), Text(200, 'a')},
      {"200 Chinese of 250", repeated("磁", 250), repeated(ci, 200)},
      {"199 ASCII and two Chinese", Text(199, 'a') + "磁力", Text(199, 'a') + ci},
      // seven characters a piece: 28 pieces and four characters
      {"thousands", repeated("磁 \"&%\r\n", 5000), repeated(ci + "%20%22%26%25%0D%0A", 28) + ci + "%20%22%26"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(full_magnet_link(kHash, c.title, {}), std::optional<Text>(kLinkStart + "&dn=" + c.dn));
  }
  // A title cut after a lead byte with nothing behind it still makes a link
  // of escapes alone.
  const std::optional<Text> cut = full_magnet_link(kHash, Text(199, 'a') + "\xB4", {});
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~%&=:?"),
            Text::npos);
}

TEST(FullMagnetLink, AHashCellThatIsNoInfoHashMakesNoLink) {
  for (const Text& hash : {Text(), Text("0123456789abcdef0123456789abcdef01234567\" --evil \"x"),
                           Text("0123456789abcdef0123456789abcdef0123&tr="), Text("磁力磁力磁力磁力磁力磁力磁力磁力磁力磁力")}) {
    SCOPED_TRACE(hash);
    EXPECT_EQ(full_magnet_link(hash, "title", {"udp://t.example.org:1/"}), std::nullopt);
  }
}

TEST(HitPageAddress, IsTheSitesAddressThenTheDetailPathWithTheHash) {
  const SiteAddress plain{false, "example.org", 80};
  const struct {
    SiteAddress site;
    Text path;
    Text hash;
    std::optional<Text> address;
  } cases[] = {
      {plain, "/{hash}.html", kHash, Text("http://example.org/" + kHash + ".html")},
      {SiteAddress{false, "127.0.0.1", 8080}, "/{hash}.html", kHash, Text("http://127.0.0.1:8080/" + kHash + ".html")},
      {SiteAddress{true, "::1", 8443}, "/t/{hash}?from=list#top", "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567",
       Text("https://[::1]:8443/t/ABCDEFGHIJKLMNOPQRSTUVWXYZ234567?from=list#top")},
      {plain, "/a/{hash}/{hash}", kHash, Text("http://example.org/a/" + kHash + "/" + kHash)},
      // Bytes a browser would escape, and Chinese as its UTF-8.
      {plain, "/种子 \"{hash}\"<|>", kHash,
       Text("http://example.org/%E7%A7%8D%E5%AD%90%20%22" + kHash + "%22%3C%7C%3E")},
      // No page to open, or no path from the site's root.
      {plain, "", kHash, std::nullopt},
      {plain, "@evil.example/{hash}", kHash, std::nullopt},
      {plain, ".evil.example/{hash}", kHash, std::nullopt},
      {plain, "{hash}.html", kHash, std::nullopt},
      // Only a checked hash.
      {plain, "/{hash}.html", "", std::nullopt},
      {plain, "/{hash}.html", kHash + "\" --evil", std::nullopt},
      {plain, "/{hash}.html", "../../../../etc/passwd/0123456789abcdef012", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + c.hash);
    EXPECT_EQ(hit_page_address(c.site, c.path, c.hash), c.address);
  }
}

}  // namespace
