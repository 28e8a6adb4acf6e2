#include "search/settings/site_settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "search/download/download_client.h"
#include "search/fetch/proxy_setting.h"
#include "search/settings/quoted_value.h"
#include "search/settings/setting_keys.h"
#include "search/settings/settings_file_text.h"
#include "text/ascii.h"
#include "text/characters.h"

namespace {

Text line_label(size_t number) { return "第 " + std::to_string(number) + " 行"; }

bool is_site_section(const Text& section) { return section == "site" || section == "page"; }

// Where a key was seen in the file: the first line and its value, and the
// second line when it was written again.
struct SeenKey {
  size_t line = 0;  // 0: not seen
  size_t again = 0;
  Text value;
};

// The keys one site's sections gave: [site] and [page] (and the program's
// sections) for the first site, [site:名字] for each further one, in the
// file's order.
struct SiteSection {
  Text name;         // empty for the first site
  size_t line = 0;   // where its section starts
  std::vector<SeenKey> seen = std::vector<SeenKey>(setting_key_count());

  // The line where the key of that name was first seen; 0 when it was not.
  size_t line_of(const char* key_name) const {
    const SettingKey* key = find_key_by_name(key_name);
    return key ? seen[setting_key_index(*key)].line : 0;
  }
};

constexpr char kFurtherSitePrefix[] = "site:";

// Which sections a file may hold: quenlit.ini every one; a site's own file
// only [site] and [page], for its one site.
enum class FileKind { kSettingsFile, kSiteFile };

// The file's lines sorted into sites, each problem of a line told. A proxy=
// line that no site takes is told and refuses every site of the file.
struct FileSections {
  std::vector<SiteSection> sections;  // [0]: the first site (or the site file's)
  bool proxy_untaken = false;
};

// "proxy ..." with no '=': a proxy meant and written wrongly.
bool looks_like_proxy_line(const Text& line) {
  const Text word = lower_ascii(line.substr(0, 5));
  return word == "proxy" && (line.size() == 5 || !(is_ascii_letter(line[5]) || is_ascii_digit(line[5]) || line[5] == '_'));
}

// A problem of a line that is no setting. The line is kept for the message
// unless it may hold a secret: it names one, or stands in a section that
// holds one.
SettingsProblem line_problem(SettingsProblemKind kind, size_t number, const Text& line, const Text& section) {
  SettingsProblem problem;
  problem.kind = kind;
  problem.line = number;
  if (!section_holds_secrets(section) && !names_a_secret(line)) problem.line_text = line;
  return problem;
}

// A problem of a key (or of a further site's section, when `key` is null).
SettingsProblem key_problem(SettingsProblemKind kind, size_t number, const SettingKey* key, const Text& site = Text()) {
  SettingsProblem problem;
  problem.kind = kind;
  problem.line = number;
  problem.key = key;
  problem.site = site;
  return problem;
}

FileSections read_sections(const Text& text, FileKind kind, std::vector<SettingsProblem>& problems) {
  FileSections file;
  std::vector<SiteSection>& sections = file.sections;
  sections.resize(1);
  Text section;                  // lower case; empty before the first section
  SiteSection* site = nullptr;   // the site the current section belongs to; null: none of ours
  bool section_is_sound = true;  // false after a line that looked like a section and was not one
  size_t number = 0;
  const auto proxy_not_taken = [&](size_t line) {
    problems.push_back(key_problem(SettingsProblemKind::kProxyUntaken, line, find_key("site", "proxy")));
    file.proxy_untaken = true;
  };
  // A line ends at CR LF, LF or a lone CR, as Notepad shows it.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == Text::npos) end = text.size();
    const Text line = trim_ascii_blanks(text.substr(start, end - start));
    start = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
    ++number;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      // A header may be followed by a comment: "[site] ; 主站".
      const size_t close = find_char(line, ']', 1);
      const Text after = close == Text::npos ? Text() : trim_ascii_blanks(line.substr(close + 1));
      section_is_sound = close != Text::npos && (after.empty() || after[0] == ';' || after[0] == '#');
      site = nullptr;
      if (!section_is_sound) {
        problems.push_back(line_problem(SettingsProblemKind::kBadSectionHeader, number, line, section));
        continue;
      }
      const Text written = trim_ascii_blanks(line.substr(1, close - 1));
      section = lower_ascii(written);
      if (is_site_section(section) || (kind == FileKind::kSettingsFile && is_program_section(section))) {
        site = &sections[0];
      } else if (kind == FileKind::kSettingsFile && section.rfind(kFurtherSitePrefix, 0) == 0) {
        const Text name = trim_ascii_blanks(written.substr(std::size(kFurtherSitePrefix) - 1));
        if (name.empty()) {
          // A header names no secret: it is shown as it stands.
          problems.push_back(key_problem(SettingsProblemKind::kFurtherSiteWithoutName, number, nullptr));
          problems.back().line_text = line;
          continue;
        }
        const auto same = std::find_if(sections.begin() + 1, sections.end(), [&](const SiteSection& other) {
          return lower_ascii(other.name) == lower_ascii(name);
        });
        if (same != sections.end()) {
          problems.push_back(key_problem(SettingsProblemKind::kFurtherSiteTwice, number, nullptr, name));
          problems.back().earlier_line = same->line;
          continue;
        }
        sections.emplace_back();
        sections.back().name = name;
        sections.back().line = number;
        site = &sections.back();
      }
      continue;
    }
    const size_t equals = find_char(line, '=');
    if (equals == Text::npos) {
      // "proxy 127.0.0.1:7890" is a proxy meant and not taken.
      const bool proxy = looks_like_proxy_line(line);
      problems.push_back(line_problem(SettingsProblemKind::kNotASetting, number, line, section));
      if (proxy) problems.back().key = find_key("site", "proxy");
      file.proxy_untaken = file.proxy_untaken || proxy;
      continue;
    }
    const Text name = lower_ascii(trim_ascii_blanks(line.substr(0, equals)));
    if (name.empty()) {
      problems.push_back(line_problem(SettingsProblemKind::kNoKeyName, number, line, section));
      continue;
    }
    const SettingKey* key = nullptr;
    if (section_is_sound && site) {
      const bool further = site != &sections[0];
      key = further ? find_key_by_name(name) : find_key(section, name);
      if (key && further && key->scope != KeyScope::kEverySite) {
        problems.push_back(key_problem(SettingsProblemKind::kKeyNotInFurtherSite, number, key, site->name));
        continue;
      }
    } else if (section.empty() && section_is_sound) {
      if (const SettingKey* misplaced = find_key_by_name(name)) {
        if (name == "proxy") {
          proxy_not_taken(number);
        } else {
          problems.push_back(key_problem(SettingsProblemKind::kKeyBeforeSection, number, misplaced));
        }
        continue;
      }
    }
    if (!key) {
      if (name == "proxy") proxy_not_taken(number);
      continue;
    }
    SeenKey& where = site->seen[setting_key_index(*key)];
    if (where.line == 0) {
      where.line = number;
      where.value = trim_ascii_blanks(line.substr(equals + 1));
    } else if (where.again == 0) {
      where.again = number;
    }
  }
  return file;
}

