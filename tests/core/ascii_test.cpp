// The list and trim helpers that the settings and HTTP readers share.
#include "text/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Pieces are empty between two separators and never after a last one, so a
// reader that skips empty pieces (a settings list) and one that refuses them
// (an HTTP list: "10,,10") each see what they expect.
TEST(Ascii, SplitGivesThePiecesBetweenSeparatorsAsTheyStand) {
  const struct {
    std::string_view list;
    std::string_view separators;
    std::vector<std::string_view> pieces;
  } cases[] = {
      {"", " \t", {}},
      {"a", " \t", {"a"}},
      {"a b\tc", " \t", {"a", "b", "c"}},
      {"a  b", " \t", {"a", "", "b"}},
      {" a", " \t", {"", "a"}},
      {"a ", " \t", {"a"}},
      {"gzip, chunked", ",", {"gzip", " chunked"}},
      {"10,,10,", ",", {"10", "", "10"}},
      {"\xC4\xE3 \xBA\xC3", " ", {"\xC4\xE3", "\xBA\xC3"}},  // 你 好 in code page 936
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split_ascii(c.list, c.separators), c.pieces) << c.list;
  }
}

TEST(Ascii, TrimTakesOffWhatItIsToldOnEachSide) {
  EXPECT_EQ(trim_ascii(" \tvalue \t"), "value");
  EXPECT_EQ(trim_ascii(" \t "), "");
  EXPECT_EQ(trim_ascii("\r value \r", " \t", " \t\r"), "\r value");
  EXPECT_EQ(trim_ascii_blanks("  a b  "), "a b");
  EXPECT_TRUE(equal_ignoring_ascii_case("Content-Length", "content-LENGTH"));
  EXPECT_FALSE(equal_ignoring_ascii_case("Content-Length", "Content-Lengths"));
}

}  // namespace
