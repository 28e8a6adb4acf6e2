#include "search/page/page_decoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text/code_page.h"

namespace {

std::string b(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

struct DecodeCase {
  std::string input;
  std::string plain;      // escapes undone only
  std::string converted;  // and then UTF-8 read into code page 936
};

TEST(PageDecoding, EscapesAndConversionTable) {
  const std::vector<DecodeCase> cases = {
      {"", "", ""},
      {"%E7%A3%81", b({0xE7, 0xA3, 0x81}), b({0xB4, 0xC5})},
      {"%e7%a3%81", b({0xE7, 0xA3, 0x81}), b({0xB4, 0xC5})},
      {b({0xE7, 0xA3, 0x81}), b({0xE7, 0xA3, 0x81}), b({0xB4, 0xC5})},
      {"a+b%20c", "a+b c", "a+b c"},
      {"%41%4a", "AJ", "AJ"},
      {"x%00y", "xy", "xy"},
      {"abc%", "abc", "abc"},
      {"abc%4", "abc\x40", "abc\x40"},
      {"%zz", b({0xDE}), "?"},
      {"%2z", b({0x1E}), b({0x1E})},
      {"%z2", b({0xE2}), "?"},
      {"%G", b({0xE0}), "?"},
      {"%%41", b({0xE4, '1'}), "?1"},
      {"%D6%D0A", b({0xD6, 0xD0, 0x41}), "??A"},
      {"a%-0b", b({'a', 0xE0, 'b'}), "a?b"},
      {"a%0", "a", "a"},  // the place past the end counts 0: a zero byte, dropped
      {"%", "", ""},
      {"%%", b({0xE0}), "?"},
      {"%%%", b({0xDE}), "?"},
      {"x%ff%FEy", b({'x', 0xFF, 0xFE, 'y'}), "x??y"},
      {"%E2%82%AC euro", b({0xE2, 0x82, 0xAC, ' ', 'e', 'u', 'r', 'o'}), b({0x80, ' ', 'e', 'u', 'r', 'o'})},
      {u8"磁力：<span>1.5 GB</span>", u8"磁力：<span>1.5 GB</span>", "磁力：<span>1.5 GB</span>"},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(decode_page_text(c.input), c.plain) << '"' << c.input << '"';
    EXPECT_EQ(decode_page_text(c.input, false), c.plain) << '"' << c.input << '"';
    EXPECT_EQ(decode_page_text(c.input, true), c.converted) << '"' << c.input << '"';
  }
}

TEST(PageDecoding, AsciiPageComesBackUnchanged) {
  std::string page;
  for (int i = 0; i < 2000; ++i) page += "<dt>line " + std::to_string(i) + " a+b=c \"quoted\"\n";
  EXPECT_EQ(decode_page_text(page, true), page);
}

// A text ends at its first zero byte, and no result ever holds one.
TEST(PageDecoding, TextEndsAtItsFirstZeroByte) {
  EXPECT_EQ(decode_page_text(std::string("ab\0%41", 6), true), "ab");
}

// Long pages are decoded and converted piece by piece: a character (or an
// invalid sequence) cut by a piece's end must come out as from the whole.
TEST(PageDecoding, LongPageConvertsAsAWhole) {
  const std::vector<std::string> fillers = {u8"中", u8"€", "\xF0\x9F\x98\x80", "\xE4\xB8", "\xC3", "\xFF", "%E4%B8%AD", "%E4"};
  for (size_t shift = 0; shift < 8; ++shift) {
    std::string page(shift, 'x');
    for (size_t i = 0; page.size() < 200 * 1024; ++i) page += fillers[(i * 7 + shift) % fillers.size()] + (i % 5 ? "" : "a");
    std::string unescaped;
    for (size_t i = 0; i < page.size(); ++i) {
      if (page[i] == '%') {
        unescaped += static_cast<char>(std::stoi(page.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        unescaped += page[i];
      }
    }
    // The whole text at once, through the code-page layer alone.
    const std::string whole =
        *utf16_to_multibyte(kCodePageGbk, *multibyte_to_utf16(kCodePageUtf8, unescaped));
    EXPECT_EQ(decode_page_text(page, true), whole) << shift;
  }
}

// A page handed over is decoded over its own bytes: the result is the same
// buffer, so a page is never held twice.
TEST(PageDecoding, APageHandedOverIsDecodedInItsOwnBytes) {
  std::string page;
  for (int i = 0; i < 20000; ++i) page += u8"<b>纪录片%20" + std::to_string(i) + u8"€</b>\n";
  const std::string expected = decode_page_text(page, true);
  for (const bool convert : {true, false}) {
    std::string handed = page;
    const char* bytes = handed.data();
    const Text decoded = decode_page_text(std::move(handed), convert);
    EXPECT_EQ(decoded.data(), bytes) << convert;
    if (convert) {
      EXPECT_EQ(decoded, expected);
    }
  }
}

// A page that decodes to much less than its bytes (escapes, three bytes a
// character) gives back what it no longer needs; one that shrinks a little
// keeps its buffer rather than being copied.
TEST(PageDecoding, ABufferMuchLargerThanTheDecodedPageIsGivenBack) {
  const struct {
    const char* name;
    std::string piece;
    bool convert;
    std::string decoded_piece;
  } cases[] = {
      {"escaped ASCII", "%41", false, "A"},
      {"escaped UTF-8", "%E7%BA%AA", true, "\xBC\xCD"},  // 纪
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string page;
    for (int i = 0; i < 200000; ++i) page += c.piece;
    const Text decoded = decode_page_text(std::move(page), c.convert);
    ASSERT_EQ(decoded.size(), 200000 * c.decoded_piece.size());
    EXPECT_EQ(decoded.substr(0, c.decoded_piece.size()), c.decoded_piece);
    EXPECT_LT(decoded.capacity(), 2 * decoded.size());
  }
}

// The digit-table rule written out plainly, one place at a time.
std::string unescape_by_the_rule(const std::string& text) {
  const std::string page(text.c_str());  // up to the first zero byte
  const auto digit = [&](size_t j) -> int {
    if (j >= page.size()) return 0;
    const char* digits = "0123456789ABCDEF";
    const char* found = std::strchr(digits, std::toupper(static_cast<unsigned char>(page[j])));
    return found != nullptr && *found != '\0' ? static_cast<int>(found - digits) : -2;
  };
  std::string out;
  for (size_t i = 0; i < page.size();) {
    if (page[i] != '%') {
      out += page[i++];
      continue;
    }
    const char byte = static_cast<char>((16 * digit(i + 1) + digit(i + 2)) & 0xFF);
    if (byte != '\0') out += byte;
    i += 3;
  }
  return out;
}

std::string whole_to_gbk(const std::string& utf8) {
  return *utf16_to_multibyte(kCodePageGbk, *multibyte_to_utf16(kCodePageUtf8, utf8));
}

// The page is decoded and converted a piece at a time: cut at any place, into
// pieces of any length, it must come out as the whole text converted at once.
TEST(PageDecoding, EveryCutBetweenPiecesGivesTheWhole) {
  const std::vector<std::string> texts = {
      "%E7%A3%81%E5%8A%9B",                                       // escapes of one character across the cut
      b({0xE7, 0xA3, 0x81, 0xE5, 0x8A, 0x9B, 'a', 'b', 'c', 'd'}),  // raw characters
      "%F0%9F%98%80 x \xF0\x9F\x98\x80.",                          // beyond the BMP: two UTF-16 halves
      b({'a', 0xE4, '1', 0xE4, '1', 0xE4, 0xB8, 'b', 0xC3}),      // cut short by ASCII, and by the end
      b({0xE4, 0xB8, 0xE4, 0xB8, 0xE4, 0xB8, 0xAD}),              // cut short by the next start
      b({0x80, 0xBF, 0xC0, 0xAF, 0xC1, 0xF5, 0xFF, 0xFE, 'z'}),    // bytes that start nothing valid
      b({0xED, 0xA0, 0x80, 0xED, 0xBF, 0xBF, 'q'}),               // surrogates written as UTF-8
      b({0xED, 0x95, 0x9C, 0xE2, 0x82, 0xAC, 0xC2, 0xA0}),        // hangul (not in 936), euro, no-break space
      "%%41%4%zz%e4%B8%aD%0%",                                    // malformed escapes, one at the very end
      std::string("ab%E4%B8\0%AD", 12),                           // the text ends at its zero byte
  };
  for (const std::string& text : texts) {
    const std::string expected = whole_to_gbk(unescape_by_the_rule(text));
    EXPECT_EQ(decode_page_text(text, true), expected) << text;
    for (size_t piece = 1; piece <= text.size() + 1; ++piece) {
      EXPECT_EQ(decode_page_text_in_pieces(text, true, piece), expected) << text << " in pieces of " << piece;
    }
  }
}

// Random texts made of the parts that matter (ASCII, escapes good and bad,
// whole and broken UTF-8, the odd zero byte), cut into random pieces.
TEST(PageDecoding, RandomTextsInRandomPiecesDecodeAsAWhole) {
  const std::vector<std::string> parts = {
      "a", "<p class=\"x\">", " ", "%", "%4", "%41", "%e7%a3%81", "%E4", "%zz", "%-", "%0", "%00", "+",
      u8"磁", u8"€", u8"가", "\xF0\x9F\x98\x80", "\xE4\xB8", "\xE4", "\xC3", "\x80", "\xBF", "\xC0",
      "\xF5", "\xFF", "\xED\xA0\x80", "%C3%A9", std::string(1, '\0'),
  };
  std::mt19937 random(19);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const size_t length = std::uniform_int_distribution<size_t>(0, 60)(random);
    for (size_t i = 0; i < length; ++i) {
      const std::string& part = parts[std::uniform_int_distribution<size_t>(0, parts.size() - 1)(random)];
      // A zero byte now and then, not in every other text.
      if (part[0] == '\0' && random() % 4 != 0) continue;
      text += part;
    }
    const std::string plain = unescape_by_the_rule(text);
    const std::string expected = whole_to_gbk(plain);
    const size_t piece = std::uniform_int_distribution<size_t>(1, 24)(random);
    ASSERT_EQ(decode_page_text(text), plain) << round;
    ASSERT_EQ(decode_page_text(text, true), expected) << round;
    ASSERT_EQ(decode_page_text_in_pieces(text, true, piece), expected) << round << " in pieces of " << piece;
  }
}

}  // namespace