// Reads a site's keys (and, for the first site, the program's) over `site`,
// which holds its defaults, and tells each problem, for the first site or
// the named one.
void read_site_keys(const SiteSection& section, KeyTarget into, std::vector<SettingsProblem>& problems) {
  for (size_t i = 0; i < setting_key_count(); ++i) {
    const SettingKey& key = setting_key(i);
    const SeenKey& where = section.seen[i];
    if (where.line == 0) continue;
    if (where.again != 0) {
      problems.push_back(key_problem(SettingsProblemKind::kKeyTwice, where.again, &key, section.name));
      problems.back().earlier_line = where.line;
    } else if (std::optional<Text> problem = key.read(where.value, into)) {
      problems.push_back(key_problem(SettingsProblemKind::kValueWrong, where.line, &key, section.name));
      problems.back().detail = std::move(*problem);
    } else {
      continue;
    }
    // A key asked for in any way that cannot be taken (a wrong value,
    // written twice) is refused rather than left at its default.
    if (key.refuse) key.refuse(into);
  }
}

// [download] keys without a client= line name no client, so nothing can be
// sent: told at the first of them. (A client= line written wrongly is told
// as such.)
void tell_download_without_client(const SiteSection& section, std::vector<SettingsProblem>& problems) {
  const SettingKey* client = find_key("download", "client");
  if (!client || section.seen[setting_key_index(*client)].line != 0) return;
  size_t first_line = 0;
  for (size_t i = 0; i < setting_key_count(); ++i) {
    const size_t line = section.seen[i].line;
    if (line != 0 && setting_key(i).section == Text(client->section) && (first_line == 0 || line < first_line)) {
      first_line = line;
    }
  }
  if (first_line == 0) return;
  problems.push_back(key_problem(SettingsProblemKind::kDownloadWithoutClient, first_line, client));
}

