#include "search/fetch/http_head.h"

#include <algorithm>

#include "text/ascii.h"

namespace {

// Whether what came so far can still be the start of "HTTP/".
bool may_be_http(std::string_view head) {
  static constexpr char kStart[] = "http/";
  for (std::size_t i = 0; i < head.size() && i < 5; ++i) {
    if (lower_ascii(head[i]) != kStart[i]) return false;
  }
  return true;
}

// Where the head ends (after its blank line), or npos.
std::size_t head_end(std::string_view head, std::size_t from) {
  for (std::size_t i = head.find('\n', from); i != std::string_view::npos; i = head.find('\n', i + 1)) {
    if (i + 1 < head.size() && head[i + 1] == '\n') return i + 2;
    if (i + 2 < head.size() && head[i + 1] == '\r' && head[i + 2] == '\n') return i + 3;
  }
  return std::string_view::npos;
}

HttpHead parse_head(std::string_view head) {
  HttpHead parsed;
  bool first = true;
  while (!head.empty()) {
    std::size_t line_end = head.find('\n');
    if (line_end == std::string_view::npos) line_end = head.size();
    std::string_view line = head.substr(0, line_end);
    head.remove_prefix(std::min(head.size(), line_end + 1));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      // "HTTP/1.1 200 OK": three digits after the first space.
      const std::size_t space = line.find(' ');
      if (space != std::string_view::npos && line.size() >= space + 4 && is_ascii_digit(line[space + 1]) &&
          is_ascii_digit(line[space + 2]) && is_ascii_digit(line[space + 3]) &&
          (line.size() == space + 4 || line[space + 4] == ' ')) {
        parsed.status = (line[space + 1] - '0') * 100 + (line[space + 2] - '0') * 10 + (line[space + 3] - '0');
      }
      continue;
    }
    // A line that continues the one before it (obsolete folding) names no header.
    if (line.empty() || line.front() == ' ' || line.front() == '\t') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    parsed.headers.emplace_back(std::string(http_trimmed(line.substr(0, colon))),
                                std::string(http_trimmed(line.substr(colon + 1))));
  }
  return parsed;
}

// An interim answer (100 Continue, 103 Early Hints): the real one follows.
bool is_interim(int status) { return status >= 100 && status <= 199 && status != 101; }

}  // namespace

std::optional<std::string> header_value(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equal_ignoring_ascii_case(key, name)) return value;
  }
  return std::nullopt;
}

std::string_view http_trimmed(std::string_view text) { return trim_ascii(text, " \t", " \t\r"); }

HttpHeadReader::Read HttpHeadReader::take(std::string_view bytes) {
  // The blank line may have begun in the bytes before.
  std::size_t from = pending_.size() >= 3 ? pending_.size() - 3 : 0;
  pending_.append(bytes.data(), bytes.size());
  for (;;) {
    if (!may_be_http(pending_)) {
      head_ = HttpHead();
      return Read::kNoHttp;
    }
    // The head's size counts up to and including its blank line; while that
    // has not come, the head is longer than what came. So a head is refused
    // by its own size, however its bytes were cut into reads.
    const std::size_t end = head_end(pending_, from);
    if (end == std::string::npos ? pending_.size() >= kMostHeadBytes : end > kMostHeadBytes) {
      head_ = parse_head(std::string_view(pending_).substr(0, kMostHeadBytes));
      return Read::kTooLarge;
    }
    if (end == std::string::npos) return Read::kMore;
    head_ = parse_head(std::string_view(pending_).substr(0, end));
    pending_.erase(0, end);
    if (!is_interim(head_.status)) return Read::kRead;
    head_ = HttpHead();
    from = 0;
    if (pending_.empty()) return Read::kMore;
  }
}

void HttpHeadReader::cut_short() {
  // What came of the head stands; after an interim answer, with nothing
  // since, there is no head.
  if (!pending_.empty()) head_ = parse_head(std::string_view(pending_).substr(0, kMostHeadBytes));
}

std::string HttpHeadReader::take_rest() {
  std::string rest = std::move(pending_);
  pending_.clear();
  return rest;
}

void HttpHeadReader::release() {
  pending_.clear();
  pending_.shrink_to_fit();
}
