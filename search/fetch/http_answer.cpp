#include "search/fetch/http_answer.h"

#include <algorithm>

#include "text/ascii.h"

namespace {

// Room made for the announced length before any of the body came: a
// plausible page's worth at most; a larger body grows with what arrives, so
// a site that announces 200 MB and sends 10 KB does not cost 200 MB.
constexpr std::size_t kMostReservedAhead = 4 << 20;
// A chunk's size line, or a trailer line, longer than this is no chunked body.
constexpr std::size_t kMostChunkLine = 4096;
// A chunk size beyond this is no size a page has.
constexpr std::uint64_t kMostChunkSize = std::uint64_t{1} << 48;

// A value without the blanks around it, and a stray CR after it.
std::string_view trimmed(std::string_view text) { return trim_ascii(text, " \t", " \t\r"); }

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

// A decimal length as HTTP writes it; nothing for anything else.
std::optional<std::uint64_t> decimal_length(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (!is_ascii_digit(c) || value > (UINT64_MAX - 9) / 10) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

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
  const std::string_view rest = trimmed(line.substr(i));
  if (!rest.empty() && rest.front() != ';') return std::nullopt;
  return size;
}

// The last word of a comma list ("gzip, chunked" gives "chunked").
std::string_view last_item(std::string_view list) {
  const std::size_t comma = list.rfind(',');
  return trimmed(comma == std::string_view::npos ? list : list.substr(comma + 1));
}

}  // namespace

HttpAnswer::HttpAnswer(std::size_t body_limit) : limit_(body_limit) {}

HttpAnswer::~HttpAnswer() = default;

std::optional<std::string> HttpAnswer::header(std::string_view name) const {
  for (const auto& [key, value] : headers_) {
    if (equal_ignoring_ascii_case(key, name)) return value;
  }
  return std::nullopt;
}

std::size_t HttpAnswer::wanted(std::size_t most) const {
  if (stage_ == Stage::kEnded) return 0;
  if (stage_ == Stage::kBody && framing_ == Framing::kLength) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(most, remaining_));
  }
  return most;
}

void HttpAnswer::take(std::string_view bytes) {
  if (stage_ == Stage::kHead) take_head(bytes);
  if (stage_ == Stage::kBody && !bytes.empty()) take_body(bytes);
}

void HttpAnswer::connection_ended() {
  switch (stage_) {
    case Stage::kHead:
      // Closed within the head: what came of it stands, with no body.
      if (!head_.empty()) parse_head(head_.substr(0, kMostHeadBytes));
      finish(End::kIncomplete);
      break;
    case Stage::kBody:
      if (framing_ == Framing::kToClose && !framing_fault_ && decoder_->complete()) {
        finish(End::kWhole);
      } else {
        finish(End::kIncomplete);
      }
      break;
    case Stage::kEnded:
      break;
  }
}

void HttpAnswer::given_up() {
  if (stage_ == Stage::kHead && !head_.empty()) parse_head(std::string_view(head_).substr(0, kMostHeadBytes));
  if (stage_ != Stage::kEnded) finish(End::kIncomplete);
}

