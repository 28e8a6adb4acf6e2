// packaging/quenlit.ini.example, the sample settings file of the release zip:
// a user copies it to quenlit.ini and removes the ';' before the lines to use.
#include "search/settings/site_settings.h"
#include "tests/core/first_site.h"
#include "regex/regex_engine.h"
#include "text/code_page.h"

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

// A commented sample setting: ';' then a lower-case key ('_' between its
// words), '=' and a value.
bool is_sample_setting(const std::string& line) {
  const size_t equals = line.find('=');
  if (line.size() < 3 || line[0] != ';' || equals == std::string::npos || equals == 1) return false;
  for (size_t i = 1; i < equals; ++i) {
    if ((line[i] < 'a' || line[i] > 'z') && line[i] != '_') return false;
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
  EXPECT_TRUE(settings.problems.empty());
  EXPECT_EQ(origin_of(settings), "");
}

// A setting of [download] is taken with the section's client= line, which
// every other key there needs.
TEST(SettingsSample, EverySettingHasASampleThatIsTakenOnceUncommented) {
  const std::vector<std::string> lines = lines_of(sample_file());
  std::set<std::string> keys;
  std::string section;
  size_t client_line = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("[", 0) == 0) section = lines[i].substr(0, lines[i].find(']') + 1);
    if (section == "[download]" && client_line == 0 && lines[i].rfind(";client=", 0) == 0) client_line = i;
    if (!is_sample_setting(lines[i])) continue;
    keys.insert(section + lines[i].substr(1, lines[i].find('=') - 1));
    std::vector<std::string> edited = lines;
    edited[i].erase(0, 1);
    if (section == "[download]" && client_line != 0 && client_line != i) edited[client_line].erase(0, 1);
    const SiteSettings settings = parse_site_settings(joined(edited));
    EXPECT_TRUE(settings.problems.empty()) << lines[i];
    if (section == "[download]") {
      EXPECT_TRUE(settings.search.download.kind) << lines[i];
      EXPECT_FALSE(settings.search.download.refused) << lines[i];
    }
    if (lines[i].rfind(";address=", 0) == 0) {
      EXPECT_TRUE(section == "[download]" ? settings.search.download.address.has_value() : origin_of(settings) != "")
          << lines[i];
    }
    if (lines[i].rfind(";proxy=", 0) == 0) {
      const ProxySetting& proxy =
          section == "[download]" ? settings.search.download.proxy : first_site(settings).proxy;
      EXPECT_NE(proxy.kind, ProxySetting::Kind::kDirect) << lines[i];
    }
  }
  EXPECT_EQ(keys, (std::set<std::string>{"[site]name", "[site]address", "[site]proxy", "[site]timeout",
                                         "[page]path", "[page]keyword_encoding", "[page]page_encoding", "[page]title",
                                         "[page]date", "[page]size", "[page]popularity", "[page]hash", "[page]link",
                                         "[page]detail", "[magnet]trackers", "[history]keep", "[download]client",
                                         "[download]address", "[download]secret", "[download]user",
                                         "[download]password", "[download]name", "[download]proxy",
                                         "[download]timeout"}));
}

// The [page] section carries the built-in layout, so that a user mends a
// changed site starting from what works: each value, taken, reads a page as
// the built-in one does.
TEST(SettingsSample, ThePageSectionHoldsTheBuiltInLayout) {
  std::string uncommented;
  bool in_page = false;
  for (const std::string& line : lines_of(sample_file())) {
    in_page = in_page || line.rfind("[page]", 0) == 0;
    uncommented += (in_page && is_sample_setting(line) ? line.substr(1) : line) + "\n";
  }
  const SiteSettings settings = parse_site_settings(uncommented);
  EXPECT_TRUE(settings.problems.empty());
  const PageLayout built_in = built_in_page_layout();
  EXPECT_EQ(first_site(settings).layout.path, built_in.path);
  RegexOptions options;
  options.ignore_case = options.multiline = options.global = true;
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Written with the engine's \n where the built-in pattern has a line feed:
    // the same program.
    const auto from_sample = CompiledRegex::compile(gbk_to_utf16(first_site(settings).layout.patterns[i]), options);
    const auto from_program = CompiledRegex::compile(gbk_to_utf16(built_in.patterns[i]), options);
    ASSERT_TRUE(from_sample && from_program);
    EXPECT_EQ(from_sample->dump(), from_program->dump());
  }
}

// The worked example of further sites (the block of comment lines from its
// first "; [site:"), its "; " taken away, reads as the sites it describes.
TEST(SettingsSample, TheExampleOfFurtherSitesReadsAsItSays) {
  std::string file;
  bool in_example = false;
  for (const std::string& line : lines_of(sample_file())) {
    if (in_example && line.rfind(";", 0) != 0) break;
    in_example = in_example || line.rfind("; [site:", 0) == 0;
    if (in_example && line.rfind("; ", 0) == 0) file += line.substr(2) + "\n";
  }
  const SiteSettings settings = parse_site_settings(file);
  EXPECT_TRUE(settings.problems.empty()) << file;
  ASSERT_EQ(settings.search.sites.size(), 3u);
  const Site& b = settings.search.sites[1];
  EXPECT_EQ(b.name, "乙站");
  EXPECT_EQ(b.layout.keyword_encoding, TextEncoding::kUtf8);
  EXPECT_EQ(b.layout.page_encoding, TextEncoding::kGbk);
  EXPECT_EQ(b.layout.path, "/find?q={keyword}&page={page}");
  EXPECT_EQ(settings.search.sites[2].addresses.size(), 2u);
  EXPECT_EQ(settings.search.sites[2].timeout_seconds, 15);
}

}  // namespace
