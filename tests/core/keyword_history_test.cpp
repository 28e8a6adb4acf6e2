// The keyword box's memory: the rules of the list and the reading and
// writing of 搜索记录.txt's bytes.
#include "search/keyword_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Keywords = std::vector<Text>;

// "纪录片" and "ubuntu" as the file spells them.
const std::string kBom = "\xEF\xBB\xBF";
// The u8 prefix gives the UTF-8 bytes the file holds. The lists hold the plain narrow literal, so
// reading and writing must convert between the two.
const std::string kJiluUtf8 = u8"纪录片";

// Adds oldest first, so the last keyword of in_order should lead keywords().
KeywordHistory searched(int keep, const Keywords& in_order) {
  KeywordHistory history(keep);
  for (const Text& keyword : in_order) history.add(keyword);
  return history;
}

TEST(KeywordHistory, KeepsEachKeywordOnceNewestFirstCutToKeep) {
  // A repeat moves to the front before the cut. With keep 2, adding a, b, c gives [b, a] then [c,
  // b], dropping a. Adding a, b, a instead gives [a, b] and drops nothing.
  struct Case {
    const char* what;
    int keep;
    Keywords searched;
    Keywords kept;
  } cases[] = {
      {"newest first", 50, {"a", "b", "纪录片"}, {"纪录片", "b", "a"}},
      {"a repeat moves to the front", 50, {"a", "b", "c", "a"}, {"a", "c", "b"}},
      {"the same twice is one", 50, {"a", "a"}, {"a"}},
      {"the oldest go beyond keep", 2, {"a", "b", "c"}, {"c", "b"}},
      {"a repeat at the cut stays", 2, {"a", "b", "a"}, {"a", "b"}},
      {"keep 1", 1, {"a", "b"}, {"b"}},
      {"keep 0 keeps nothing", 0, {"a"}, {}},
      {"below 0 is 0", -3, {"a"}, {}},
      {"blanks are a keyword, nothing is not", 50, {" ", ""}, {" "}},
      {"case counts", 50, {"abc", "ABC"}, {"ABC", "abc"}},
      {"a line break could not be read back as one", 50, {"a\r\nb", "c\nd", "ok"}, {"ok"}},
      {"nor a zero byte", 50, {std::string("a\0b", 3)}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(searched(c.keep, c.searched).keywords(), c.kept) << c.what;
  }
}

TEST(KeywordHistory, TellsWhetherTheListChanged) {
  // The starting list is newest first.
  KeywordHistory history(3, {"b", "a"});
  // "b" is already at the front, so the list does not change and add reports false. Adding "a"
  // moves it ahead of "b" and reports true.
  EXPECT_FALSE(history.add("b"));
  EXPECT_TRUE(history.add("a"));
  EXPECT_FALSE(history.add(""));
  EXPECT_EQ(history.keywords(), (Keywords{"a", "b"}));
  // A starting list longer than keep is cut from the back, keeping its first entry.
  EXPECT_EQ(KeywordHistory(1, {"x", "y"}).keywords(), Keywords{"x"});
}

TEST(KeywordHistoryFile, WritesTheMarkThenEachKeywordInUtf8AndCrLf) {
  // Every keyword, the last included, ends in CRLF, and a blank keyword is still written. An empty
  // list writes only the mark.
  EXPECT_EQ(keyword_history_file_bytes({"纪录片", "ubuntu", " "}), kBom + kJiluUtf8 + "\r\nubuntu\r\n \r\n");
  EXPECT_EQ(keyword_history_file_bytes({}), kBom);
}

TEST(KeywordHistoryFile, ReadsWhatItWroteAndWhatAnEditorMayLeave) {
  struct Case {
    const char* what;
    std::string bytes;
    int keep;
    // Bad lines (invalid UTF-8, a character code page 936 lacks, a zero byte) are passed over one
    // by one. The rest of the file is still read. A repeat keeps its earlier place, the newer one.
    Keywords read;
  } cases[] = {
      {"as written", kBom + kJiluUtf8 + "\r\nubuntu\r\n", 50, {"纪录片", "ubuntu"}},
      {"no mark, LF, no last break", kJiluUtf8 + "\nubuntu", 50, {"纪录片", "ubuntu"}},
      {"CR alone", "a\rb\r", 50, {"a", "b"}},
      {"blank lines", kBom + "\r\n\r\na\n\n\nb\r\n", 50, {"a", "b"}},
      {"blanks within a line stay", " a \r\n", 50, {" a "}},
      {"a repeat keeps the newer place", "a\r\nb\r\na\r\n", 50, {"a", "b"}},
      {"at most keep", "a\nb\nc\n", 2, {"a", "b"}},
      {"keep 0", "a\n", 0, {}},
      {"invalid UTF-8 lines passed over", "a\n\xE7\xBA\n\xFF\xFE\nb\n", 50, {"a", "b"}},
      {"code page 936 bytes are not UTF-8", "\xBC\xCD\xC2\xBC\xC6\xAC\nb\n", 50, {"b"}},
      {"a character code page 936 lacks", u8"a\n\U0001F600\nb\n", 50, {"a", "b"}},
      {"a zero byte", std::string("a\0b\nc\n", 6), 50, {"c"}},
      {"a UTF-16 file gives nothing", std::string("\xFF\xFE" "a\0\n\0", 6), 50, {}},
      {"empty", "", 50, {}},
      {"only the mark", kBom, 50, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_keyword_history(c.bytes, c.keep), c.read) << c.what;
  }
}

TEST(KeywordHistoryFile, LooksAtNoMoreThanItsLimitOfAHugeFile) {
  // Keywords up to the limit, then a line the limit cuts, then more.
  std::string bytes = kBom;
  Keywords whole;
  // Lines of about 95 bytes are added until the file is within 100 bytes of the limit. The
  // 200-byte line after them then crosses the limit, so it is cut and dropped, and "after" is
  // never reached.
  for (int i = 0; bytes.size() < kMostHistoryFileBytes - 100; ++i) {
    const Text keyword = "k" + std::to_string(i) + std::string(90, 'x');
    // whole stops at 20000 keywords, so the read is expected to stop there too, however large keep
    // is.
    if (whole.size() < 20000) whole.push_back(keyword);
    bytes += keyword + "\r\n";
  }
  bytes += std::string(200, 'y') + "\r\nafter\r\n";
  const Keywords read = read_keyword_history(bytes, 1 << 30);
  EXPECT_EQ(read, whole);

  // One line of more than the limit is cut by it, and so not read.
  EXPECT_TRUE(read_keyword_history(std::string(kMostHistoryFileBytes + 1, 'a'), 50).empty());
  // The second line runs past the limit, so only "a" survives.
  EXPECT_EQ(read_keyword_history("a\n" + std::string(kMostHistoryFileBytes, 'a'), 50), Keywords{"a"});
}

}  // namespace

