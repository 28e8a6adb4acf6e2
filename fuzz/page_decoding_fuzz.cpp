// Decodes arbitrary bytes as a fetched page: escapes undone, and escapes
// undone then UTF-8 read into code page 936. Nothing may crash or read or
// write out of bounds (the converted pieces are written over the page's own
// front while the rest is still being read). A page handed over is decoded in
// its own buffer and gives what a copy gives; the conversion gives what
// converting the unescaped text whole gives, in pieces of any length; no
// result is longer than the text or holds a zero byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "search/page/page_decoding.h"
#include "text/code_page.h"

namespace {

// Decodes a page handed over (moved): the result must be its own buffer,
// filled no further than the page held, or, when it fills less than half of
// that buffer, one of its own size; and equal to what decoding a copy gives.
Text decoded_in_place(const Text& page, bool convert) {
  const Text copied = decode_page_text(page, convert);
  Text handed = page;
  const char* buffer = handed.data();
  const size_t room = handed.capacity();
  const Text decoded = decode_page_text(std::move(handed), convert);
  if (decoded != copied) std::abort();
  if (decoded.size() > room) std::abort();
  // A short text lives inside the string object itself and moves with it.
  const bool given_back = decoded.size() < room / 2 && decoded.capacity() < room;
  if (room > Text().capacity() && decoded.data() != buffer && !given_back) std::abort();
  return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // First byte: the length of the pieces the page is converted in; the rest: the page.
  const size_t piece_bytes = 1 + data[0] % 64;
  const Text page(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t text_length = page.find('\0') == Text::npos ? page.size() : page.find('\0');

  const Text plain = decoded_in_place(page, false);
  if (plain.size() > text_length || plain.find('\0') != Text::npos) std::abort();

  const Text converted = decoded_in_place(page, true);
  if (converted.size() > plain.size() || converted.find('\0') != Text::npos) std::abort();
  if (converted != utf8_to_gbk(plain)) std::abort();
  if (decode_page_text_in_pieces(page, true, piece_bytes) != converted) std::abort();
  return 0;
}
