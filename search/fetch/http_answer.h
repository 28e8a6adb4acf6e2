#pragma once
// An HTTP answer to a GET, read as its bytes arrive, as browsers read one:
// the head (search/fetch/http_head.h), then the body where HTTP says it ends
// (at its Content-Length, even when the connection stays open; at the last
// chunk of a chunked body, search/fetch/chunked_body.h; where the connection
// closes when neither is given), with its gzip or deflate coding undone
// (search/fetch/body_coding.h). Bytes that are no HTTP answer are the body of
// an answer without a status line. A head over 64 KB, a malformed chunk, a
// body cut short, two different Content-Lengths, a coded stream that breaks
// or ends early, or a page past its size limit end the answer as incomplete,
// never as whole. Platform-free: the fetch hands it the connection's bytes
// (search/fetch/http_fetch.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "search/fetch/body_coding.h"
#include "search/fetch/chunked_body.h"
#include "search/fetch/fetch_limits.h"
#include "search/fetch/http_head.h"

class HttpAnswer {
public:
  // `body_limit`: the most bytes of the page, undone.
  explicit HttpAnswer(std::size_t body_limit = kDefaultBodyLimit);
  ~HttpAnswer();
  HttpAnswer(const HttpAnswer&) = delete;
  HttpAnswer& operator=(const HttpAnswer&) = delete;

  // The next bytes of the connection, in order. Bytes past the answer's end
  // are not taken.
  void take(std::string_view bytes);
  // The connection closed: what came is all there is.
  void connection_ended();
  // The connection broke, or stopped bringing the answer in time: what came
  // is all there is, and not whole.
  void given_up();
  // How many bytes to ask the connection for next, at most `most`: never
  // past an end the answer knows (its Content-Length), so that a connection
  // kept open is not waited on; 0 once it has ended.
  std::size_t wanted(std::size_t most) const;

  // Whether the head came (or the first bytes, which are no HTTP).
  bool head_read() const { return stage_ != Stage::kHead; }
  bool ended() const { return stage_ == Stage::kEnded; }

  // Once the head came:
  int status() const { return head_.head().status; }  // 0: no status line
  // Whether the answer came in HTTP: a status line and headers.
  bool in_http() const { return status() != 0 && !head_.head().headers.empty(); }
  // The first header of that name (any case), its value trimmed.
  std::optional<std::string> header(std::string_view name) const { return header_value(head_.head().headers, name); }
  // Content-Length, when it gave one length.
  std::optional<std::uint64_t> announced_length() const { return announced_; }
  // The body's bytes as they came (coded, framed) so far.
  std::uint64_t body_bytes() const { return body_bytes_; }

  enum class End {
    kWhole,        // the body came to the end HTTP gives it, its coding undone whole
    kIncomplete,   // it stopped short, broke, or reached the limit: the page holds what came
    kUnknownCoding,  // a Content-Encoding the program did not ask for: nothing was read
  };
  // Once ended.
  End end() const { return end_; }
  // The page: the body with its coding undone.
  std::string& page() { return page_; }

private:
  enum class Stage { kHead, kBody, kEnded };
  enum class Framing { kLength, kChunked, kToClose };

  void take_head(std::string_view bytes);
  void begin_body();
  void take_body(std::string_view bytes);
  void take_chunked(std::string_view bytes);
  // Hands framed bytes to the coding; false once the page can take no more.
  bool undo(std::string_view bytes);
  void finish(End end);

  const std::size_t limit_;
  Stage stage_ = Stage::kHead;
  End end_ = End::kIncomplete;
  HttpHeadReader head_;
  std::optional<std::uint64_t> announced_;
  bool framing_fault_ = false;  // two Content-Lengths, or one that is no number: read to the close, never whole
  Framing framing_ = Framing::kToClose;
  std::uint64_t remaining_ = 0;  // of the body (kLength)
  ChunkedBody chunks_;           // kChunked
  std::uint64_t body_bytes_ = 0;
  BodyCoding coding_ = BodyCoding::kIdentity;
  std::unique_ptr<BodyDecoder> decoder_;
  std::string page_;
};
