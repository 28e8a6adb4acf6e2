#include "app/site_settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/settings_file_text.h"
#include "search/fetch_limits.h"
#include "search/host_port.h"
#include "search/page_address.h"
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

// A value or a line as the messages quote it: a long one (a pattern may run
// to pages) is cut after 60 characters.
Text quoted(const Text& whole) {
  constexpr size_t kMostQuotedCharacters = 60;
  const Text text = without_password(whole);
  size_t end = 0;
  for (size_t n = 0; end < text.size() && n < kMostQuotedCharacters; ++n) end = next_char(text, end);
  return "“" + text.substr(0, end) + (end < text.size() ? "……" : "") + "”";
}

// ---- How each key's value is read and checked ----
// A reader stores a sound value and gives nothing, or gives what is wrong and
// stores nothing, so that the key keeps its default.
using ReadValue = std::optional<Text> (*)(const Text& value, SiteSettings& into);

std::optional<Text> read_addresses(const Text& value, SiteSettings& into) {
  SiteAddresses addresses = parse_site_address_list(value);
  if (!addresses.problem.empty()) return addresses.problem;
  into.origins = std::move(addresses.origins);
  return std::nullopt;
}

std::optional<Text> read_proxy(const Text& value, SiteSettings& into) {
  ProxySettingRead read = read_proxy_setting(value);
  if (!read.problem.empty()) return read.problem;
  into.proxy = std::move(read.setting);
  return std::nullopt;
}

std::optional<Text> read_timeout(const Text& value, SiteSettings& into) {
  const std::optional<long> seconds =
      decimal_in_range(value, 4, kLeastFetchTimeoutSeconds, kMostFetchTimeoutSeconds);
  if (!seconds) {
    return "timeout 的值" + quoted(value) + "不是 " + std::to_string(kLeastFetchTimeoutSeconds) + " 到 " +
           std::to_string(kMostFetchTimeoutSeconds) + " 之间的秒数";
  }
  into.timeout_seconds = static_cast<int>(*seconds);
  return std::nullopt;
}

std::optional<Text> read_page_path(const Text& value, SiteSettings& into) {
  if (std::optional<Text> problem = page_path_problem(value)) return "path 的值" + quoted(value) + "不能用：" + *problem;
  into.page.path = value;
  return std::nullopt;
}

// The six field patterns, in the order of field_patterns, by their keys' names.
constexpr const char* kFieldKeys[] = {"title", "date", "size", "popularity", "hash", "link"};

template <size_t kField>
std::optional<Text> read_field_pattern(const Text& value, SiteSettings& into) {
  if (std::optional<Text> problem = field_pattern_problem(value)) return kFieldKeys[kField] + Text(" 的") + *problem;
  into.page.patterns[kField] = value;
  return std::nullopt;
}

// ---- What a key that must not fall back to its default becomes ----
// A key whose default would do what the user meant to avoid is refused
// instead: a proxy asked for wrongly must not turn into a direct connection,
// which would show the site (and whoever watches the way to it) what the
// proxy was there to hide.
using RefuseKey = void (*)(SiteSettings& into);

void refuse_proxy(SiteSettings& into) { into.proxy = ProxySetting{ProxySetting::Kind::kUnusable, "", "", "", ""}; }

// ---- The table of keys ----
struct SettingKey {
  const char* section;       // lower case
  const char* name;          // lower case
  ReadValue read;
  // What the key is without a sound value, for the start-up message: its
  // default, or, for a refused key, the sentence that says what follows.
  const char* default_note;
  RefuseKey refuse = nullptr;  // null: a problem leaves the default
};

const SettingKey kSettingKeys[] = {
    {"site", "address", read_addresses, "程序内置的搜索网站"},
    {"site", "proxy", read_proxy, "代理设置有误：改好 quenlit.ini 之前，搜索一律不发出（不会改为直接连接）",
     refuse_proxy},
    {"site", "timeout", read_timeout, "30 秒"},
    {"page", "path", read_page_path, kBuiltInPagePath},
    {"page", kFieldKeys[0], read_field_pattern<0>, "程序内置的模式"},
    {"page", kFieldKeys[1], read_field_pattern<1>, "程序内置的模式"},
    {"page", kFieldKeys[2], read_field_pattern<2>, "程序内置的模式"},
    {"page", kFieldKeys[3], read_field_pattern<3>, "程序内置的模式"},
    {"page", kFieldKeys[4], read_field_pattern<4>, "程序内置的模式"},
    {"page", kFieldKeys[5], read_field_pattern<5>, "程序内置的模式"},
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

}  // namespace

