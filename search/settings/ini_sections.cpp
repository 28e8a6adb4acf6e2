#include "search/settings/ini_sections.h"

#include <algorithm>
#include <iterator>

#include "text/ascii.h"
#include "text/characters.h"

namespace {

constexpr char kFurtherSitePrefix[] = "site:";

bool is_site_section(const Text& section) { return section == "site" || section == "page"; }

// "proxy ..." with no '=': a proxy meant and written wrongly.
bool looks_like_proxy_line(const Text& line) {
  const Text word = lower_ascii(line.substr(0, 5));
  return word == "proxy" && (line.size() == 5 || !(is_ascii_letter(line[5]) || is_ascii_digit(line[5]) || line[5] == '_'));
}

// A problem of a line that is no setting. The line is kept for the message
// unless it may hold a secret: it names one, or stands in a section that
// holds one.
SettingsProblem line_problem(SettingsProblemKind kind, std::size_t number, const Text& line, const Text& section) {
  SettingsProblem problem = key_problem(kind, number, nullptr);
  if (!section_holds_secrets(section) && !names_a_secret(line)) problem.line_text = line;
  return problem;
}

// Sorts one file's lines, in order, into its sites' sections.
class SectionsReader {
public:
  SectionsReader(FileKind kind, std::vector<SettingsProblem>& problems) : kind_(kind), problems_(problems) {
    file_.sections.resize(1);
  }

  // A line without the blanks around it, and its number.
  void take(const Text& line, std::size_t number) {
    if (line.empty() || line[0] == ';' || line[0] == '#') return;
    if (line[0] == '[') {
      take_header(line, number);
    } else {
      take_setting(line, number);
    }
  }

  FileSections done() { return std::move(file_); }

private:
  void take_header(const Text& line, std::size_t number) {
    // A header may be followed by a comment: "[site] ; 主站".
    const std::size_t close = find_char(line, ']', 1);
    const Text after = close == Text::npos ? Text() : trim_ascii_blanks(line.substr(close + 1));
    section_is_sound_ = close != Text::npos && (after.empty() || after[0] == ';' || after[0] == '#');
    site_ = nullptr;
    if (!section_is_sound_) {
      problems_.push_back(line_problem(SettingsProblemKind::kBadSectionHeader, number, line, section_));
      return;
    }
    const Text written = trim_ascii_blanks(line.substr(1, close - 1));
    section_ = lower_ascii(written);
    std::vector<SiteSection>& sections = file_.sections;
    if (is_site_section(section_) || (kind_ == FileKind::kSettingsFile && is_program_section(section_))) {
      site_ = &sections[0];
      return;
    }
    if (kind_ != FileKind::kSettingsFile || section_.rfind(kFurtherSitePrefix, 0) != 0) return;
    const Text name = trim_ascii_blanks(written.substr(std::size(kFurtherSitePrefix) - 1));
    if (name.empty()) {
      // A header names no secret: it is shown as it stands.
      problems_.push_back(key_problem(SettingsProblemKind::kFurtherSiteWithoutName, number, nullptr));
      problems_.back().line_text = line;
      return;
    }
    const auto same = std::find_if(sections.begin() + 1, sections.end(),
                                   [&](const SiteSection& other) { return equal_ignoring_ascii_case(other.name, name); });
    if (same != sections.end()) {
      problems_.push_back(key_problem(SettingsProblemKind::kFurtherSiteTwice, number, nullptr, name));
      problems_.back().earlier_line = same->line;
      return;
    }
    sections.emplace_back();
    sections.back().name = name;
    sections.back().line = number;
    site_ = &sections.back();
  }

  void take_setting(const Text& line, std::size_t number) {
    const std::size_t equals = find_char(line, '=');
    if (equals == Text::npos) {
      // "proxy 127.0.0.1:7890" is a proxy meant and not taken.
      const bool proxy = looks_like_proxy_line(line);
      problems_.push_back(line_problem(SettingsProblemKind::kNotASetting, number, line, section_));
      if (proxy) problems_.back().key = find_key("site", "proxy");
      file_.proxy_untaken = file_.proxy_untaken || proxy;
      return;
    }
    const Text name = lower_ascii(trim_ascii_blanks(line.substr(0, equals)));
    if (name.empty()) {
      problems_.push_back(line_problem(SettingsProblemKind::kNoKeyName, number, line, section_));
      return;
    }
    const SettingKey* key = nullptr;
    if (section_is_sound_ && site_) {
      const bool further = site_ != &file_.sections[0];
      key = further ? find_key_by_name(name) : find_key(section_, name);
      if (key && further && key->scope != KeyScope::kEverySite) {
        problems_.push_back(key_problem(SettingsProblemKind::kKeyNotInFurtherSite, number, key, site_->name));
        return;
      }
    } else if (section_.empty() && section_is_sound_) {
      if (const SettingKey* misplaced = find_key_by_name(name)) {
        if (name == "proxy") {
          proxy_not_taken(number);
        } else {
          problems_.push_back(key_problem(SettingsProblemKind::kKeyBeforeSection, number, misplaced));
        }
        return;
      }
    }
    if (!key) {
      if (name == "proxy") proxy_not_taken(number);
      return;
    }
    SeenKey& where = site_->seen[setting_key_index(*key)];
    if (where.line == 0) {
      where.line = number;
      where.value = trim_ascii_blanks(line.substr(equals + 1));
    } else if (where.again == 0) {
      where.again = number;
    }
  }

  void proxy_not_taken(std::size_t number) {
    problems_.push_back(key_problem(SettingsProblemKind::kProxyUntaken, number, find_key("site", "proxy")));
    file_.proxy_untaken = true;
  }

  const FileKind kind_;
  std::vector<SettingsProblem>& problems_;
  FileSections file_;
  Text section_;                  // lower case; empty before the first section
  SiteSection* site_ = nullptr;   // the site the current section belongs to; null: none of ours
  bool section_is_sound_ = true;  // false after a line that looked like a section and was not one
};

}  // namespace

std::size_t SiteSection::line_of(const char* key_name) const {
  const SettingKey* key = find_key_by_name(key_name);
  return key ? seen[setting_key_index(*key)].line : 0;
}

FileSections read_sections(const Text& text, FileKind kind, std::vector<SettingsProblem>& problems) {
  SectionsReader reader(kind, problems);
  std::size_t number = 0;
  // A line ends at CR LF, LF or a lone CR, as Notepad shows it.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == Text::npos) end = text.size();
    const Text line = trim_ascii_blanks(text.substr(start, end - start));
    start = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
    reader.take(line, ++number);
  }
  return reader.done();
}
