#include "search/fetch/body_coding.h"

#include <zlib.h>

#include <algorithm>

#include "text/ascii.h"

namespace {

// Room made in the page for each step of undoing: the page grows by what
// each step gave, not by what the coded bytes might hold.
constexpr std::size_t kStep = 256 * 1024;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether the first two bytes of a deflate body are zlib's header (RFC 1950):
// method 8, and the pair a multiple of 31.
bool zlib_header(unsigned char first, unsigned char second) {
  return (first & 0x0F) == 8 && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

}  // namespace

BodyCoding body_coding_of(std::string_view content_encoding) {
  // A list names the codings in the order they were applied; identity adds nothing.
  BodyCoding coding = BodyCoding::kIdentity;
  while (!content_encoding.empty()) {
    const size_t comma = content_encoding.find(',');
    const std::string name = lower_ascii(std::string(trimmed(content_encoding.substr(0, comma))));
    content_encoding.remove_prefix(comma == std::string_view::npos ? content_encoding.size() : comma + 1);
    if (name.empty() || name == "identity") continue;
    const BodyCoding named = name == "gzip" || name == "x-gzip" ? BodyCoding::kGzip
                             : name == "deflate"                ? BodyCoding::kDeflate
                                                                : BodyCoding::kUnknown;
    // One coding is undone; two on top of each other were not asked for.
    if (coding != BodyCoding::kIdentity) return BodyCoding::kUnknown;
    coding = named;
  }
  return coding;
}

struct BodyDecoder::Zlib {
  z_stream stream{};
  bool started = false;
  std::string first_bytes;  // deflate: held until its header can be told
};

BodyDecoder::BodyDecoder(BodyCoding coding, std::size_t limit) : coding_(coding), limit_(limit) {
  if (coding_ == BodyCoding::kUnknown) state_ = State::kFailed;
  if (coding_ == BodyCoding::kGzip || coding_ == BodyCoding::kDeflate) zlib_ = std::make_unique<Zlib>();
}

BodyDecoder::~BodyDecoder() {
  if (zlib_ && zlib_->started) inflateEnd(&zlib_->stream);
}

bool BodyDecoder::complete() const {
  return coding_ == BodyCoding::kIdentity ? state_ != State::kFailed : state_ == State::kEnded;
}

BodyDecoder::State BodyDecoder::take(std::string_view bytes, std::string& page) {
  if (state_ != State::kMore || bytes.empty()) return state_;
  if (coding_ == BodyCoding::kIdentity) {
    const std::size_t room = limit_ - std::min(limit_, page.size());
    page.append(bytes.data(), std::min(room, bytes.size()));
    if (bytes.size() > room) state_ = State::kFull;
    return state_;
  }
  Zlib& z = *zlib_;
  if (!z.started) {
    int window_bits = 16 + MAX_WBITS;  // gzip's wrapper
    if (coding_ == BodyCoding::kDeflate) {
      // Which wrapper, if any, is told by the first two bytes: held until both came.
      if (z.first_bytes.size() + bytes.size() < 2) {
        z.first_bytes.append(bytes.data(), bytes.size());
        return state_;
      }
      z.first_bytes.append(bytes.data(), bytes.size());
      const auto first = static_cast<unsigned char>(z.first_bytes[0]);
      const auto second = static_cast<unsigned char>(z.first_bytes[1]);
      window_bits = zlib_header(first, second) ? MAX_WBITS : -MAX_WBITS;
    }
    if (inflateInit2(&z.stream, window_bits) != Z_OK) return state_ = State::kFailed;
    z.started = true;
    if (!z.first_bytes.empty()) {
      const std::string held = std::move(z.first_bytes);
      return state_ = inflate_into(held, page);
    }
  }
  return state_ = inflate_into(bytes, page);
}

BodyDecoder::State BodyDecoder::inflate_into(std::string_view bytes, std::string& page) {
  z_stream& stream = zlib_->stream;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  for (;;) {
    const std::size_t used = page.size();
    if (used >= limit_) return State::kFull;
    const std::size_t room = std::min(kStep, limit_ - used);
    page.resize(used + room);
    stream.next_out = reinterpret_cast<Bytef*>(&page[used]);
    stream.avail_out = static_cast<uInt>(room);
    const int result = inflate(&stream, Z_NO_FLUSH);
    page.resize(used + room - stream.avail_out);
    if (result == Z_STREAM_END) return State::kEnded;
    if (result != Z_OK && result != Z_BUF_ERROR) return State::kFailed;
    // Every coded byte taken and room left over: it wants more bytes.
    if (stream.avail_in == 0 && stream.avail_out != 0) return State::kMore;
    if (result == Z_BUF_ERROR && stream.avail_in == 0) return State::kMore;
  }
}