// How the file stood at start-up decides what the run does with it: one
// that is there but could not be read keeps what it holds for later runs.
TEST(KeywordHistoryStart, AFileThatCouldNotBeReadIsNeverWritten) {
  const std::string file = kBom + kJiluUtf8 + "\r\nubuntu\r\n";
  struct Case {
    const char* what;
    int keep;
    HistoryFileState state;
    Keywords kept;
    // An unreadable file yields an empty list and is left as it is. Keep 0 removes the file
    // whether it was read or missing.
    HistoryFileUse use;
  } cases[] = {
      {"read", 50, HistoryFileState::kRead, {"纪录片", "ubuntu"}, HistoryFileUse::kReplace},
      {"read, keep 1", 1, HistoryFileState::kRead, {"纪录片"}, HistoryFileUse::kReplace},
      {"missing", 50, HistoryFileState::kMissing, {}, HistoryFileUse::kReplace},
      {"unreadable", 50, HistoryFileState::kUnreadable, {}, HistoryFileUse::kLeave},
      {"keep 0 removes even what was read", 0, HistoryFileState::kRead, {}, HistoryFileUse::kRemove},
      {"keep 0 with no file", 0, HistoryFileState::kMissing, {}, HistoryFileUse::kRemove},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeywordHistoryStart start = start_keyword_history(c.keep, c.state, file);
    EXPECT_EQ(start.history.keywords(), c.kept);
    EXPECT_EQ(start.file, c.use);
    // A run whose file was left keeps its list all the same.
    start.history.add("新词");
    // With keep 0 the list stays empty, and front() would have nothing to return.
    if (c.keep > 0) {
      EXPECT_EQ(start.history.keywords().front(), "新词");
    }
  }
}
