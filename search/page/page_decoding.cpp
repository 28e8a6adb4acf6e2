#include "search/page/page_decoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "text/code_page.h"

namespace {

// Value of a byte in the digit table "0123456789ABCDEF" (lower-case letters
// count as upper-case), -2 for every byte not in it.
constexpr std::array<int, 256> make_digit_values() {
  std::array<int, 256> values{};
  for (int& v : values) v = -2;
  for (int d = 0; d < 10; ++d) values['0' + d] = d;
  for (int d = 0; d < 6; ++d) {
    values['A' + d] = 10 + d;
    values['a' + d] = 10 + d;
  }
  return values;
}
constexpr std::array<int, 256> kDigitValues = make_digit_values();

// Decoded bytes converted at a time by decode_page_text. Nothing is allocated
// per piece, so the size hardly matters: pieces that stay in the cache with
// their UTF-16 are a little faster (under Wine a 40 MB page took 190 ms in
// pieces of 16 KB to 1 MB, 230 ms in 4 MB pieces, 340 ms in 16 MB pieces).
constexpr size_t kDecodePieceBytes = 64 * 1024;

// Undoes the escapes of a text in one pass, into whatever area the caller
// gives, and can stop when the area is full and go on later where it stopped.
class EscapeDecoder {
public:
  explicit EscapeDecoder(const Text& text) : in_(text.data()), end_(text.data() + text.size()) {}

  // Whether the text has ended: at its end or its first zero byte.
  bool ended() const { return ended_; }
  // Where reading goes on: everything before it has been read.
  const char* read_to() const { return in_; }

  // Writes the decoded bytes from `out` on, until the text ends or `out`
  // reaches `out_end`; returns where writing stopped. Each escape writes one
  // byte or none, so an escape is never left half done between two calls.
  char* decode(char* out, char* out_end) {
    while (!ended_ && out < out_end) {
      // Eight bytes at a time while none of them is "%" or zero: most of a
      // page is copied as it stands.
      while (end_ - in_ >= 8 && out_end - out >= 8) {
        uint64_t word;
        std::memcpy(&word, in_, 8);
        if (has_zero_byte(word) || has_zero_byte(word ^ kEightPercents)) break;
        std::memcpy(out, &word, 8);
        in_ += 8;
        out += 8;
      }
      if (in_ == end_ || *in_ == '\0') {
        ended_ = true;
      } else if (*in_ != '%') {
        *out++ = *in_++;
      } else {
        const unsigned char byte = escape_value();
        if (byte != 0) *out++ = static_cast<char>(byte);
      }
    }
    return out;
  }

private:
  static constexpr uint64_t kEightPercents = 0x2525252525252525ull;

  static bool has_zero_byte(uint64_t word) {
    return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
  }

  // The byte of the escape at `in_`, which it consumes: "%" and the two places
  // after it, whatever they hold. A place past the end of the text counts 0.
  unsigned char escape_value() {
    int digits[2] = {0, 0};
    for (int& digit : digits) {
      ++in_;
      if (in_ == end_ || *in_ == '\0') {
        ended_ = true;
        break;
      }
      digit = kDigitValues[static_cast<unsigned char>(*in_)];
    }
    if (!ended_) ++in_;
    return static_cast<unsigned char>(static_cast<unsigned>(16 * digits[0] + digits[1]) & 0xFFu);
  }

