// The engine reading code page 936 in place: it must find what it finds in
// the text's UTF-16 form, at the same characters, however the double-byte
// characters' second bytes look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex/regex_engine.h"
#include "tests/core/regex_flags.h"
#include "text/code_page.h"

namespace {

std::shared_ptr<const CompiledRegex> compiled(const Text& pattern, const std::string& flags) {
  return CompiledRegex::compile(gbk_to_utf16(pattern), options_of(flags));
}

// The matches' texts (whole match, then each group or "-"), read in place.
std::vector<Text> match_texts(const Text& pattern, const Text& text, const std::string& flags) {
  std::vector<Text> out;
  const auto re = compiled(pattern, flags);
  if (!re) return {"<invalid>"};
  for (const RegexMatch& m : re->execute(GbkSubject(text))) {
    for (int g = 0; g <= re->group_count(); ++g) {
      out.push_back(m.group_matched(g) ? text.substr(m.slots[2 * g], m.slots[2 * g + 1] - m.slots[2 * g]) : "-");
    }
  }
  return out;
}

// Double-byte characters whose second byte is an ASCII letter, '\', '[', ']'
// or '~' (丂 and its neighbours in the GBK extension), next to Chinese,
// full-width and Greek letters, line breaks and markup.
const Text kPages[] = {
    "<b>纪录片\x81\x61" "a<</b>\n丂\x81\x5c[x]\n<a href=\"magnet:?xt=urn:btih:ABC\">标题ａＡαΑ</a>\r\nend",
    "\x81\x61\x81\x61" "a<ba<b\x81\x5b\x81\x5d]]\x81\x7e~\n\n片片录片 纪录片 x_y\x81\x41" "A\x81\x61\n",
    "",
};

struct PatternCase {
  const char* pattern;
  const char* flags;
};

TEST(RegexInCodePage936, FindsWhatItFindsInUtf16AtTheSameCharacters) {
  const PatternCase patterns[] = {
      {"a<", "g"},          {"a", "gi"},           {"[a-z]+", "gi"},          {"[^<]*<", "g"},
      {"<b>([^<]*)</b>", "g"}, {"(.)\\1", "g"},    {"\\b\\w+\\b", "g"},       {"^.*$", "gm"},
      {"^", "gm"},          {"$", "gm"},           {"[一-龥]+", "g"},          {"[^\\x00-\\x7f]", "g"},
      {"纪录片", "g"},        {"录.*?</", "g"},       {"ａ", "gi"},              {"α+", "gi"},
      {".{2,3}", "g"},      {".{2,3}?", "g"},      {"[^a]{1,4}b", "g"},       {"\\\\", "g"},
      {"\\[x\\]", "g"},     {"(?=片).", "g"},       {"(?!<)..", "g"},          {"", "g"},
      {"x*", "g"},          {"标题([^<]+)<", "gi"},  {"\\s+", "g"},             {"(\\S)(\\S)\\2", "g"},
      {"ａ+", "gi"},         {"btih:(\\w{3})", "g"}, {"\\u4e02", "g"},          {"[\\]~]+", "g"},
      {"(片|录)+", "g"},      {"片{2}", ""},          {"\\B.", "g"},          {"a<b", "gi"},
      {"<A HREF", "gi"},    {"录片 纪录", "g"},      {"ａＡ", "gi"},             {"\\x41", "gi"},
  };
  for (const Text& page : kPages) {
    const std::u16string units = gbk_to_utf16(page);
    const GbkSubject reading(page);
    for (const PatternCase& c : patterns) {
      SCOPED_TRACE(std::string("pattern ") + c.pattern + " flags " + c.flags + " on page of " +
                   std::to_string(page.size()) + " bytes");
      const auto re = compiled(c.pattern, c.flags);
      ASSERT_TRUE(re);
      const RegexMatches over_units = re->execute(units);
      const RegexMatches in_place = re->execute(reading);
      ASSERT_EQ(in_place.size(), over_units.size());
      EXPECT_EQ(in_place.complete(), over_units.complete());
      for (size_t i = 0; i < in_place.size(); ++i) {
        for (int slot = 0; slot < 2 * (re->group_count() + 1); ++slot) {
          const std::int32_t at = in_place[i].slots[slot];
          EXPECT_EQ(at < 0 ? at : reading.chars_before(at), over_units[i].slots[slot]) << "match " << i;
          if (at >= 0) {
            EXPECT_TRUE(reading.starts_char(at)) << "match " << i;
          }
        }
      }
    }
  }
}

TEST(RegexInCodePage936, TheLiteralAMatchStartsWithIsFoundPastLookalikeSecondBytes) {
  // Every "a" before the real one is the second byte of a pair; found at
  // every offset from the search's blocks, with case ignored or not.
  for (const char* flags : {"", "i"}) {
    for (int pairs = 0; pairs < 40; ++pairs) {
      Text text;
      for (int k = 0; k < pairs; ++k) text += "\x81\x61";
      text += "\x81<a<b" + std::string(pairs % 3, 'y');
      const auto re = compiled(flags[0] ? "A<B" : "a<b", flags);
      const RegexMatches matches = re->execute(GbkSubject(text));
      ASSERT_EQ(matches.size(), 1u) << pairs << flags;
      EXPECT_EQ(matches[0].index(), 2 * pairs + 2) << pairs << flags;
    }
  }
  // A Chinese literal among characters that share its first byte.
  Text text;
  for (int k = 0; k < 30; ++k) text += "纪";  // same lead byte as 记
  text += "记录";
  const RegexMatches matches = compiled("记录", "g")->execute(GbkSubject(text));
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].index(), 60);
}

TEST(RegexInCodePage936, AByteThatTakesTheNextAlongMakesOneCharacterWhateverTheNextIs) {
  // As the code-page layer cuts them: a byte from 0x81 on takes the next one
  // along, even a line feed or '<'; alone at the end, or before a zero byte,
  // it is one character on its own.
  const struct {
    const char* pattern;
    const char* flags;
    Text text;
    std::vector<Text> expected;
  } cases[] = {
      {".", "g", "\x81\nx", {"\x81\n", "x"}},
      {"^x", "gm", "\x81\nx", {}},
      {"<", "g", "\x81<<", {"<"}},
      {"[^<]+", "g", "a\x81<b<", {"a\x81<b"}},
      {".", "g", "ab\x81", {"a", "b", "\x81"}},
      {".", "g", Text("\x81\0x", 3), {"\x81", Text(1, '\0'), "x"}},
      {"\\?", "g", "\x81\x30?", {"\x81\x30", "?"}},  // an invalid pair reads as '?'
      {"(.)\\1", "g", "\x81\x61\x81\x61\x61", {"\x81\x61\x81\x61", "\x81\x61"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(match_texts(c.pattern, c.text, c.flags), c.expected) << c.pattern;
  }
}

}  // namespace
