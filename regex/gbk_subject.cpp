#include "regex/gbk_subject.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "regex/case_folding.h"
#include "text/code_page.h"

namespace {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr std::int32_t kLongest = INT32_MAX - 1;  // positions are 32-bit

bool is_lead(unsigned char b) { return b >= kFirstLead && b <= kLastLead; }

// The first `byte` in [from, end) of `p`, or -1. Sixteen bytes at a time
// where the compiler has vectors: the C library's memchr is a plain loop in
// some (msvcrt among them).
std::int32_t find_byte(const char* p, std::int32_t from, std::int32_t end, char byte) {
  std::int32_t at = from;
#if defined(__GNUC__)
  typedef char Bytes16 __attribute__((vector_size(16)));
  typedef std::uint64_t Words2 __attribute__((vector_size(16)));
  for (; end - at >= 16; at += 16) {
    Bytes16 block;
    std::memcpy(&block, p + at, sizeof block);
    const Words2 hits = reinterpret_cast<Words2>(block == byte);
    if ((hits[0] | hits[1]) != 0) break;
  }
#endif
  for (; at < end; ++at) {
    if (p[at] == byte) return at;
  }
  return -1;
}

// The code unit of every character the matcher may meet: pairs, and the
// single bytes from 0x80 up. Taken from the code-page layer once, so that a
// character reads here as it converts everywhere else; a pair or a byte
// that converts to anything but one unit reads as '?', as the layer writes
// an invalid pair.
class CharUnits {
public:
  static const CharUnits& get() {
    static const CharUnits units;
    return units;
  }
  char16_t pair(unsigned char lead, unsigned char second) const {
    return pairs_[(lead - kFirstLead) * 256u + second];
  }
  char16_t single(unsigned char b) const { return singles_[b - 0x80]; }
  bool only_its_byte(char16_t unit) const { return unit < 0x80 && !ascii_from_wide_[unit]; }
  int codes_of(char16_t unit, std::uint16_t* codes, int room) const {
    int count = 0;
    const auto add = [&](unsigned code) {
      if (count < room) codes[count] = static_cast<std::uint16_t>(code);
      ++count;
    };
    if (unit < 0x80) add(unit);
    if (only_its_byte(unit)) return count;
    // Most characters are the one code the index holds; the rest are looked for.
    if (unit >= 0x80 && code_of_unit_[unit] != kSeveral) {
      if (code_of_unit_[unit] != 0) add(code_of_unit_[unit]);
      return count;
    }
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
      if (singles_[b - 0x80] == unit) add(b);
    }
    for (size_t k = 0; k < pairs_.size(); ++k) {
      if (pairs_[k] == unit) add(static_cast<unsigned>((kFirstLead + k / 256) << 8 | (k % 256)));
    }
    return count;
  }

private:
  CharUnits() : pairs_((kLastLead - kFirstLead + 1) * 256u, u'?') {
    const auto one_unit = [](std::string_view bytes) {
      const std::u16string wide = gbk_to_utf16(bytes);
      return wide.size() == 1 ? wide[0] : u'?';
    };
    for (unsigned b = 0x80; b <= 0xFF; ++b) singles_[b - 0x80] = is_lead(b) ? u'?' : one_unit(std::string(1, char(b)));
    // Every pair of a lead byte converted at once: a lead byte takes the byte
    // after it along, so each pair gives one unit. Second bytes below 0x40,
    // and 0xFF, are never part of a character: those pairs keep '?'.
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
      std::string row;
      for (unsigned second = 0x40; second <= 0xFE; ++second) {
        row.push_back(static_cast<char>(lead));
        row.push_back(static_cast<char>(second));
      }
      const std::u16string wide = gbk_to_utf16(row);
      for (unsigned second = 0x40; second <= 0xFE; ++second) {
        const size_t k = second - 0x40;
        char16_t& unit = pairs_[(lead - kFirstLead) * 256u + second];
        if (wide.size() == row.size() / 2) {
          unit = wide[k];
        } else {
          unit = one_unit(std::string_view(row).substr(2 * k, 2));
        }
      }
    }
    for (const char16_t unit : pairs_) ascii_from_wide_[unit & 0x7F] |= unit < 0x80;
    for (const char16_t unit : singles_) ascii_from_wide_[unit & 0x7F] |= unit < 0x80;
    const auto index = [&](char16_t unit, unsigned code) {
      std::uint16_t& known = code_of_unit_[unit];
      known = known == 0 ? static_cast<std::uint16_t>(code) : kSeveral;
    };
    for (unsigned b = 0x80; b <= 0xFF; ++b) index(singles_[b - 0x80], b);
    for (size_t k = 0; k < pairs_.size(); ++k) index(pairs_[k], static_cast<unsigned>((kFirstLead + k / 256) << 8 | (k % 256)));
  }

  std::vector<char16_t> pairs_;
  char16_t singles_[0x80];
  bool ascii_from_wide_[0x80] = {};  // ASCII units that a pair or a byte from 0x80 up reads as ('?')
  // For each unit, the one byte or pair that reads as it; 0: none, kSeveral:
  // more than one.
  static constexpr std::uint16_t kSeveral = 0xFFFF;
  std::vector<std::uint16_t> code_of_unit_ = std::vector<std::uint16_t>(65536, 0);
};

}  // namespace

