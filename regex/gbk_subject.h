#pragma once
// A code page 936 text as the matcher reads it, in place: positions are byte
// offsets, each one where a character starts, and the matcher steps from
// character to character. A character reads as the UTF-16 code unit the
// code-page layer gives it (every character of code page 936 is one unit),
// so a pattern means over these bytes what it means over the text in UTF-16.
//
// Characters are cut as the code-page layer cuts them: a byte from 0x81 to
// 0xFE takes the byte after it along (unless that byte is zero or missing),
// whether or not the pair is a character of the code page. So the second
// byte of a pair may be any byte, '\n' and '<' among them; a bit per byte
// records which bytes are second ones, for stepping back and for telling
// where a character starts.
//
// Besides the text, which stays the caller's, it holds one bit a byte.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GbkSubject {
public:
  // `text` must outlive the subject.
  explicit GbkSubject(std::string_view text);

  std::string_view bytes() const { return text_; }
  std::int32_t size() const { return n_; }

  // The code unit of the character at `pos` (< size()).
  char16_t at(std::int32_t pos) const {
    const unsigned char b = byte(pos);
    return b < 0x80 ? b : wide_at(pos);
  }
  // Where the character after the one at `pos` (< size()) starts.
  std::int32_t next(std::int32_t pos) const { return byte(pos) < 0x80 ? pos + 1 : pos + 1 + second_at(pos + 1); }
  // Where the character before `pos` (> 0) starts; -1 before position 0.
  std::int32_t prev(std::int32_t pos) const { return pos <= 0 ? -1 : pos - 1 - second_at(pos - 1); }
  // Whether a character starts at `pos` (the end of the text counts).
  bool starts_char(std::int32_t pos) const { return pos >= n_ || !second_at(pos); }
  // Characters before `pos`: where a UTF-16 copy of the text would have it.
  std::int32_t chars_before(std::int32_t pos) const;

  // The first line feed at or after `pos` (a character start), or -1.
  std::int32_t find_line_feed(std::int32_t pos) const;
  // The last place at or below `at` and at or above `least` where a
  // character that is the byte `b0` or `b1` starts; below `least` when none.
  std::int32_t last_byte(unsigned char b0, unsigned char b1, std::int32_t least, std::int32_t at) const {
    for (at = std::min(at, n_ - 1); at >= least; --at) {
      const unsigned char b = byte(at);
      if ((b == b0 || b == b1) && !second_at(at)) break;
    }
    return at;
  }

  // The characters that read as `unit`, each as its byte or as lead byte *
  // 256 + second byte, up to `room` of them into `codes`; returns how many
  // there are (more than `room` when they did not all fit).
  static int codes_of(char16_t unit, std::uint16_t* codes, int room);
  // Whether only the byte `unit` itself reads as `unit` (ASCII, but for the
  // '?' that an invalid pair reads as).
  static bool only_its_byte(char16_t unit);

private:
  unsigned char byte(std::int32_t pos) const { return static_cast<unsigned char>(text_[pos]); }
  // 1 when the byte at `pos` is the second of a pair (0 past the end).
  int second_at(std::int32_t pos) const {
    return pos < n_ ? static_cast<int>((seconds_[static_cast<size_t>(pos) >> 6] >> (pos & 63)) & 1u) : 0;
  }
  char16_t wide_at(std::int32_t pos) const;

  std::string_view text_;
  std::int32_t n_;
  std::vector<std::uint64_t> seconds_;  // bit i: byte i is the second of a pair
};

// A literal of a pattern written in code page 936, to be compared with the
// text byte for byte. Possible when each of its characters is written one
// way only and none has a partner in the other case but ASCII letters (which
// are folded when case is ignored): then its bytes at a character start are
// exactly where its characters are.
class GbkLiteral {
public:
  // `literal` is in canonical (folded) form when case is ignored.
  GbkLiteral(std::u16string_view literal, bool ignore_case);

  // Whether the literal can be compared by bytes.
  bool usable() const { return usable_; }
  std::int32_t size() const { return static_cast<std::int32_t>(bytes_.size()); }
  // How many of its bytes stand at `pos` (a character start) in `text`: all
  // of them when it is there.
  std::int32_t matching_bytes(const GbkSubject& text, std::int32_t pos) const {
    const std::string_view t = text.bytes();
    const auto m = static_cast<std::int32_t>(bytes_.size());
    if (std::int64_t{pos} + m > text.size()) return 0;
    std::int32_t k = 0;
    for (; k < m; ++k) {
      unsigned char b = static_cast<unsigned char>(t[pos + k]);
      if (folds_[k] && b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 0x20);
      if (b != static_cast<unsigned char>(bytes_[k])) break;
    }
    return k;
  }

private:
  std::string bytes_;
  std::vector<bool> folds_;  // per byte: an ASCII letter, compared without regard to case
  bool usable_ = true;
};
