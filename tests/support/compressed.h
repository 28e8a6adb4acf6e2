#pragma once
// A page compressed as a server sends it, made with zlib's own compressor
// (the program only ever decompresses): gzip, zlib's deflate stream, or raw
// deflate, which some servers send as "deflate".
#include <zlib.h>

#include <string>

enum class Compression { kGzip, kZlib, kRawDeflate };

inline std::string compressed(const std::string& page, Compression wrap = Compression::kGzip) {
  z_stream stream{};
  const int bits = wrap == Compression::kGzip ? 31 : wrap == Compression::kZlib ? 15 : -15;
  if (deflateInit2(&stream, 6, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::string();
  std::string out(deflateBound(&stream, static_cast<uLong>(page.size())) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(page.data()));
  stream.avail_in = static_cast<uInt>(page.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  out.resize(done ? stream.total_out : 0);
  deflateEnd(&stream);
  return out;
}
