#include "search/fetch/chunked_body.h"

#include <algorithm>
#include <optional>

#include "search/fetch/http_head.h"
#include "text/ascii.h"

namespace {

// A chunk's size line, or a trailer line, longer than this is no chunked body.
constexpr std::size_t kMostChunkLine = 4096;
// A chunk size beyond this is no size a page has.
constexpr std::uint64_t kMostChunkSize = std::uint64_t{1} << 48;

// A chunk's size line ("1a", "1A;name=value", "1a  "); nothing when malformed.
std::optional<std::uint64_t> chunk_size(std::string_view line) {
  std::uint64_t size = 0;
  std::size_t i = 0;
  for (; i < line.size(); ++i) {
    const char c = lower_ascii(line[i]);
    const int digit = is_ascii_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (digit < 0) break;
    size = size * 16 + static_cast<std::uint64_t>(digit);
    if (size > kMostChunkSize) return std::nullopt;
  }
  if (i == 0) return std::nullopt;
  const std::string_view rest = http_trimmed(line.substr(i));
  if (!rest.empty() && rest.front() != ';') return std::nullopt;
  return size;
}

}  // namespace

ChunkedBody::Step ChunkedBody::next(std::string_view& bytes) {
  while (!bytes.empty()) {
    if (part_ == Part::kData) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), remaining_));
      remaining_ -= n;
      const std::string_view data = bytes.substr(0, n);
      bytes.remove_prefix(n);
      if (remaining_ == 0) part_ = Part::kDataEnd;
      return Step{Step::kData, data};
    }
    // A line: a chunk's size, the end of a chunk's data, or a trailer.
    const std::size_t newline = bytes.find('\n');
    const std::size_t n = newline == std::string_view::npos ? bytes.size() : newline + 1;
    line_.append(bytes.data(), newline == std::string_view::npos ? n : newline);
    bytes.remove_prefix(n);
    if (line_.size() > kMostChunkLine) return Step{Step::kMalformed, {}};
    if (newline == std::string_view::npos) return Step{Step::kMore, {}};
    std::string_view line = line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    switch (part_) {
      case Part::kSize: {
        const std::optional<std::uint64_t> size = chunk_size(line);
        if (!size) return Step{Step::kMalformed, {}};
        remaining_ = *size;
        part_ = *size == 0 ? Part::kTrailers : Part::kData;
        break;
      }
      case Part::kDataEnd:
        if (!line.empty()) return Step{Step::kMalformed, {}};
        part_ = Part::kSize;
        break;
      case Part::kTrailers:
        if (line.empty()) return Step{Step::kEnded, {}};
        trailer_bytes_ += line.size();
        if (trailer_bytes_ > kMostHeadBytes) return Step{Step::kMalformed, {}};
        break;
      case Part::kData:
        break;
    }
    line_.clear();
  }
  return Step{Step::kMore, {}};
}

void ChunkedBody::release() { line_.clear(); }
