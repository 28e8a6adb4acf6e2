// packaging/quenlit.ini.example, the sample settings file of the release zip:
// a user copies it to quenlit.ini and removes the ';' before the lines to use.
#include "app/site_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::string sample_file() {
  std::ifstream in(std::string(QUENLIT_PACKAGING_DIR) + "/quenlit.ini.example", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A commented sample setting: ';' then a lower-case key, '=' and a value.
bool is_sample_setting(const std::string& line) {
  const size_t equals = line.find('=');
  if (line.size() < 3 || line[0] != ';' || equals == std::string::npos || equals == 1) return false;
  for (size_t i = 1; i < equals; ++i) {
    if (line[i] < 'a' || line[i] > 'z') return false;
  }
  return true;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(SettingsSample, AsShippedItChangesNothing) {
  const std::string sample = sample_file();
  ASSERT_FALSE(sample.empty());
  const SiteSettings settings = parse_site_settings(sample);
  EXPECT_EQ(settings.problem, "");
  EXPECT_EQ(settings.origin, "");
}

TEST(SettingsSample, EverySettingHasASampleThatIsTakenOnceUncommented) {
  const std::vector<std::string> lines = lines_of(sample_file());
  std::set<std::string> keys;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!is_sample_setting(lines[i])) continue;
    keys.insert(lines[i].substr(1, lines[i].find('=') - 1));
    std::vector<std::string> edited = lines;
    edited[i].erase(0, 1);
    const SiteSettings settings = parse_site_settings(joined(edited));
    EXPECT_EQ(settings.problem, "") << lines[i];
    if (lines[i].rfind(";address=", 0) == 0) {
      EXPECT_NE(settings.origin, "") << lines[i];
    }
    if (lines[i].rfind(";proxy=", 0) == 0) {
      EXPECT_NE(settings.proxy.kind, ProxySetting::Kind::kDirect) << lines[i];
    }
  }
  EXPECT_EQ(keys, (std::set<std::string>{"address", "proxy", "timeout"}));
}

}  // namespace
