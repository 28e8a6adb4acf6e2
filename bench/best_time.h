#pragma once
// The benchmarks' one way of timing a piece of work: the best of several
// rounds, so that a round the machine interrupted does not count.
#include <algorithm>
#include <chrono>
#include <functional>

inline double best_ms(int rounds, const std::function<void()>& work) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}