SiteAddress parse_site_address(const Text& address) {
  const auto problem = [](const Text& what) { return SiteAddress{Text(), what}; };
  if (address.empty()) return problem("address 的值是空的，没有写网站的主机名");
  // Quoted as every value is, so that a login written into the address
  // shows no password and a long value is cut.
  const Text shown = "地址" + quoted(address);
  if (find_char(address, ' ') != Text::npos || find_char(address, '\t') != Text::npos) {
    return problem(shown + "中有空格");
  }
  Text scheme = "http";
  Text rest = address;
  const size_t separator = rest.find("://");
  if (separator != Text::npos) {
    scheme = lower_ascii(rest.substr(0, separator));
    if (scheme != "http" && scheme != "https") return problem(shown + "只能以 http:// 或 https:// 开头");
    rest = rest.substr(separator + 3);
  }
  // A lone '/' after the host is what a browser's address bar shows; any
  // other path is refused, since the program adds its own.
  if (!rest.empty() && rest.back() == '/' && find_char(rest, '/') == rest.size() - 1) rest.pop_back();
  if (find_char(rest, '/') != Text::npos || find_char(rest, '?') != Text::npos || find_char(rest, '#') != Text::npos) {
    return problem(shown + "只能是主机名和可选的端口，不能带路径");
  }
  // A login before the host is refused before the host and the port are
  // quoted on their own, which would show the password.
  if (find_char(rest, '@') != Text::npos) return problem(shown + "中不能写登录名和密码（“@”之前的部分）");
  Text host = rest;
  std::optional<Text> port;
  const size_t bracket = find_char(rest, ']');
  const size_t colon = rest.rfind(':');
  if (colon != Text::npos && (bracket == Text::npos || colon > bracket)) {
    host = rest.substr(0, colon);
    port = port_number(rest.substr(colon + 1));
    if (!port) return problem(shown + "的端口“" + rest.substr(colon + 1) + "”不是 1 到 65535 之间的数");
  }
  if (host.empty()) return problem(shown + "中没有主机名");
  if (!is_host_name(host)) {
    return problem(shown + "的主机名“" + host + "”中有不能用的字符（只能用字母、数字、“-”、“_”和“.”）");
  }
  return SiteAddress{scheme + "://" + host + (port ? ":" + *port : Text()), Text()};
}

SiteAddresses parse_site_address_list(const Text& addresses) {
  SiteAddresses list;
  size_t start = 0;
  do {
    const size_t end = std::min(find_char(addresses, ' ', start), find_char(addresses, '\t', start));
    const Text one = addresses.substr(start, end == Text::npos ? Text::npos : end - start);
    start = end == Text::npos ? addresses.size() : end + 1;
    if (one.empty() && !list.origins.empty()) continue;  // a run of spaces
    const SiteAddress site = parse_site_address(one);
    if (!site.problem.empty()) return SiteAddresses{{}, site.problem};
    list.origins.push_back(site.origin);
  } while (start < addresses.size());
  return list;
}

SiteSettings parse_site_settings(const std::string& file_bytes) {
  SiteSettings settings;
  const SettingsFileText file = settings_file_text(file_bytes);
  if (!file.problem.empty()) {
    settings.problems.push_back({0, Text(), file.problem});
    return settings;
  }
  const Text& text = file.text;
  std::array<SeenKey, kKeyCount> seen;
  Text section;             // lower case; empty before the first section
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
      if (!section_is_sound) {
        settings.problems.push_back({number, Text(), quoted(line) + "不是 [节名] 的样子，到下一个节名之前的行都没有用上"});
        continue;
      }
      section = lower_ascii(trim(line.substr(1, close - 1)));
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
    const SettingKey* key = find_key(section, name);
    if (!key) continue;
    SeenKey& where = seen[static_cast<size_t>(key - kSettingKeys)];
    if (where.line == 0) {
      where.line = number;
      where.value = trim(line.substr(equals + 1));
    } else if (where.again == 0) {
      where.again = number;
    }
  }
  for (size_t i = 0; i < kKeyCount; ++i) {
    const SettingKey& key = kSettingKeys[i];
    const SeenKey& where = seen[i];
    if (where.line == 0) continue;
    if (where.again != 0) {
      settings.problems.push_back({where.again, key.name,
                                   Text("[") + key.section + "] 中 " + key.name + " 写了两次（" +
                                       line_label(where.line) + "和" + line_label(where.again) + "）"});
      continue;
    }
    if (std::optional<Text> problem = key.read(where.value, settings)) {
      settings.problems.push_back({where.line, key.name, *problem});
    }
  }
  // A key asked for in any way that cannot be taken (a wrong value, written
  // twice, outside its section) is refused rather than left at its default.
  for (const SettingsProblem& problem : settings.problems) {
    const SettingKey* key = problem.key.empty() ? nullptr : find_key_by_name(problem.key);
    if (key && key->refuse) key->refuse(settings);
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
  for (const SettingsProblem& problem : problems) {
    message += settings_problem_text(problem) + "。\r\n";
    const SettingKey* key = problem.key.empty() ? nullptr : find_key_by_name(problem.key);
    if (problem.line == 0 || problem.key == "address") {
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
  if (!other_keys.empty()) say("这次使用默认值：" + other_keys + "。");
  if (!refusals.empty()) say(refusals);
  if (after.empty()) say("写错的行没有用上，其余的设置照常使用。");
  return message + "\r\n" + after;
}
