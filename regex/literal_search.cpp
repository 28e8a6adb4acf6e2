#include "regex/literal_search.h"

#include <algorithm>
#include <cstring>

#include "regex/case_folding.h"
#include "regex/gbk_subject.h"

namespace {

// How common a character is in the pages searched (HTML, mostly ASCII
// markup around Chinese text): lower is rarer. Any non-ASCII unit is taken
// as rare, an ASCII one by its place in a rough frequency order.
int commonness(char16_t c, bool ignore_case) {
  static const char kByFrequency[] = " etaoinsrhldcu<>\"=/\nmpfgywb.v-k:_x;jqz0123456789";
  if (c >= 0x80) return 0;
  if (ignore_case && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
  const char* at = std::strchr(kByFrequency, static_cast<char>(c));
  if (c != 0 && at != nullptr) return 100 - static_cast<int>(at - kByFrequency);
  // Capitals (when case matters) are rarer than lower case, other ASCII rarer still.
  return (c >= u'A' && c <= u'Z') ? 30 : 20;
}

#if defined(__GNUC__)
// Sixteen units at a time in vector registers (SSE2 on x86-64; GCC and clang
// lower the vector type to whatever the target has).
constexpr size_t kBlock = 16;
typedef std::uint16_t Units8 __attribute__((vector_size(16)));
typedef std::int16_t Mask8 __attribute__((vector_size(16)));  // what comparing two Units8 gives
typedef std::uint64_t Words2 __attribute__((vector_size(16)));

Units8 splat(char16_t c) {
  const std::uint16_t x = c;
  return Units8{x, x, x, x, x, x, x, x};
}

// Whether any of the kBlock units from `p` is `u0` or `u1`.
bool block_has(const char16_t* p, char16_t u0, char16_t u1) {
  Units8 a, b;
  std::memcpy(&a, p, sizeof a);
  std::memcpy(&b, p + 8, sizeof b);
  const Units8 v0 = splat(u0);
  Mask8 hits = (a == v0) | (b == v0);
  if (u1 != u0) {
    const Units8 v1 = splat(u1);
    hits |= (a == v1) | (b == v1);
  }
  const Words2 words = reinterpret_cast<Words2>(hits);
  return (words[0] | words[1]) != 0;
}

// Code page 936 is searched 32 bytes at a time: as many bytes as the
// sixteen units of a UTF-16 block.
constexpr size_t kByteBlock = 32;
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));

Bytes16 load16(const unsigned char* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool any_set(Bytes16 hits) {
  const Words2 words = reinterpret_cast<Words2>(hits);
  return (words[0] | words[1]) != 0;
}

// Whether any of the kByteBlock bytes from `p` is `b0` or `b1`.
bool byte_block_has(const unsigned char* p, unsigned char b0, unsigned char b1) {
  const Bytes16 a = load16(p), b = load16(p + 16);
  return any_set((a == b0) | (a == b1) | (b == b0) | (b == b1));
}

// Whether a pair (first[i], second[i]) starts at any of the kByteBlock bytes
// from `p` (which has one byte more after them).
bool pair_block_has(const unsigned char* p, const unsigned char* first, const unsigned char* second) {
  Bytes16 hits{};
  for (size_t half = 0; half < kByteBlock; half += 16) {
    const Bytes16 a = load16(p + half), b = load16(p + half + 1);
    hits |= ((a == first[0]) & (b == second[0])) | ((a == first[1]) & (b == second[1]));
  }
  return any_set(hits);
}
#else
// Four units at a time in a 64-bit word.
constexpr size_t kBlock = 4;
constexpr std::uint64_t kLanes = 0x0001000100010001ull;
constexpr std::uint64_t kHighBits = 0x8000800080008000ull;

bool word_has(std::uint64_t word, char16_t unit) {
  const std::uint64_t x = word ^ (kLanes * unit);
  return ((x - kLanes) & ~x & kHighBits) != 0;
}

bool block_has(const char16_t* p, char16_t u0, char16_t u1) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word_has(word, u0) || word_has(word, u1);
}

constexpr size_t kByteBlock = 8;

bool byte_block_has(const unsigned char* p, unsigned char b0, unsigned char b1) {
  for (size_t k = 0; k < kByteBlock; ++k) {
    if (p[k] == b0 || p[k] == b1) return true;
  }
  return false;
}

bool pair_block_has(const unsigned char* p, const unsigned char* first, const unsigned char* second) {
  for (size_t k = 0; k < kByteBlock; ++k) {
    for (int i = 0; i < 2; ++i) {
      if (p[k] == first[i] && p[k + 1] == second[i]) return true;
    }
  }
  return false;
}
#endif

}  // namespace

LiteralSearch::LiteralSearch(std::u16string_view literal, bool ignore_case)
    : literal_(literal), ignore_case_(ignore_case) {
  if (literal_.empty()) return;
  int best = 1 << 30;
  for (size_t k = 0; k < literal_.size(); ++k) {
    const int rank = commonness(literal_[k], ignore_case);
    if (rank < best) best = rank, anchor_ = k;
  }
  anchor_units_[0] = literal_[anchor_];
  anchor_units_[1] = ignore_case ? unfold_case(literal_[anchor_]) : literal_[anchor_];
}

size_t LiteralSearch::matching_units(std::u16string_view text, size_t at) const {
  size_t k = 0;
  for (; k < literal_.size(); ++k) {
    const char16_t c = text[at + k];
    if ((ignore_case_ ? fold_case(c) : c) != literal_[k]) break;
  }
  return k;
}

