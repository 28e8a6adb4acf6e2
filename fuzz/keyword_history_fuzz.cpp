// Reads arbitrary bytes as 搜索记录.txt: nothing may crash, hang or read out
// of bounds; what comes out is a list the program can keep (each keyword
// once, none empty or with a line break or a zero byte, at most keep), and writing it and
// reading it again gives the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "history/keyword_history.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int keep = data[0] % 64;  // keep=0 among them
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<Text> keywords = read_keyword_history(bytes, keep);
  if (keywords.size() > static_cast<std::size_t>(keep)) std::abort();
  std::set<Text> seen;
  for (const Text& keyword : keywords) {
    if (keyword.empty() || keyword.find_first_of(std::string("\r\n\0", 3)) != Text::npos) std::abort();
    if (!seen.insert(keyword).second) std::abort();
  }
  if (read_keyword_history(keyword_history_file_bytes(keywords), keep) != keywords) std::abort();

  // The lines as keywords searched in turn: the list keeps its rules.
  KeywordHistory history(keep, keywords);
  for (const Text& keyword : keywords) {
    history.add(keyword);
    if (history.keywords().size() > static_cast<std::size_t>(keep)) std::abort();
    if (keep > 0 && history.keywords().front() != keyword) std::abort();
  }
  if (std::set<Text>(history.keywords().begin(), history.keywords().end()).size() != history.keywords().size()) {
    std::abort();
  }
  return 0;
}
