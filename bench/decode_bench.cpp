// Prints how long decode_page_text takes (escapes undone and UTF-8 to code
// page 936) for a 40 MB page of 200 hits and a 10 000-hit page, beside the
// platform's two conversions alone over the same text as one whole, which
// is the least the work can cost. Built in both builds; under Wine:
//   scripts/wine-run.sh build-win/bench/decode_bench.exe [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/sample_result_page.h"
#include "search/page/page_decoding.h"
#include "text/code_page.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Median and best of `runs` timings of `work`.
template <class Work>
void time_runs(const char* what, int runs, Work work) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    work();
    times.push_back(ms_since(start));
  }
  std::sort(times.begin(), times.end());
  std::printf("  %-34s median %7.1f ms, best %7.1f ms\n", what, times[times.size() / 2], times.front());
}

void measure(const char* name, const std::string& page, int runs) {
  std::printf("%s (%.1f MB):\n", name, page.size() / 1048576.0);
  size_t sink = 0;
  time_runs("decode_page_text, converted", runs, [&] { sink += decode_page_text(page, true).size(); });
  time_runs("decode_page_text, plain", runs, [&] { sink += decode_page_text(page).size(); });
  time_runs("platform UTF-8 -> UTF-16 -> 936", runs, [&] {
    const std::optional<std::u16string> wide = multibyte_to_utf16(kCodePageUtf8, page);
    sink += utf16_to_multibyte(kCodePageGbk, *wide)->size();
  });
  if (sink == 0) std::printf("nothing decoded\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  measure("40 MB page, 200 hits", sample_padded_page(200, 40u << 20), runs);
  measure("10 000-hit page", sample_result_page(10000), runs);
  return 0;
}
