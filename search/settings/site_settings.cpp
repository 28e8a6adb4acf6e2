#include "search/settings/site_settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "search/settings/settings_file_text.h"
#include "search/fetch/fetch_limits.h"
#include "search/fetch/host_port.h"
#include "search/fetch/page_address.h"
#include "search/page/result_rows.h"
#include "search/fetch/site_address.h"
#include "text/ascii.h"
#include "text/characters.h"
#include "text/decimal.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

Text trim(const Text& s) {
  size_t begin = 0, end = s.size();
  while (begin < end && is_blank(s[begin])) ++begin;
  while (end > begin && is_blank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

Text line_label(size_t number) { return "第 " + std::to_string(number) + " 行"; }

// A line with what may be a proxy's login ("user:password@host") shows
// "user:***@host": a password stays in the file.
Text without_password(Text text) {
  const size_t at = text.rfind('@');
  if (at == Text::npos) return text;
  const size_t scheme = text.find("://");
  const size_t colon = text.find(':', scheme == Text::npos || scheme > at ? 0 : scheme + 3);
  if (colon < at) text.replace(colon + 1, at - colon - 1, "***");
  return text;
}

}  // namespace

Text quoted(const Text& whole) {
  constexpr size_t kMostQuotedCharacters = 60;
  const Text text = without_password(whole);
  size_t end = 0;
  for (size_t n = 0; end < text.size() && n < kMostQuotedCharacters; ++n) end = next_char(text, end);
  return "“" + text.substr(0, end) + (end < text.size() ? "……" : "") + "”";
}

namespace {

// ---- How each key's value is read and checked ----
// A reader stores a sound value in the site and gives nothing, or gives what
// is wrong and stores nothing, so that the key keeps its default.
using ReadValue = std::optional<Text> (*)(const Text& value, Site& into);

std::optional<Text> read_addresses(const Text& value, Site& into) {
  SiteAddressesRead read = read_site_addresses(value, quoted);
  if (!read.problem.empty()) return read.problem;
  into.addresses = std::move(read.addresses);
  return std::nullopt;
}

std::optional<Text> read_proxy(const Text& value, Site& into) {
  ProxySettingRead read = read_proxy_setting(value);
  if (!read.problem.empty()) return read.problem;
  into.proxy = std::move(read.setting);
  return std::nullopt;
}

std::optional<Text> read_timeout(const Text& value, Site& into) {
  const std::optional<long> seconds =
      decimal_in_range(value, 4, kLeastFetchTimeoutSeconds, kMostFetchTimeoutSeconds);
  if (!seconds) {
    return "timeout 的值" + quoted(value) + "不是 " + std::to_string(kLeastFetchTimeoutSeconds) + " 到 " +
           std::to_string(kMostFetchTimeoutSeconds) + " 之间的秒数";
  }
  into.timeout_seconds = static_cast<int>(*seconds);
  return std::nullopt;
}

std::optional<Text> read_page_path(const Text& value, Site& into) {
  if (std::optional<Text> problem = page_path_problem(value)) return "path 的值" + quoted(value) + "不能用：" + *problem;
  into.layout.path = value;
  return std::nullopt;
}

template <size_t kField>
std::optional<Text> read_field_pattern(const Text& value, Site& into) {
  if (std::optional<Text> problem = field_pattern_problem(value)) return kFields[kField].key + Text(" 的") + *problem;
  into.layout.patterns[kField] = value;
  return std::nullopt;
}

std::optional<Text> read_name(const Text& value, Site& into) {
  if (value.empty()) return Text("name 的值是空的");
  into.name = value;
  return std::nullopt;
}

// "gbk" or "utf-8", either case; the names Windows users meet for them too.
std::optional<TextEncoding> encoding_named(const Text& value) {
  const Text name = lower_ascii(value);
  if (name == "gbk" || name == "gb2312" || name == "cp936") return TextEncoding::kGbk;
  if (name == "utf-8" || name == "utf8") return TextEncoding::kUtf8;
  return std::nullopt;
}

std::optional<Text> read_keyword_encoding(const Text& value, Site& into) {
  const std::optional<TextEncoding> encoding = encoding_named(value);
  if (!encoding) return "keyword_encoding 的值" + quoted(value) + "只能是 gbk 或 utf-8";
  into.layout.keyword_encoding = *encoding;
  return std::nullopt;
}

std::optional<Text> read_page_encoding(const Text& value, Site& into) {
  const std::optional<TextEncoding> encoding = encoding_named(value);
  if (!encoding) return "page_encoding 的值" + quoted(value) + "只能是 utf-8 或 gbk";
  into.layout.page_encoding = *encoding;
  return std::nullopt;
}

// ---- What a key that must not fall back to its default becomes ----
// A key whose default would do what the user meant to avoid is refused
// instead: a proxy asked for wrongly must not turn into a direct connection,
// which would show the site (and whoever watches the way to it) what the
// proxy was there to hide.
using RefuseKey = void (*)(Site& into);

void refuse_proxy(Site& into) { into.proxy = ProxySetting{ProxySetting::Kind::kUnusable, "", "", "", ""}; }

// ---- The table of keys ----
// Each key lives in [site] or [page] (the first site); a further site's
// [site:名字] section may hold every key but name=.
struct SettingKey {
  const char* section;       // lower case
  const char* name;          // lower case
  ReadValue read;
  // What the key is without a sound value, for the start-up message: its
  // default, or, for a refused key, the sentence that says what follows.
  const char* default_note;
  RefuseKey refuse = nullptr;  // null: a problem leaves the default
  bool first_site_only = false;
};

const SettingKey kSettingKeys[] = {
    {"site", "name", read_name, "网站的主机名", nullptr, true},
    {"site", "address", read_addresses, "程序内置的搜索网站"},
    {"site", "proxy", read_proxy, "代理设置有误：改好 quenlit.ini 之前，搜索一律不发出（不会改为直接连接）",
     refuse_proxy},
    {"site", "timeout", read_timeout, "30 秒"},
    {"page", "path", read_page_path, kBuiltInPagePath},
    {"page", kFields[0].key, read_field_pattern<0>, "程序内置的模式"},
    {"page", kFields[1].key, read_field_pattern<1>, "程序内置的模式"},
    {"page", kFields[2].key, read_field_pattern<2>, "程序内置的模式"},
    {"page", kFields[3].key, read_field_pattern<3>, "程序内置的模式"},
    {"page", kFields[4].key, read_field_pattern<4>, "程序内置的模式"},
    {"page", kFields[5].key, read_field_pattern<5>, "程序内置的模式"},
    {"page", "keyword_encoding", read_keyword_encoding, "gbk"},
    {"page", "page_encoding", read_page_encoding, "utf-8"},
};
constexpr size_t kKeyCount = std::size(kSettingKeys);

const SettingKey* find_key(const Text& section, const Text& name) {
  for (const SettingKey& key : kSettingKeys) {
    if (section == key.section && name == key.name) return &key;
  }
  return nullptr;
}

// The first known key of that name in any section: for a key written before
// every section.
const SettingKey* find_key_by_name(const Text& name) {
  for (const SettingKey& key : kSettingKeys) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

// Where a key was seen in the file: the first line and its value, and the
// second line when it was written again.
struct SeenKey {
  size_t line = 0;  // 0: not seen
  size_t again = 0;
  Text value;
};

// The keys one site's sections gave: [site] and [page] for the first site,
// [site:名字] for each further one, in the file's order.
struct SiteSection {
  Text name;         // empty for the first site
  Text label;        // how the messages name its section: "[site]", "[site:乙站]"
  size_t line = 0;   // where its section starts
  std::array<SeenKey, std::size(kSettingKeys)> seen;
};

constexpr char kFurtherSitePrefix[] = "site:";

// Reads a site's keys over `site` (which holds its defaults) and tells each
// problem, for the first site or the named one.
void read_site_keys(const SiteSection& section, Site& site, std::vector<SettingsProblem>& problems) {
  for (size_t i = 0; i < std::size(kSettingKeys); ++i) {
    const SettingKey& key = kSettingKeys[i];
    const SeenKey& where = section.seen[i];
    if (where.line == 0) continue;
    if (where.again != 0) {
      const Text label = section.name.empty() ? Text("[") + key.section + "]" : section.label;
      problems.push_back({where.again, key.name,
                          label + " 中 " + key.name + " 写了两次（" + line_label(where.line) + "和" +
                              line_label(where.again) + "）",
                          section.name});
      continue;
    }
    if (std::optional<Text> problem = key.read(where.value, site)) {
      problems.push_back({where.line, key.name, *problem, section.name});
    }
  }
  // A key asked for in any way that cannot be taken (a wrong value, written
  // twice, outside its section) is refused rather than left at its default.
  for (const SettingsProblem& problem : problems) {
    const SettingKey* key = problem.key.empty() ? nullptr : find_key_by_name(problem.key);
    if (key && key->refuse && problem.site == section.name) key->refuse(site);
  }
}

}  // namespace

SiteSettings parse_site_settings(const std::string& file_bytes) {
  SiteSettings settings;
  settings.search.sites = {built_in_site()};
  const SettingsFileText file = settings_file_text(file_bytes);
  if (!file.problem.empty()) {
    settings.problems.push_back({0, Text(), file.problem});
    return settings;
  }
  const Text& text = file.text;
  std::vector<SiteSection> sections(1);
  sections[0].label = "[site]";
  Text section;                  // lower case; empty before the first section
  SiteSection* site = nullptr;   // the site the current section belongs to; null: none of ours
  bool section_is_sound = true;  // false after a line that looked like a section and was not one
  size_t number = 0;
  // A line ends at CR LF, LF or a lone CR, as Notepad shows it.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == Text::npos) end = text.size();
    const Text line = trim(text.substr(start, end - start));
    start = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
    ++number;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = find_char(line, ']', 1);
      section_is_sound = close == line.size() - 1;
      site = nullptr;
      if (!section_is_sound) {
        settings.problems.push_back({number, Text(), quoted(line) + "不是 [节名] 的样子，到下一个节名之前的行都没有用上"});
        continue;
      }
      const Text written = trim(line.substr(1, close - 1));
      section = lower_ascii(written);
      if (section == "site" || section == "page") {
        site = &sections[0];
      } else if (section.rfind(kFurtherSitePrefix, 0) == 0) {
        const Text name = trim(written.substr(std::size(kFurtherSitePrefix) - 1));
        const Text label = "[site:" + name + "]";
        if (name.empty()) {
          settings.problems.push_back({number, Text(), quoted(line) + "中没有网站的名字，这一节没有用上"});
          continue;
        }
        const auto same = std::find_if(sections.begin() + 1, sections.end(),
                                       [&](const SiteSection& other) { return other.name == name; });
        if (same != sections.end()) {
          settings.problems.push_back({number, Text(),
                                       label + " 写了两次（" + line_label(same->line) + "和" + line_label(number) +
                                           "），后一节没有用上"});
          continue;
        }
        sections.emplace_back();
        sections.back().name = name;
        sections.back().label = label;
        sections.back().line = number;
        site = &sections.back();
      }
      continue;
    }
    const size_t equals = find_char(line, '=');
    if (equals == Text::npos) {
      settings.problems.push_back({number, Text(), quoted(line) + "既不是 [节名]，也不是 名称=值"});
      continue;
    }
    const Text name = lower_ascii(trim(line.substr(0, equals)));
    if (name.empty()) {
      settings.problems.push_back({number, Text(), quoted(line) + "的等号前没有名称"});
      continue;
    }
    if (!section_is_sound) continue;
    if (section.empty()) {
      if (const SettingKey* key = find_key_by_name(name)) {
        settings.problems.push_back({number, key->name, key->name + Text(" 要写在 [") + key->section + "] 之下"});
      }
      continue;
    }
    if (!site) continue;
    const bool further = site != &sections[0];
    const SettingKey* key = further ? find_key_by_name(name) : find_key(section, name);
    if (!key) continue;
    if (further && key->first_site_only) {
      settings.problems.push_back({number, key->name,
                                   key->name + Text(" 只能写在 [site] 中（") + site->label + " 的名字就是网站名）",
                                   site->name});
      continue;
    }
    SeenKey& where = site->seen[static_cast<size_t>(key - kSettingKeys)];
    if (where.line == 0) {
      where.line = number;
      where.value = trim(line.substr(equals + 1));
    } else if (where.again == 0) {
      where.again = number;
    }
  }
  // The first site; each further one starts as a copy of it, so that a key
  // it leaves out takes the first site's value.
  Site first = built_in_site();
  first.name.clear();
  read_site_keys(sections[0], first, settings.problems);
  if (first.name.empty()) first.name = first.addresses.front().host;
  settings.search.sites = {first};
  for (size_t i = 1; i < sections.size(); ++i) {
    Site further = first;
    further.name = sections[i].name;
    const size_t problems_before = settings.problems.size();
    read_site_keys(sections[i], further, settings.problems);
    // A further site whose address cannot be read is left out: it would ask
    // the first site's addresses again under another name.
    const bool address_failed =
        std::any_of(settings.problems.begin() + static_cast<std::ptrdiff_t>(problems_before), settings.problems.end(),
                    [](const SettingsProblem& problem) { return problem.key == "address"; });
    if (!address_failed) settings.search.sites.push_back(std::move(further));
  }
  return settings;
}

