#pragma once
// A body in HTTP's chunked framing, read as its bytes arrive: each chunk's
// size line (extensions after a ';' passed over), its data and the line end
// after it, then the last chunk and the trailers, which are read and
// dropped. A size line or trailer line over 4 KB, a size that is no hex
// number or is beyond any page, data not followed by its line end, or
// trailers past kMostHeadBytes in all make the body malformed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ChunkedBody {
public:
  struct Step {
    enum Kind {
      kData,       // `data` is the body's next bytes
      kMore,       // every byte given was taken: give the next
      kEnded,      // the last chunk and its trailers came
      kMalformed,  // no chunked body: nothing after it is taken
    };
    Kind kind = kMore;
    std::string_view data;  // within the bytes given
  };
  // Takes framed bytes from the front of `bytes`, up to the next piece of
  // data or the body's end (nothing past it).
  Step next(std::string_view& bytes);
  // Lets go of a line it holds in part.
  void release();

private:
  enum class Part { kSize, kData, kDataEnd, kTrailers };

  Part part_ = Part::kSize;
  std::uint64_t remaining_ = 0;  // of the chunk's data
  std::string line_;             // a size, data-end or trailer line so far
  std::size_t trailer_bytes_ = 0;
};
