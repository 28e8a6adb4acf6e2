#pragma once
// The keywords the keyword box remembers across runs: each once, newest
// first, at most as many as [history] keep= says; and the text of the file
// that holds them (搜索记录.txt beside the program: UTF-8 with a byte-order
// mark, one keyword a line, newest first). Platform-free: the file itself is
// read and replaced by app/keyword_history_win32.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

// The most of the file that is read: far more than the keywords any keep
// holds need; the rest of a bigger file is not looked at.
inline constexpr std::size_t kMostHistoryFileBytes = 1024 * 1024;

class KeywordHistory {
public:
  // `keep` below 0 counts as 0. `keywords` are taken as the file gave them:
  // newest first, each once, at most `keep`.
  explicit KeywordHistory(int keep, std::vector<Text> keywords = {});

  // A keyword just searched for: it goes first, out of the place it had, and
  // the oldest go beyond `keep`. An empty keyword, or one with a line break
  // or a zero byte (which the file could not give back as one keyword), is
  // not kept.
  // False when the list is as it was.
  bool add(const Text& keyword);

  const std::vector<Text>& keywords() const { return keywords_; }
  std::size_t keep() const { return keep_; }

private:
  std::size_t keep_;
  std::vector<Text> keywords_;
};

// How the file stood when the run began.
enum class HistoryFileState { kMissing, kRead, kUnreadable };

// What the run does with the file after each search.
enum class HistoryFileUse {
  kReplace,  // replaced whole with the list
  kLeave,    // left as it is: the list is kept for the run alone
  kRemove,   // removed (keep=0: no list is kept)
};

// The list and the file's use for a run that found the file in `state`
// (with its bytes, when read). A file that is there but could not be read
// (another program held it without sharing, the disk failed) is never
// written in this run: the keywords it holds are not lost to a list that
// holds only this run's.
struct KeywordHistoryStart {
  KeywordHistory history;
  HistoryFileUse file;
};
KeywordHistoryStart start_keyword_history(int keep, HistoryFileState state, std::string_view bytes = {});

// The keywords in the file's bytes (at most kMostHistoryFileBytes of them
// are looked at), newest first, each once, at most `keep`: UTF-8 with or
// without its byte-order mark, lines ended by CR LF, LF or CR; blank lines,
// and lines that are not UTF-8, hold a zero byte or spell a character that
// code page 936 lacks, are passed over; a line cut by the size limit is
// dropped.
std::vector<Text> read_keyword_history(std::string_view bytes, int keep);

// The file's bytes for `keywords` (newest first): the byte-order mark, then
// each keyword in UTF-8 and CR LF.
std::string keyword_history_file_bytes(const std::vector<Text>& keywords);