Text settings_problem_text(const SettingsProblem& problem) {
  return problem.line == 0 ? problem.what : line_label(problem.line) + "：" + problem.what;
}

Text site_settings_message(const Text& file_path, const std::vector<SettingsProblem>& problems,
                           const Text& default_origin) {
  Text message = "设置文件 " + file_path + " 有误：\r\n";
  bool default_site = false;
  Text other_keys;
  Text refusals;  // one sentence a line, each ending in "。"
  Text left_out;  // further sites whose address could not be read
  for (const SettingsProblem& problem : problems) {
    message += settings_problem_text(problem) + "。\r\n";
    const SettingKey* key = problem.key.empty() ? nullptr : find_key_by_name(problem.key);
    if (problem.key == "address" && !problem.site.empty()) {
      if (left_out.find("“" + problem.site + "”") == Text::npos) {
        left_out += (left_out.empty() ? "" : "、") + ("“" + problem.site + "”");
      }
    } else if (problem.line == 0 || problem.key == "address") {
      default_site = true;
    } else if (key && key->refuse) {
      const Text sentence = key->default_note + Text("。");
      if (refusals.find(sentence) == Text::npos) refusals += (refusals.empty() ? "" : "\r\n") + sentence;
    } else if (!problem.key.empty() && other_keys.find(problem.key) == Text::npos) {
      other_keys += (other_keys.empty() ? "" : "，") + problem.key + "（" + (key ? key->default_note : "") + "）";
    }
  }
  Text after;
  const auto say = [&after](const Text& sentence) { after += (after.empty() ? "" : "\r\n") + sentence; };
  if (default_site) say("这次将使用默认的搜索网站 " + default_origin + "。");
  if (!left_out.empty()) say("这次不搜索网站" + left_out + "。");
  if (!other_keys.empty()) say("这次使用默认值：" + other_keys + "。");
  if (!refusals.empty()) say(refusals);
  if (after.empty()) say("写错的行没有用上，其余的设置照常使用。");
  return message + "\r\n" + after;
}