// Whether `name` is already a site's, ASCII letters in either case.
bool name_taken(const SearchSettings& search, const Text& name) {
  return std::any_of(search.sites.begin(), search.sites.end(),
                     [&](const Site& site) { return lower_ascii(site.name) == lower_ascii(name); });
}

void refuse_every_proxy(SearchSettings& search) {
  for (Site& site : search.sites) refuse_proxy(site);
}

// Whether a site's address was read wrongly (or written twice) among the
// problems from `first` on: the site is left out.
bool address_failed(const std::vector<SettingsProblem>& problems, size_t first) {
  const SettingKey* address = find_key("site", "address");
  return std::any_of(problems.begin() + static_cast<std::ptrdiff_t>(first), problems.end(),
                     [address](const SettingsProblem& problem) { return problem.key == address; });
}

}  // namespace


SiteSettings unreadable_site_settings(const Text& problem) {
  SiteSettings settings;
  // The built-in site, its proxy refused as well: whatever fetches it, it
  // never goes out straight past a proxy the file may ask for.
  Site site = built_in_site();
  refuse_proxy(site);
  settings.search.sites = {site};
  settings.search.file_unreadable = true;
  settings.problems.push_back(file_problem(SettingsProblemKind::kFileUnreadable, problem));
  return settings;
}

SiteSettings parse_site_settings(const std::string& file_bytes) {
  const SettingsFileText file = settings_file_text(file_bytes);
  if (!file.problem.empty()) return unreadable_site_settings(file.problem);
  SiteSettings settings;
  const FileSections read = read_sections(file.text, FileKind::kSettingsFile, settings.problems);
  const std::vector<SiteSection>& sections = read.sections;
  // The first site; each further one starts as a copy of it, so that a key
  // it leaves out (or gives wrongly) takes the first site's value.
  Site first = built_in_site();
  first.name.clear();
  read_site_keys(sections[0], KeyTarget{first, settings.search}, settings.problems);
  tell_download_without_client(sections[0], settings.problems);
  if (first.name.empty()) first.name = first.addresses.front().host;
  settings.search.sites = {first};
  for (size_t i = 1; i < sections.size(); ++i) {
    const SiteSection& section = sections[i];
    if (name_taken(settings.search, section.name)) {
      settings.problems.push_back(
          key_problem(SettingsProblemKind::kSameNameAsFirstSite, section.line, nullptr, section.name));
      settings.problems.back().earlier_line = sections[0].line_of("name");
      continue;
    }
    // Without an address of its own, a further site would ask the first
    // site's addresses again under another name.
    if (section.line_of("address") == 0) {
      settings.problems.push_back(
          key_problem(SettingsProblemKind::kFurtherSiteWithoutAddress, section.line, nullptr, section.name));
      continue;
    }
    Site further = first;
    further.name = section.name;
    SearchSettings unused;
    const size_t problems_before = settings.problems.size();
    read_site_keys(section, KeyTarget{further, unused}, settings.problems);
    // A further site whose address cannot be read is left out too.
    if (!address_failed(settings.problems, problems_before)) settings.search.sites.push_back(std::move(further));
  }
  // A proxy the file asks for where no site takes it may have been meant for
  // any of them: none goes out until the file is mended.
  if (read.proxy_untaken) refuse_every_proxy(settings.search);
  settings.proxy_refused_everywhere = read.proxy_untaken;
  return settings;
}

