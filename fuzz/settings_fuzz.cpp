// Reads arbitrary bytes as quenlit.ini: nothing may crash, hang or read out
// of bounds, and whatever the file holds, the settings that come out are ones
// the program can use (a sound path, patterns that compile) and every problem
// names a line of the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/site_settings.h"
#include "search/page_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const SiteSettings settings = parse_site_settings(bytes);
  if (page_path_problem(settings.page.path)) std::abort();
  for (const Text& pattern : settings.page.patterns) {
    if (field_pattern_problem(pattern)) std::abort();
  }
  size_t lines = 1;
  for (char c : bytes) lines += c == '\n' || c == '\r';
  for (const SettingsProblem& problem : settings.problems) {
    if (problem.line > lines || problem.what.empty()) std::abort();
  }
  if (!settings.problems.empty()) {
    const Text message = site_settings_message("quenlit.ini", settings.problems, "http://h");
    if (message.empty()) std::abort();
  }
  return 0;
}
