// Prints the time the six field patterns take over a 1000-hit result page:
// compile + match per pattern over the code page 936 page in place (and over
// its UTF-16 form), reading the page in place, its conversion from code
// page 936, and the six RegexObject creates of one search worker.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>

#include "bench/best_time.h"
#include "bench/sample_result_page.h"
#include "regex/regex_engine.h"
#include "regex/regex_object.h"
#include "search/page/page_decoding.h"
#include "search/page/result_rows.h"
#include "text/code_page.h"

int main() {
  const Text page = decode_page_text(sample_result_page(1000), true);
  const std::u16string page16 = multibyte_to_utf16(kCodePageGbk, page).value_or(std::u16string());
  std::printf("page: %zu bytes (code page 936), %zu UTF-16 units\n", page.size(), page16.size());
  const GbkSubject reading(page);
  const char* names[] = {"title", "date", "size", "popularity", "hash", "link"};
  const int rounds = 30;
  double engine_total = 0;
  for (size_t i = 0; i < kFields.size(); ++i) {
    const std::u16string pattern = multibyte_to_utf16(kCodePageGbk, *kFields[i].pattern).value_or(std::u16string());
    RegexOptions options;
    options.ignore_case = options.multiline = options.global = true;
    size_t matches = 0;
    const double engine = best_ms(rounds, [&] {
      auto re = CompiledRegex::compile(pattern, options);
      matches = re->execute(reading).size();
    });
    const double engine16 = best_ms(rounds, [&] { CompiledRegex::compile(pattern, options)->execute(page16); });
    engine_total += engine;
    std::printf("%-11s %5zu matches  compile+match %7.3f ms (over UTF-16 %7.3f ms)\n", names[i], matches, engine,
                engine16);
  }
  std::printf("six patterns, compile+match in place: %.3f ms (target < 2 ms)\n", engine_total);

  const double read = best_ms(rounds, [&] { GbkSubject{page}; });
  std::printf("reading the page in place (its second-byte bits): %.3f ms\n", read);

  const double convert = best_ms(rounds, [&] { multibyte_to_utf16(kCodePageGbk, page); });
  std::printf("one cp936 -> UTF-16 conversion of the page: %.3f ms\n", convert);

  // What the worker does per fetched page: six objects created over a page
  // it has not seen before (two pages taken in turn, so that every round
  // converts its page once).
  Text other = page;
  other[other.size() / 2] ^= 1;
  const Text* pages[] = {&page, &other};
  int turn = 0;
  const double worker = best_ms(rounds, [&] {
    const Text& subject = *pages[turn++ % 2];
    FieldObjects objects;
    for (size_t i = 0; i < objects.size(); ++i) objects[i].create(*kFields[i].pattern, subject);
  });
  std::printf("six RegexObject creates over a new page (reading it included): %.3f ms\n", worker);
  return 0;
}