// Takes the bytes of the head (and of interim answers before it); leaves in
// `bytes` what follows it.
void HttpAnswer::take_head(std::string_view& bytes) {
  const std::size_t searched = head_.size() >= 3 ? head_.size() - 3 : 0;
  head_.append(bytes.data(), bytes.size());
  bytes = std::string_view();
  std::size_t from = searched;
  for (;;) {
    if (!may_be_http(head_)) {
      // No HTTP: the bytes are the page, as browsers take them.
      status_ = 0;
      headers_.clear();
      framing_ = Framing::kToClose;
      decoder_ = std::make_unique<BodyDecoder>(BodyCoding::kIdentity, limit_);
      stage_ = Stage::kBody;
      const std::string all = std::move(head_);
      head_.clear();
      take_body(all);
      return;
    }
    // The head's size counts up to and including its blank line; while that
    // has not come, the head is longer than what came. So a head is refused
    // by its own size, however its bytes were cut into reads.
    const std::size_t end = head_end(head_, from);
    if (end == std::string::npos ? head_.size() >= kMostHeadBytes : end > kMostHeadBytes) {
      parse_head(std::string_view(head_).substr(0, kMostHeadBytes));
      finish(End::kIncomplete);
      return;
    }
    if (end == std::string::npos) return;
    parse_head(std::string_view(head_).substr(0, end));
    std::string rest = head_.substr(end);
    head_.clear();
    // An interim answer (100 Continue, 103 Early Hints): the real one follows.
    if (status_ >= 100 && status_ <= 199 && status_ != 101) {
      status_ = 0;
      headers_.clear();
      head_ = std::move(rest);
      from = 0;
      if (head_.empty()) return;
      continue;
    }
    begin_body();
    if (stage_ == Stage::kBody && !rest.empty()) take_body(rest);
    return;
  }
}

void HttpAnswer::parse_head(std::string_view head) {
  status_ = 0;
  headers_.clear();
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
        status_ = (line[space + 1] - '0') * 100 + (line[space + 2] - '0') * 10 + (line[space + 3] - '0');
      }
      continue;
    }
    // A line that continues the one before it (obsolete folding) names no header.
    if (line.empty() || line.front() == ' ' || line.front() == '\t') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    headers_.emplace_back(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
  }
}

// Where the body ends and how it is coded, from the head.
void HttpAnswer::begin_body() {
  // These answers to a GET never have a body.
  if (status_ == 204 || status_ == 304) {
    finish(End::kWhole);
    return;
  }
  const std::optional<std::string> content_encoding = header("Content-Encoding");
  const BodyCoding coding = content_encoding ? body_coding_of(*content_encoding) : BodyCoding::kIdentity;
  if (coding == BodyCoding::kUnknown) {
    finish(End::kUnknownCoding);
    return;
  }
  bool transfer_coded = false;
  bool chunked = false;
  std::optional<std::uint64_t> length;
  for (const auto& [name, value] : headers_) {
    if (equal_ignoring_ascii_case(name, "Transfer-Encoding")) {
      transfer_coded = true;
      chunked = lower_ascii(std::string(last_item(value))) == "chunked";
      // A transfer coding besides chunked (gzip under the chunks) was not asked for.
      for (const std::string_view piece : split_ascii(value, ",")) {
        const std::string item = lower_ascii(std::string(trimmed(piece)));
        if (!item.empty() && item != "chunked" && item != "identity") {
          finish(End::kUnknownCoding);
          return;
        }
      }
    } else if (equal_ignoring_ascii_case(name, "Content-Length")) {
      // "10", or a list of one length given again ("10, 10").
      for (const std::string_view piece : split_ascii(value, ",")) {
        const std::optional<std::uint64_t> one = decimal_length(piece);
        if (!one || (length && *length != *one)) framing_fault_ = true;
        if (one) length = one;
      }
    }
  }
  if (transfer_coded) {
    // A transfer coding goes before a length: the length is not the body's.
    framing_ = chunked ? Framing::kChunked : Framing::kToClose;
    framing_fault_ = false;
  } else if (length && !framing_fault_) {
    framing_ = Framing::kLength;
    remaining_ = *length;
    announced_ = length;
  } else {
    framing_ = Framing::kToClose;
  }
  coding_ = coding;
  decoder_ = std::make_unique<BodyDecoder>(coding, limit_);
  stage_ = Stage::kBody;
  if (announced_ && coding == BodyCoding::kIdentity) {
    page_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*announced_, std::min(limit_, kMostReservedAhead))));
  }
  if (framing_ == Framing::kLength && remaining_ == 0) finish(decoder_->complete() ? End::kWhole : End::kIncomplete);
}

