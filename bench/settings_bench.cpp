// How long start-up spends reading quenlit.ini: a file with [site] only, and
// one with a full [page] section (every pattern compiled to be checked), both
// as the sample ships them with the ';' removed. Prints the best of 50 rounds.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "search/settings/site_settings.h"
#include "bench/best_time.h"

namespace {

std::string sample_uncommented(bool with_page) {
  std::ifstream in(std::string(QUENLIT_SOURCE_DIR) + "/packaging/quenlit.ini.example", std::ios::binary);
  const std::string sample((std::istreambuf_iterator<char>(in)), {});
  std::string file;
  bool in_page = false;
  size_t start = 0;
  while (start < sample.size()) {
    size_t end = sample.find('\n', start);
    if (end == std::string::npos) end = sample.size();
    std::string line = sample.substr(start, end - start);
    start = end + 1;
    if (line.rfind("[page]", 0) == 0) in_page = true;
    if (in_page && !with_page) break;
    // One sample value of each key: the first address, the others as they come.
    const bool setting = line.size() > 1 && line[0] == ';' && line.find('=') != std::string::npos &&
                         line[1] >= 'a' && line[1] <= 'z';
    if (setting && !(line.rfind(";address=", 0) == 0 && file.find("address=") != std::string::npos)) {
      line.erase(0, 1);
    }
    file += line + "\r\n";
  }
  return file;
}

}  // namespace

int main() {
  for (bool with_page : {false, true}) {
    const std::string file = sample_uncommented(with_page);
    size_t problems = 0;
    const double ms = best_ms(50, [&] { problems += parse_site_settings(file).problems.size(); });
    std::printf("%-28s %6zu bytes  %8.3f ms  (%zu problems)\n", with_page ? "[site] and a full [page]" : "[site] only",
                file.size(), ms, problems / 50);
  }
  return 0;
}
