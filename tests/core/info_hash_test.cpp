/*
 * Checks that a hash is accepted only as exactly 40 hexadecimal digits or exactly 32 base32
 * characters (A–Z and 2–7), in either case. Anything else is refused: a wrong length, a stray
 * quote, space, escape or path character, multibyte text, or a zero byte. A second test fixes the
 * exact magnet link made from each accepted form.
 */
#include "search/page/info_hash.h"

#include <gtest/gtest.h>

#include "search/page/magnet_link.h"

namespace {

TEST(InfoHash, OnlyFortyHexDigitsOrThirtyTwoBase32CharactersAreAnInfoHash) {
  // Many refused cases have the accepted byte count (40 or 32) but one character outside the
  // alphabet, so length alone must not pass them.
  const struct {
    const char* hash;
    bool accepted;
  } cases[] = {
      {"0123456789abcdef0123456789abcdef01234567", true},
      {"0123456789ABCDEF0123456789ABCDEF01234567", true},
      {"0123456789AbCdEf0123456789aBcDeF01234567", true},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", true},
      {"abcdefghijklmnopqrstuvwxyz234567", true},
      {"", false},
      {"0123456789abcdef0123456789abcdef0123456", false},    // 39 digits
      {"0123456789abcdef0123456789abcdef012345678", false},  // 41 digits
      {"0123456789abcdef0123456789abcdef0123456g", false},   // not hexadecimal
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ23456", false},            // 31 base32 characters
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ2345678", false},          // 33
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ234561", false},           // 1 is not base32
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ234508", false},           // nor 0 and 8
      {"0123456789abcdef0123456789abcdef01234567\" --evil \"x", false},
      {"0123456789abcdef0123456789abcdef0123456\"", false},  // a quote in the 40th place
      {"0123456789abcdef 123456789abcdef01234567", false},   // a space
      {"0123456789abcdef0123456789abcdef0123&tr=", false},
      {"0123456789abcdef0123456789abcdef01234%22", false},
      {"..\\..\\Windows\\System32\\cmd.exe /c calc12", false},  // a path and an argument, 40 bytes
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ23/567", false},
      {"磁力磁力磁力磁力磁力磁力磁力磁力磁力磁力", false},  // 40 bytes, 20 characters
      {"0123456789abcdef0123456789abcdef0123456\xA3", false},
      {"0123456789abcdef0123456789abcdef0123456\n", false},
  };
  for (const auto& c : cases) {
    // Names the hash in any failure, since one loop runs every case.
    SCOPED_TRACE(c.hash);
    EXPECT_EQ(is_info_hash(c.hash), c.accepted);
  }
  // The explicit length counts the trailing zero byte as the 40th. Built from a plain pointer, the
  // text would stop at the zero and be refused for its length instead.
  EXPECT_FALSE(is_info_hash(Text("0123456789abcdef0123456789abcdef0123456\0", 40)));
}

TEST(InfoHash, ASoundHashMakesTheSameMagnetLinkAsEver) {
  // The expected links are fixed literals, so any change to magnet_link's format fails here. The
  // hash goes in as given: its case is kept, and base32 is not turned into hex.
  EXPECT_EQ(magnet_link("0123456789abcdef0123456789abcdef01234567"),
            "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&xl");
  EXPECT_EQ(magnet_link("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"), "magnet:?xt=urn:btih:ABCDEFGHIJKLMNOPQRSTUVWXYZ234567&xl");
}

}  // namespace