SiteFileRead parse_site_file(const Text& file_name_stem, const std::string& file_bytes,
                             const SiteSettings& settings_so_far) {
  SiteFileRead read;
  const SettingsFileText file = settings_file_text(file_bytes);
  if (!file.problem.empty()) {
    read.problems.push_back(file_problem(SettingsProblemKind::kSiteFileUnreadable, file.problem));
    return read;
  }
  const FileSections sections = read_sections(file.text, FileKind::kSiteFile, read.problems);
  const SiteSection& section = sections.sections[0];
  if (section.line_of("address") == 0) {
    read.problems.push_back(key_problem(SettingsProblemKind::kSiteFileWithoutAddress, 0, nullptr, file_name_stem));
    return read;
  }
  // A key it leaves out takes the first site's value, as a [site:名字]
  // section's does: the user's proxy among them.
  Site site = settings_so_far.search.sites.front();
  site.name = file_name_stem;
  SearchSettings unused;
  const size_t problems_before = read.problems.size();
  read_site_keys(section, KeyTarget{site, unused}, read.problems);
  if (address_failed(read.problems, problems_before)) return read;
  if (site.name.empty() || name_taken(settings_so_far.search, site.name)) {
    read.problems.push_back(
        key_problem(SettingsProblemKind::kSiteFileNameTaken, section.line_of("name"), nullptr, site.name));
    return read;
  }
  if (sections.proxy_untaken || settings_so_far.proxy_refused_everywhere) refuse_proxy(site);
  read.site = std::move(site);
  return read;
}

namespace {

// How a message names a section of a further site: "[site:乙站]".
Text further_site_label(const Text& name) { return "[site:" + name + "]"; }

// A line that is no setting, as a message names it: quoted, unless it may
// hold a secret.
Text shown_line(const SettingsProblem& problem) {
  return problem.line_text.empty() ? Text("这一行（内容不显示）") : quoted(problem.line_text);
}

// What is wrong, for the user: code page 936, no line number, no full stop.
Text problem_words(const SettingsProblem& problem) {
  const SettingKey* key = problem.key;
  const Text key_name = key ? key->name : "";
  const Text key_section = key ? "[" + Text(key->section) + "]" : Text();
  switch (problem.kind) {
    case SettingsProblemKind::kFileUnreadable:
      return problem.detail;
    case SettingsProblemKind::kSiteFileUnreadable:
      return problem.detail + "，这个网站没有用上";
    case SettingsProblemKind::kSiteFileNameNotGbk:
      return "文件名中有 GBK 写不出的字符，请改个名字，这个网站没有用上";
    case SettingsProblemKind::kBadSectionHeader:
      return shown_line(problem) + "不是 [节名] 的样子，到下一个节名之前的行都没有用上";
    case SettingsProblemKind::kNotASetting:
      return shown_line(problem) + "既不是 [节名]，也不是 名称=值";
    case SettingsProblemKind::kNoKeyName:
      return shown_line(problem) + "的等号前没有名称";
    case SettingsProblemKind::kFurtherSiteWithoutName:
      return quoted(problem.line_text) + "中没有网站的名字，这一节没有用上";
    case SettingsProblemKind::kFurtherSiteTwice:
      return further_site_label(problem.site) + " 写了两次（" + line_label(problem.earlier_line) + "和" +
             line_label(problem.line) + "），后一节没有用上";
    case SettingsProblemKind::kSameNameAsFirstSite:
      return further_site_label(problem.site) + " 与 [site] 的网站同名（" +
             (problem.earlier_line != 0 ? line_label(problem.earlier_line) + "的 name" : Text("它的主机名")) +
             "），这一节没有用上";
    case SettingsProblemKind::kFurtherSiteWithoutAddress:
      return further_site_label(problem.site) + " 中没有写 address，这一节没有用上";
    case SettingsProblemKind::kProxyUntaken:
      return "proxy 没有用上（要写在 [site] 或 [site:名字] 之下）";
    case SettingsProblemKind::kKeyNotInFurtherSite:
      if (key && key->scope == KeyScope::kFirstSite) {
        return key_name + " 只能写在 [site] 中（" + further_site_label(problem.site) + " 的名字就是网站名）";
      }
      return key_name + " 只能写在 " + key_section + " 中";
    case SettingsProblemKind::kKeyBeforeSection:
      return key_name + " 要写在 " + key_section + " 之下";
    case SettingsProblemKind::kKeyTwice:
      return (problem.site.empty() ? key_section : further_site_label(problem.site)) + " 中 " + key_name +
             " 写了两次（" + line_label(problem.earlier_line) + "和" + line_label(problem.line) + "）";
    case SettingsProblemKind::kValueWrong:
      return problem.detail;
    case SettingsProblemKind::kDownloadWithoutClient:
      return key_section + " 中没有写 " + key_name + "（" + download_client_words() + "）";
    case SettingsProblemKind::kSiteFileWithoutAddress:
      return "文件中没有写 address，这个网站没有用上";
    case SettingsProblemKind::kSiteFileNameTaken:
      return "网站名" + quoted(problem.site) + "已经有别的网站用了，这个网站没有用上";
  }
  return Text();
}

}  // namespace

