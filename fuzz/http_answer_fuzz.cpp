// Reads arbitrary bytes as a site's answer: head, framing, chunks, gzip and
// deflate. Nothing may crash, read or write out of bounds, or hold more than
// the page's limit; the answer read in pieces of any length is the answer
// read at once; once it has ended it asks for nothing more; a whole answer
// never comes from a connection that broke.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "search/fetch/http_answer.h"

namespace {

constexpr std::size_t kLimit = 1 << 20;

struct Read {
  HttpAnswer::End end;
  int status;
  std::string page;
  bool ended;
};

Read read_in_pieces(std::string_view bytes, std::size_t piece, bool breaks) {
  HttpAnswer answer(kLimit);
  for (std::size_t at = 0; at < bytes.size() && !answer.ended(); at += piece) {
    answer.take(bytes.substr(at, piece));
    if (answer.page().size() > kLimit) std::abort();
  }
  const bool ended = answer.ended();
  if (ended && answer.wanted(1 << 20) != 0) std::abort();
  if (breaks) {
    answer.given_up();
  } else {
    answer.connection_ended();
  }
  if (!answer.ended()) std::abort();
  if (breaks && !ended && answer.end() == HttpAnswer::End::kWhole) std::abort();
  return {answer.end(), answer.status(), answer.page(), ended};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // First byte: the length of the pieces; the rest: the answer.
  const std::size_t piece = 1 + data[0] % 97;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const Read whole = read_in_pieces(bytes, bytes.size() + 1, false);
  const Read pieces = read_in_pieces(bytes, piece, false);
  if (whole.end != pieces.end || whole.status != pieces.status || whole.page != pieces.page ||
      whole.ended != pieces.ended) {
    std::abort();
  }
  read_in_pieces(bytes, piece, true);
  return 0;
}
