#include "search/fetch/http_answer.h"

#include <algorithm>

#include "text/ascii.h"

namespace {

// Room made for the announced length before any of the body came: a
// plausible page's worth at most; a larger body grows with what arrives, so
// a site that announces 200 MB and sends 10 KB does not cost 200 MB.
constexpr std::size_t kMostReservedAhead = 4 << 20;

// A decimal length as HTTP writes it; nothing for anything else.
std::optional<std::uint64_t> decimal_length(std::string_view text) {
  text = http_trimmed(text);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (!is_ascii_digit(c) || value > (UINT64_MAX - 9) / 10) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// The last word of a comma list ("gzip, chunked" gives "chunked").
std::string_view last_item(std::string_view list) {
  const std::size_t comma = list.rfind(',');
  return http_trimmed(comma == std::string_view::npos ? list : list.substr(comma + 1));
}

}  // namespace

HttpAnswer::HttpAnswer(std::size_t body_limit) : limit_(body_limit) {}

HttpAnswer::~HttpAnswer() = default;

std::size_t HttpAnswer::wanted(std::size_t most) const {
  if (stage_ == Stage::kEnded) return 0;
  if (stage_ == Stage::kBody && framing_ == Framing::kLength) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(most, remaining_));
  }
  return most;
}

void HttpAnswer::take(std::string_view bytes) {
  if (stage_ == Stage::kHead) {
    take_head(bytes);
  } else if (stage_ == Stage::kBody && !bytes.empty()) {
    take_body(bytes);
  }
}

void HttpAnswer::connection_ended() {
  switch (stage_) {
    case Stage::kHead:
      // Closed within the head: what came of it stands, with no body.
      head_.cut_short();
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
  if (stage_ == Stage::kHead) head_.cut_short();
  if (stage_ != Stage::kEnded) finish(End::kIncomplete);
}

// Takes the bytes of the head (and of interim answers before it), and those
// of the body after it.
void HttpAnswer::take_head(std::string_view bytes) {
  switch (head_.take(bytes)) {
    case HttpHeadReader::Read::kMore:
      return;
    case HttpHeadReader::Read::kNoHttp:
      // No HTTP: the bytes are the page, as browsers take them.
      framing_ = Framing::kToClose;
      decoder_ = std::make_unique<BodyDecoder>(BodyCoding::kIdentity, limit_);
      stage_ = Stage::kBody;
      take_body(head_.take_rest());
      return;
    case HttpHeadReader::Read::kTooLarge:
      finish(End::kIncomplete);
      return;
    case HttpHeadReader::Read::kRead: {
      begin_body();
      const std::string rest = head_.take_rest();
      if (stage_ == Stage::kBody && !rest.empty()) take_body(rest);
      return;
    }
  }
}

// Where the body ends and how it is coded, from the head.
void HttpAnswer::begin_body() {
  // These answers to a GET never have a body.
  if (status() == 204 || status() == 304) {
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
  for (const auto& [name, value] : head_.head().headers) {
    if (equal_ignoring_ascii_case(name, "Transfer-Encoding")) {
      transfer_coded = true;
      chunked = lower_ascii(std::string(last_item(value))) == "chunked";
      // A transfer coding besides chunked (gzip under the chunks) was not asked for.
      for (const std::string_view piece : split_ascii(value, ",")) {
        const std::string item = lower_ascii(std::string(http_trimmed(piece)));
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
  while (stage_ == Stage::kBody) {
    const std::size_t before = bytes.size();
    const ChunkedBody::Step step = chunks_.next(bytes);
    body_bytes_ += before - bytes.size();
    switch (step.kind) {
      case ChunkedBody::Step::kData:
        if (!undo(step.data)) return;
        break;
      case ChunkedBody::Step::kMore:
        return;
      case ChunkedBody::Step::kEnded:
        finish(decoder_->complete() ? End::kWhole : End::kIncomplete);
        return;
      case ChunkedBody::Step::kMalformed:
        finish(End::kIncomplete);
        return;
    }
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
  head_.release();
  chunks_.release();
  // A page whose length was not known ahead (a coded one, or one without
  // Content-Length) grew by doubling; it is held while its hits are read and
  // its text until the next search, so room beyond a quarter is given back.
  if (page_.capacity() - page_.size() > page_.capacity() / 4) page_.shrink_to_fit();
}