Text settings_problem_text(const SettingsProblem& problem) {
  const Text words = problem_words(problem);
  return problem.line == 0 ? words : line_label(problem.line) + "：" + words;
}

namespace {

// What the program does instead of each problem, a sentence a line: which
// sites it leaves out, which keys take their defaults or another site's
// values, and what it refuses.
struct InsteadSentences {
  bool whole_file = false;    // the file could not be read
  bool default_site = false;  // the first site's address could not be read
  Text left_out;              // further sites left out: “乙站”、“丙站”
  Text other_keys;            // the first site's keys at their defaults
  Text further_keys;          // further sites' keys at the first site's values
  Text sentences;             // keys' own sentences, each ending in "。"
};

void add_once(Text& list, const Text& item, const char* separator) {
  if (list.find(item) == Text::npos) list += (list.empty() ? "" : separator) + item;
}

// A key as the message names it: with its section where a site's key has
// the same name ("[download] timeout").
Text key_label(const SettingKey& key) {
  return find_key_by_name(key.name) == &key ? Text(key.name) : "[" + Text(key.section) + "] " + key.name;
}

// Whether a key written where it is not read goes without its value: not
// for a key of the program's that refuses its part when read wrongly, since
// nothing of it was read, so nothing is refused (the line only went unused).
bool unread_key_goes_without(const SettingKey& key) { return !(key.scope == KeyScope::kProgram && key.refuse); }

// What follows from `key` going without its value (read wrongly, written
// twice or where it is not read) for the site `site` (empty: the first).
void key_goes_without(const SettingKey& key, const Text& site, InsteadSentences& instead) {
  if (&key == find_key("site", "address")) {
    if (site.empty()) {
      instead.default_site = true;
    } else {
      add_once(instead.left_out, "“" + site + "”", "、");
    }
  } else if (key.note_kind == NoteKind::kSentence) {
    add_once(instead.sentences, key.note + Text("。"), "\r\n");
  } else if (!site.empty()) {
    add_once(instead.further_keys, site + " 的 " + key.name, "，");
  } else {
    add_once(instead.other_keys, key_label(key) + Text("（") + key.note + "）", "，");
  }
}

InsteadSentences instead_of(const std::vector<SettingsProblem>& problems) {
  InsteadSentences instead;
  for (const SettingsProblem& problem : problems) {
    switch (problem.kind) {
      case SettingsProblemKind::kFileUnreadable:
      case SettingsProblemKind::kSiteFileUnreadable:
      case SettingsProblemKind::kSiteFileNameNotGbk:
        instead.whole_file = true;
        break;
      case SettingsProblemKind::kFurtherSiteWithoutAddress:
      case SettingsProblemKind::kSiteFileWithoutAddress:
        add_once(instead.left_out, "“" + problem.site + "”", "、");
        break;
      case SettingsProblemKind::kKeyNotInFurtherSite:
      case SettingsProblemKind::kKeyBeforeSection:
        if (problem.key && unread_key_goes_without(*problem.key)) key_goes_without(*problem.key, problem.site, instead);
        break;
      case SettingsProblemKind::kNotASetting:  // a proxy meant, or nothing
      case SettingsProblemKind::kProxyUntaken:
      case SettingsProblemKind::kKeyTwice:
      case SettingsProblemKind::kValueWrong:
      case SettingsProblemKind::kDownloadWithoutClient:
        if (problem.key) key_goes_without(*problem.key, problem.site, instead);
        break;
      case SettingsProblemKind::kBadSectionHeader:
      case SettingsProblemKind::kNoKeyName:
      case SettingsProblemKind::kFurtherSiteWithoutName:
      case SettingsProblemKind::kFurtherSiteTwice:
      case SettingsProblemKind::kSameNameAsFirstSite:
      case SettingsProblemKind::kSiteFileNameTaken:
        break;
    }
  }
  return instead;
}

}  // namespace