void HttpAnswer::take_body(std::string_view bytes) {
  switch (framing_) {
    case Framing::kLength: {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), remaining_));
      body_bytes_ += n;
      remaining_ -= n;
      if (!undo(bytes.substr(0, n))) return;
      if (remaining_ == 0) finish(decoder_->complete() ? End::kWhole : End::kIncomplete);
      break;
    }
    case Framing::kToClose:
      body_bytes_ += bytes.size();
      if (!undo(bytes)) return;
      // A deflate stream carries its own end: it need not wait for the close.
      // A gzip body ends at the close (another member may follow the last
      // one), or at bytes after a member that begin no other.
      if (decoder_->state() == BodyDecoder::State::kEnded && !framing_fault_) finish(End::kWhole);
      break;
    case Framing::kChunked:
      take_chunked(bytes);
      break;
  }
}

void HttpAnswer::take_chunked(std::string_view bytes) {
  while (!bytes.empty() && stage_ == Stage::kBody) {
    if (chunk_part_ == ChunkPart::kData) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), remaining_));
      body_bytes_ += n;
      remaining_ -= n;
      if (!undo(bytes.substr(0, n))) return;
      bytes.remove_prefix(n);
      if (remaining_ == 0) chunk_part_ = ChunkPart::kDataEnd;
      continue;
    }
    // A line: a chunk's size, the end of a chunk's data, or a trailer.
    const std::size_t newline = bytes.find('\n');
    const std::size_t n = newline == std::string_view::npos ? bytes.size() : newline + 1;
    body_bytes_ += n;
    chunk_line_.append(bytes.data(), newline == std::string_view::npos ? n : newline);
    bytes.remove_prefix(n);
    if (chunk_line_.size() > kMostChunkLine) {
      finish(End::kIncomplete);
      return;
    }
    if (newline == std::string_view::npos) return;
    std::string_view line = chunk_line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    switch (chunk_part_) {
      case ChunkPart::kSize: {
        const std::optional<std::uint64_t> size = chunk_size(line);
        if (!size) {
          finish(End::kIncomplete);
          return;
        }
        remaining_ = *size;
        chunk_part_ = *size == 0 ? ChunkPart::kTrailers : ChunkPart::kData;
        break;
      }
      case ChunkPart::kDataEnd:
        if (!line.empty()) {
          finish(End::kIncomplete);
          return;
        }
        chunk_part_ = ChunkPart::kSize;
        break;
      case ChunkPart::kTrailers:
        if (line.empty()) {
          finish(decoder_->complete() ? End::kWhole : End::kIncomplete);
          return;
        }
        trailer_bytes_ += line.size();
        if (trailer_bytes_ > kMostHeadBytes) {
          finish(End::kIncomplete);
          return;
        }
        break;
      case ChunkPart::kData:
        break;
    }
    chunk_line_.clear();
  }
}

bool HttpAnswer::undo(std::string_view bytes) {
  if (bytes.empty()) return true;
  // Room for the announced length once what came bears it out: the page
  // is seldom copied as it grows. (A coded page makes its own room.)
  if (coding_ == BodyCoding::kIdentity && page_.capacity() - page_.size() < bytes.size()) {
    page_.reserve(next_body_capacity(page_.capacity(), page_.size() + bytes.size(), announced_, limit_));
  }
  switch (decoder_->take(bytes, page_)) {
    case BodyDecoder::State::kMore:
    case BodyDecoder::State::kEnded:
      return true;
    case BodyDecoder::State::kFailed:
    case BodyDecoder::State::kFull:
      finish(End::kIncomplete);
      return false;
  }
  return true;
}

void HttpAnswer::finish(End end) {
  stage_ = Stage::kEnded;
  end_ = end;
  head_.clear();
  head_.shrink_to_fit();
  chunk_line_.clear();
  // A page whose length was not known ahead (a coded one, or one without
  // Content-Length) grew by doubling; it is held while its hits are read and
  // its text until the next search, so room beyond a quarter is given back.
  if (page_.capacity() - page_.size() > page_.capacity() / 4) page_.shrink_to_fit();
}
