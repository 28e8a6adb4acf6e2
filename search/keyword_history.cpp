#include "search/keyword_history.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "text/code_page.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::size_t kept_count(int keep) { return keep > 0 ? static_cast<std::size_t>(keep) : 0; }

// A line break, or a zero byte, which would end the keyword where the
// system reads it: neither can be a keyword's.
bool has_line_end(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A line of the file as a keyword: nothing when it is not UTF-8 or spells a
// character that code page 936 lacks (which would come back as '?', another
// keyword than the one written).
std::optional<Text> keyword_of_line(std::string_view line) {
  if (!is_utf8(line) || has_line_end(line)) return std::nullopt;
  const std::optional<std::u16string> wide = multibyte_to_utf16(kCodePageUtf8, line);
  if (!wide) return std::nullopt;
  Text keyword = utf16_to_gbk(*wide);
  if (keyword.empty() || gbk_to_utf16(keyword) != *wide) return std::nullopt;
  return keyword;
}

}  // namespace

KeywordHistory::KeywordHistory(int keep, std::vector<Text> keywords)
    : keep_(kept_count(keep)), keywords_(std::move(keywords)) {
  if (keywords_.size() > keep_) keywords_.resize(keep_);
}

bool KeywordHistory::add(const Text& keyword) {
  if (keep_ == 0 || keyword.empty() || has_line_end(keyword)) return false;
  if (!keywords_.empty() && keywords_.front() == keyword) return false;
  const auto found = std::find(keywords_.begin(), keywords_.end(), keyword);
  if (found != keywords_.end()) {
    std::rotate(keywords_.begin(), found, found + 1);
  } else {
    if (keywords_.size() >= keep_) keywords_.resize(keep_ - 1);
    keywords_.insert(keywords_.begin(), keyword);
  }
  return true;
}

std::vector<Text> read_keyword_history(std::string_view bytes, int keep) {
  const std::size_t most = kept_count(keep);
  std::vector<Text> keywords;
  std::unordered_set<Text> seen;
  const bool cut = bytes.size() > kMostHistoryFileBytes;
  bytes = bytes.substr(0, kMostHistoryFileBytes);
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
  std::size_t start = 0;
  while (keywords.size() < most && start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      if (cut) break;  // the last line may go on beyond the limit
      end = bytes.size();
    }
    const std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    std::optional<Text> keyword = keyword_of_line(line);
    if (!keyword) continue;
    if (seen.insert(*keyword).second) keywords.push_back(std::move(*keyword));
  }
  return keywords;
}

KeywordHistoryStart start_keyword_history(int keep, HistoryFileState state, std::string_view bytes) {
  if (keep <= 0) return {KeywordHistory(0), HistoryFileUse::kRemove};
  switch (state) {
    case HistoryFileState::kRead:
      return {KeywordHistory(keep, read_keyword_history(bytes, keep)), HistoryFileUse::kReplace};
    case HistoryFileState::kMissing:
      return {KeywordHistory(keep), HistoryFileUse::kReplace};
    case HistoryFileState::kUnreadable:
      break;
  }
  return {KeywordHistory(keep), HistoryFileUse::kLeave};
}

std::string keyword_history_file_bytes(const std::vector<Text>& keywords) {
  std::string bytes(kUtf8Mark);
  for (const Text& keyword : keywords) {
    const std::string utf8 = gbk_to_utf8(keyword);
    if (utf8.empty()) continue;
    bytes += utf8;
    bytes += "\r\n";
  }
  return bytes;
}