Text site_settings_message(const Text& file_path, const std::vector<SettingsProblem>& problems,
                           const Text& default_origin) {
  Text message = "设置文件 " + file_path + " 有误：\r\n";
  for (const SettingsProblem& problem : problems) message += settings_problem_text(problem) + "。\r\n";
  const InsteadSentences instead = instead_of(problems);
  Text after;
  const auto say = [&after](const Text& sentence) { after += (after.empty() ? "" : "\r\n") + sentence; };
  if (instead.whole_file) say("改好（或删掉）这个文件之前，搜索一律不发出。");
  if (instead.default_site) say("这次将使用默认的搜索网站 " + default_origin + "。");
  if (!instead.left_out.empty()) say("这次不搜索网站" + instead.left_out + "。");
  if (!instead.other_keys.empty()) say("这次使用默认值：" + instead.other_keys + "。");
  if (!instead.further_keys.empty()) say("这次沿用 [site] 中的值：" + instead.further_keys + "。");
  if (!instead.sentences.empty()) say(instead.sentences);
  if (after.empty()) say("写错的行没有用上，其余的设置照常使用。");
  return message + "\r\n" + after;
}

Text site_file_message(const Text& file_path, const SiteFileRead& read) {
  Text message = "网站文件 " + file_path + " 有误：\r\n";
  for (const SettingsProblem& problem : read.problems) message += settings_problem_text(problem) + "。\r\n";
  const InsteadSentences instead = instead_of(read.problems);
  Text after;
  const auto say = [&after](const Text& sentence) { after += (after.empty() ? "" : "\r\n") + sentence; };
  if (!read.site) {
    say("这次不搜索这个网站。");
  } else {
    if (!instead.other_keys.empty() || !instead.further_keys.empty()) {
      say("没有用上的设置沿用 quenlit.ini 中第一个网站的值。");
    }
    if (read.site->proxy.kind == ProxySetting::Kind::kUnusable) {
      say("代理设置有误：改好这个文件之前，这个网站的搜索不发出（不会改为直接连接）。");
    }
    if (!instead.sentences.empty() && read.site->proxy.kind != ProxySetting::Kind::kUnusable) say(instead.sentences);
  }
  if (after.empty()) say("写错的行没有用上，其余的设置照常使用。");
  return message + "\r\n" + after;
}