GbkSubject::GbkSubject(std::string_view text)
    : text_(text), n_(static_cast<std::int32_t>(std::min<size_t>(text.size(), kLongest))) {
  CharUnits::get();  // built with the first subject, not at the first character read
  seconds_.assign((static_cast<size_t>(n_) + 63) / 64, 0);
  const char* p = text_.data();
  std::int32_t i = 0;
  while (i < n_) {
    // Pages are mostly ASCII: eight bytes at a time while none has its high bit.
    std::uint64_t word;
    if (n_ - i >= 8 && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ull) == 0)) {
      i += 8;
      continue;
    }
    if (is_lead(byte(i)) && i + 1 < n_ && p[i + 1] != '\0') {
      seconds_[static_cast<size_t>(i + 1) >> 6] |= std::uint64_t{1} << ((i + 1) & 63);
      i += 2;
    } else {
      ++i;
    }
  }
}

char16_t GbkSubject::wide_at(std::int32_t pos) const {
  const CharUnits& units = CharUnits::get();
  return second_at(pos + 1) ? units.pair(byte(pos), byte(pos + 1)) : units.single(byte(pos));
}

std::int32_t GbkSubject::chars_before(std::int32_t pos) const {
  pos = std::clamp<std::int32_t>(pos, 0, n_);
  std::int32_t seconds = 0;
  const size_t whole = static_cast<size_t>(pos) >> 6;
  for (size_t w = 0; w < whole; ++w) seconds += __builtin_popcountll(seconds_[w]);
  if (pos & 63) seconds += __builtin_popcountll(seconds_[whole] & ((std::uint64_t{1} << (pos & 63)) - 1));
  return pos - seconds;
}

int GbkSubject::codes_of(char16_t unit, std::uint16_t* codes, int room) {
  return CharUnits::get().codes_of(unit, codes, room);
}

bool GbkSubject::only_its_byte(char16_t unit) { return CharUnits::get().only_its_byte(unit); }

std::int32_t GbkSubject::find_line_feed(std::int32_t pos) const {
  while (pos < n_) {
    const std::int32_t at = find_byte(text_.data(), pos, n_, '\n');
    if (at < 0 || !second_at(at)) return at;
    pos = at + 1;
  }
  return -1;
}

GbkLiteral::GbkLiteral(std::u16string_view literal, bool ignore_case) {
  for (const char16_t unit : literal) {
    const bool letter = ignore_case && unit >= u'A' && unit <= u'Z';
    std::uint16_t code = 0;
    const char16_t partner = ignore_case ? unfold_case(unit) : unit;
    std::uint16_t partner_code = 0;
    usable_ = usable_ && partner == (letter ? unit + 0x20 : unit) && GbkSubject::codes_of(unit, &code, 1) == 1 &&
              GbkSubject::codes_of(partner, &partner_code, 1) == 1;
    if (!usable_) return;
    if (code > 0xFF) {
      bytes_.push_back(static_cast<char>(code >> 8));
      folds_.push_back(false);
    }
    bytes_.push_back(static_cast<char>(code & 0xFF));
    folds_.push_back(letter);
  }
}
