#pragma once
// What a fetch tells while it runs, besides its result.
#include <cstddef>
#include <functional>

struct FetchWatch {
  // Told the body's size so far once the answer's head has come (0) and
  // after each piece of the body, as it came (coded and framed); runs on the
  // fetching thread.
  std::function<void(std::size_t bytes)> arrived;

  void tell_arrived(std::size_t bytes) const {
    if (arrived) arrived(bytes);
  }
};