std::int32_t LiteralSearch::find(std::u16string_view text, std::int32_t from, std::int64_t& budget) const {
  const size_t m = literal_.size();
  if (from < 0 || text.size() < m || static_cast<size_t>(from) > text.size() - m) return -1;
  const char16_t u0 = anchor_units_[0], u1 = anchor_units_[1];
  const char16_t* t = text.data();
  // The anchor may stand at q for a literal starting at q - anchor_, up to `end` (exclusive).
  const size_t end = text.size() - m + anchor_ + 1;
  for (size_t q = static_cast<size_t>(from) + anchor_; q < end;) {
    if (q + kBlock <= end && !block_has(t + q, u0, u1)) {
      q += kBlock;
      continue;
    }
    for (const size_t stop = std::min(q + kBlock, end); q < stop; ++q) {
      if (t[q] != u0 && t[q] != u1) continue;
      const size_t k = matching_units(text, q - anchor_);
      budget -= static_cast<std::int64_t>(k) + 1;
      if (k == m) return static_cast<std::int32_t>(q - anchor_);
      if (budget < 0) return -2;
    }
  }
  return -1;
}

void LiteralSearch::prepare_for_gbk() {
  if (literal_.empty()) return;
  gbk_ascii_before_anchor_ = true;
  for (size_t k = 0; k < anchor_; ++k) {
    const char16_t unit = literal_[k];
    const char16_t other = ignore_case_ ? unfold_case(unit) : unit;
    gbk_ascii_before_anchor_ =
        gbk_ascii_before_anchor_ && GbkSubject::only_its_byte(unit) && GbkSubject::only_its_byte(other);
  }
  // The characters that read as either unit of the anchor.
  constexpr int kRoom = 64;
  std::uint16_t codes[2 * kRoom];
  int count = GbkSubject::codes_of(anchor_units_[0], codes, kRoom);
  if (count <= kRoom && anchor_units_[1] != anchor_units_[0]) {
    const int more = GbkSubject::codes_of(anchor_units_[1], codes + count, kRoom);
    count = more <= kRoom ? count + more : 2 * kRoom + 1;
  }
  if (count > 2 * kRoom) {
    // Too many to list: every byte from 0x80 up may start one.
    for (int b = 0x80; b < 256; ++b) gbk_first_[b] = true;
    if (anchor_units_[0] < 0x80) gbk_first_[anchor_units_[0]] = true;
    if (anchor_units_[1] < 0x80) gbk_first_[anchor_units_[1]] = true;
    return;
  }
  for (int i = 0; i < count; ++i) gbk_first_[codes[i] >> 8 ? codes[i] >> 8 : codes[i]] = true;
  if (count < 1 || count > 2) return;
  const std::uint16_t last = codes[count - 1];
  const bool pairs = codes[0] > 0xFF;
  if ((last > 0xFF) != pairs) return;
  gbk_first_bytes_[0] = static_cast<unsigned char>(pairs ? codes[0] >> 8 : codes[0]);
  gbk_first_bytes_[1] = static_cast<unsigned char>(pairs ? last >> 8 : last);
  gbk_second_bytes_[0] = static_cast<unsigned char>(codes[0] & 0xFF);
  gbk_second_bytes_[1] = static_cast<unsigned char>(last & 0xFF);
  gbk_scan_ = pairs ? GbkScan::Pairs : GbkScan::Bytes;
}

std::int32_t LiteralSearch::find(const GbkSubject& text, std::int32_t from, std::int64_t& budget) const {
  const std::int32_t n = text.size();
  if (from < 0 || from > n) return -1;
  const auto* t = reinterpret_cast<const unsigned char*>(text.bytes().data());
  const char16_t u0 = anchor_units_[0], u1 = anchor_units_[1];
  // The anchor's character starts at q, the literal anchor_ characters before it.
  for (std::int32_t q = from; q < n;) {
    const std::int32_t left = n - q;
    constexpr auto kBlockBytes = static_cast<std::int32_t>(kByteBlock);
    if (gbk_scan_ == GbkScan::Bytes && left >= kBlockBytes &&
        !byte_block_has(t + q, gbk_first_bytes_[0], gbk_first_bytes_[1])) {
      q += kBlockBytes;
      continue;
    }
    if (gbk_scan_ == GbkScan::Pairs && left > kBlockBytes && !pair_block_has(t + q, gbk_first_bytes_, gbk_second_bytes_)) {
      q += kBlockBytes;
      continue;
    }
    for (const std::int32_t stop = std::min<std::int32_t>(q + kBlockBytes, n); q < stop; ++q) {
      if (!gbk_first_[t[q]] || !text.starts_char(q)) continue;
      const char16_t c = text.at(q);
      if (c != u0 && c != u1) continue;
      std::int32_t start = q;
      if (gbk_ascii_before_anchor_) {
        start -= static_cast<std::int32_t>(anchor_);
        if (start < from || !text.starts_char(start)) continue;
      } else {
        for (size_t k = 0; k < anchor_ && start >= from; ++k) start = text.prev(start);
        if (start < from) continue;
      }
      size_t k = 0;
      for (std::int32_t at = start; k < literal_.size() && at < n; ++k, at = text.next(at)) {
        const char16_t unit = text.at(at);
        if ((ignore_case_ ? fold_case(unit) : unit) != literal_[k]) break;
      }
      budget -= static_cast<std::int64_t>(k) + 1;
      if (k == literal_.size()) return start;
      if (budget < 0) return -2;
    }
  }
  return -1;
}
