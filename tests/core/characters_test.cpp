/*
 * Checks next_char, which returns the index just past the character at a byte: one step for ASCII,
 * two for any byte from 0x80 up whatever follows, and one for a lead byte that is the text's last.
 */
#include "text/characters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string b(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Characters, StepOverBothBytesOfADoubleByteCharacter) {
  const struct {
    const char* name;
    std::string text;
    size_t at;
    size_t next;
  } cases[] = {
      {"ascii", "ab", 0, 1},
      {"double byte", b({0xD6, 0xD0, 'a'}), 0, 2},
      {"a trail byte that is '['", b({0x81, '[', ']'}), 0, 2},
      {"0x80 counts as a lead byte", b({0x80, ']'}), 0, 2},
      {"0xFF counts as a lead byte", b({0xFF, 'a'}), 0, 2},
      {"a lead byte at the end stands alone", b({'a', 0xD6}), 1, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(next_char(c.text, c.at), c.next) << c.name;
}

}  // namespace
