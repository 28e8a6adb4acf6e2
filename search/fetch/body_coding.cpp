#include "search/fetch/body_coding.h"

#include <zlib.h>

#include <algorithm>

#include "text/ascii.h"

namespace {

// Room made in the page for each step of undoing: the page grows by what
// each step gave, not by what the coded bytes might hold.
constexpr std::size_t kStep = 256 * 1024;

// Whether the first two bytes of a deflate body are zlib's header (RFC 1950):
// method 8, and the pair a multiple of 31.
bool zlib_header(unsigned char first, unsigned char second) {
  return (first & 0x0F) == 8 && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

// Whether `first` (one or two bytes) can be the start of a gzip member:
// its magic number, 1f 8b.
bool may_begin_member(std::string_view first) {
  return static_cast<unsigned char>(first[0]) == 0x1f &&
         (first.size() < 2 || static_cast<unsigned char>(first[1]) == 0x8b);
}

}  // namespace

BodyCoding body_coding_of(std::string_view content_encoding) {
  // A list names the codings in the order they were applied; identity adds nothing.
  BodyCoding coding = BodyCoding::kIdentity;
  for (const std::string_view piece : split_ascii(content_encoding, ",")) {
    const std::string name = lower_ascii(std::string(trim_ascii(piece)));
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
  bool started = false;        // inflateInit2 was called
  bool in_stream = false;      // a stream (gzip: a member) began and has not ended
  bool member_ended = false;   // gzip: a member ended whole
  std::string first_bytes;     // a stream's first bytes, held until what follows can be told
};

BodyDecoder::BodyDecoder(BodyCoding coding, std::size_t limit) : coding_(coding), limit_(limit) {
  if (coding_ == BodyCoding::kUnknown) state_ = State::kFailed;
  if (coding_ == BodyCoding::kGzip || coding_ == BodyCoding::kDeflate) zlib_ = std::make_unique<Zlib>();
}

BodyDecoder::~BodyDecoder() {
  if (zlib_ && zlib_->started) inflateEnd(&zlib_->stream);
}

bool BodyDecoder::complete() const {
  if (coding_ == BodyCoding::kIdentity) return state_ != State::kFailed;
  // Every stream that began ended whole, and no bytes of a next one came:
  // an empty body began none, and is an empty page.
  return state_ == State::kEnded || (state_ == State::kMore && !zlib_->in_stream && zlib_->first_bytes.empty());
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
  while (!bytes.empty()) {
    if (!z.in_stream) {
      // A stream's first two bytes tell its wrapper (deflate), or whether
      // another member follows (gzip): held until both came.
      const std::size_t n = std::min(bytes.size(), 2 - z.first_bytes.size());
      z.first_bytes.append(bytes.data(), n);
      bytes.remove_prefix(n);
      if (z.member_ended && !may_begin_member(z.first_bytes)) {
        // Bytes after a member that begin no other are no part of the page
        // (gunzip and browsers ignore them too): the members give it whole.
        return state_ = State::kEnded;
      }
      if (z.first_bytes.size() < 2) return state_;
      state_ = begin_stream(page);
      if (state_ != State::kMore) return state_;
      continue;
    }
    state_ = inflate_into(bytes, page);
    if (state_ != State::kEnded || coding_ != BodyCoding::kGzip) return state_;
    // A gzip body may be several members, one after another (RFC 1952,
    // 2.2), each undone in turn: it has ended only where no other follows.
    z.in_stream = false;
    z.member_ended = true;
    state_ = State::kMore;
  }
  return state_;
}

// Starts a stream on its first two bytes.
BodyDecoder::State BodyDecoder::begin_stream(std::string& page) {
  Zlib& z = *zlib_;
  int window_bits = 16 + MAX_WBITS;  // gzip's wrapper
  if (coding_ == BodyCoding::kDeflate) {
    const auto first = static_cast<unsigned char>(z.first_bytes[0]);
    const auto second = static_cast<unsigned char>(z.first_bytes[1]);
    window_bits = zlib_header(first, second) ? MAX_WBITS : -MAX_WBITS;
  }
  // A next member has gzip's wrapper too: the stream is reset, not made again.
  const int started = z.started ? inflateReset(&z.stream) : inflateInit2(&z.stream, window_bits);
  if (started != Z_OK) return State::kFailed;
  z.started = true;
  z.in_stream = true;
  std::string_view held = z.first_bytes;
  const State state = inflate_into(held, page);
  z.first_bytes.clear();
  return state;
}

BodyDecoder::State BodyDecoder::inflate_into(std::string_view& bytes, std::string& page) {
  z_stream& stream = zlib_->stream;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  for (;;) {
    const std::size_t used = page.size();
    const std::size_t room = std::min(kStep, limit_ - std::min(limit_, used));
    // At the limit, a byte of room past it tells a stream that has more to
    // give (the page is full) from one that has only its end left to read.
    unsigned char past_limit = 0;
    if (room != 0) {
      page.resize(used + room);
      stream.next_out = reinterpret_cast<Bytef*>(&page[used]);
      stream.avail_out = static_cast<uInt>(room);
    } else {
      stream.next_out = &past_limit;
      stream.avail_out = 1;
    }
    const int result = inflate(&stream, Z_NO_FLUSH);
    bytes.remove_prefix(bytes.size() - stream.avail_in);
    if (room == 0 && stream.avail_out == 0) return State::kFull;
    page.resize(used + room - (room != 0 ? stream.avail_out : 0));
    if (result == Z_STREAM_END) return State::kEnded;
    if (result != Z_OK && result != Z_BUF_ERROR) return State::kFailed;
    // Every coded byte taken and room left over: it wants more bytes.
    if (stream.avail_in == 0 && stream.avail_out != 0) return State::kMore;
    if (result == Z_BUF_ERROR && stream.avail_in == 0) return State::kMore;
  }
}
