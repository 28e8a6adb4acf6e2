#pragma once
// Undoing a page's content coding as its bytes arrive: gzip and deflate (the
// codings the program asks for), through zlib, or none. A gzip body is every
// member it holds, undone in turn, as gunzip and browsers read it. The undone
// page has a size limit of its own, across all members, so that a small body
// that unpacks to gigabytes ends at the limit without taking more memory.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

enum class BodyCoding {
  kIdentity,  // no Content-Encoding, or "identity"
  kGzip,      // "gzip", "x-gzip"
  kDeflate,   // "deflate": zlib's stream, or (as some servers send it) raw deflate
  kUnknown,   // anything else ("br", "zstd", "compress", ...): not asked for, cannot be read
};

// The coding a Content-Encoding value names ("gzip", " GZip ", "identity,
// gzip"); absent or empty: identity.
BodyCoding body_coding_of(std::string_view content_encoding);

class BodyDecoder {
public:
  // `limit`: the most bytes of the undone page.
  BodyDecoder(BodyCoding coding, std::size_t limit);
  ~BodyDecoder();
  BodyDecoder(const BodyDecoder&) = delete;
  BodyDecoder& operator=(const BodyDecoder&) = delete;

  enum class State {
    kMore,       // takes more bytes
    kEnded,      // the coded stream ended whole (its check passed), and (gzip) what
                 // came after its last member begins no other; what comes after is not read
    kFailed,     // the stream is broken or fails its check: what came before stays
    kFull,       // the undone page reached the limit
  };
  // Undoes `bytes` and appends them to `page`.
  State take(std::string_view bytes, std::string& page);
  State state() const { return state_; }
  // Whether the coded body may end where it is: identity always; a coded one
  // once its stream (gzip: each member that began) ended whole, or before
  // any byte of it came (an empty body is an empty page).
  bool complete() const;

private:
  struct Zlib;
  State begin_stream(std::string& page);
  // Undoes what it can of `bytes`; leaves in them what follows the stream's end.
  State inflate_into(std::string_view& bytes, std::string& page);
  const BodyCoding coding_;
  const std::size_t limit_;
  std::unique_ptr<Zlib> zlib_;
  State state_ = State::kMore;
};