  const char* in_;
  const char* end_;
  bool ended_ = false;
};

// Where decoded bytes may be cut so that converting the two parts gives what
// converting the whole would: no UTF-8 sequence may run across the cut. Only
// a byte from C0 up starts a sequence (or is one invalid byte on its own), and
// a sequence is at most four bytes long. Best is a cut after three bytes none
// of which starts one, found within the last few bytes of any page that has
// markup; there the conversion needs nothing after the cut to read the end.
// Else right before the last byte that starts one, which ends whatever came
// before it. 0 when neither is found.
size_t sequence_cut(std::string_view bytes) {
  constexpr size_t kSearched = 64;
  const auto starts_sequence = [&](size_t i) { return static_cast<unsigned char>(bytes[i]) >= 0xC0; };
  const size_t lowest = bytes.size() > kSearched ? bytes.size() - kSearched : 0;
  for (size_t cut = bytes.size(); cut > lowest; --cut) {
    // The start of the bytes counts as clean: nothing runs across it either.
    bool clean = true;
    for (size_t i = cut >= 3 ? cut - 3 : 0; i < cut; ++i) clean = clean && !starts_sequence(i);
    if (clean) return cut;
  }
  for (size_t cut = bytes.size(); cut > lowest; --cut) {
    if (starts_sequence(cut - 1)) return cut - 1;
  }
  return 0;
}

// UTF-8 to code page 936 in `out`; `wide` and `out` are kept by the caller
// from piece to piece.
bool utf8_as_gbk(std::string_view utf8, std::u16string& wide, Text& out) {
  wide.clear();
  out.clear();
  return append_multibyte_to_utf16(kCodePageUtf8, utf8, wide) && append_utf16_to_multibyte(kCodePageGbk, wide, out);
}

// Where converted pieces go: over the front of the page itself, which has
// been read past them. Code page 936 never takes more bytes than UTF-8 for
// the same text, and undoing escapes only shortens it, so what is written
// never reaches what is still to be read; should a conversion ever give
// more, the rest goes to a text of its own instead of over unread bytes.
class InPlaceWriter {
public:
  InPlaceWriter(Text& page, const EscapeDecoder& decoder) : page_(page), decoder_(decoder) {}

  void put(const Text& piece) {
    if (!moved_ && page_.data() + written_ + piece.size() <= decoder_.read_to()) {
      std::memcpy(page_.data() + written_, piece.data(), piece.size());
      written_ += piece.size();
      return;
    }
    if (!moved_) {
      moved_ = true;
      elsewhere_.reserve(page_.size());
      elsewhere_.assign(page_, 0, written_);
    }
    elsewhere_ += piece;
  }

  Text finish() {
    if (moved_) return std::move(elsewhere_);
    page_.resize(written_);
    return std::move(page_);
  }

private:
  Text& page_;
  const EscapeDecoder& decoder_;
  size_t written_ = 0;
  bool moved_ = false;
  Text elsewhere_;
};

// A decoded page much smaller than the buffer it was written into (a page
// of escapes comes out at a third of its bytes) gives the rest back: the
// worker keeps the page for as long as its hits are read, and the text
// slot until the next search.
Text fitted(Text text) {
  if (text.size() < text.capacity() / 2) text.shrink_to_fit();
  return text;
}

}  // namespace

Text decode_page_text(Text text, std::optional<bool> convert_from_utf8) {
  return decode_page_text_in_pieces(std::move(text), convert_from_utf8.value_or(false), kDecodePieceBytes);
}

Text decode_page_text_in_pieces(Text text, bool convert_from_utf8, size_t piece_bytes) {
  EscapeDecoder decoder(text);
  if (!convert_from_utf8) {
    // Undoing escapes only shortens the text: decoded in place, cut to size.
    text.resize(static_cast<size_t>(decoder.decode(text.data(), text.data() + text.size()) - text.data()));
    return fitted(std::move(text));
  }
  // The page is decoded a piece at a time into one buffer, each piece
  // converted into one UTF-16 buffer and one code page 936 buffer, and from
  // there written over the page's own front: no second copy of the page is
  // ever held.
  std::string piece(std::max<size_t>(std::min(piece_bytes, text.size()), 1), '\0');
  std::u16string wide;
  wide.reserve(piece.size() + 3);  // what the conversion may need beyond one unit a byte
  Text converted;
  converted.reserve(2 * wide.capacity());
  InPlaceWriter out(text, decoder);
  size_t held = 0;  // decoded bytes at the start of `piece`, not yet converted
  while (true) {
    held = static_cast<size_t>(decoder.decode(piece.data() + held, piece.data() + piece.size()) - piece.data());
    if (decoder.ended()) break;
    const size_t cut = sequence_cut(std::string_view(piece.data(), held));
    if (cut == 0) {
      piece.resize(piece.size() * 2);  // a piece with no place to cut it: a longer one
      continue;
    }
    // A code page the system lacks gives nothing, not part of the text.
    if (!utf8_as_gbk(std::string_view(piece.data(), cut), wide, converted)) return Text();
    out.put(converted);
    std::memmove(piece.data(), piece.data() + cut, held - cut);
    held -= cut;
  }
  if (!utf8_as_gbk(std::string_view(piece.data(), held), wide, converted)) return Text();
  out.put(converted);
  return fitted(out.finish());
}
