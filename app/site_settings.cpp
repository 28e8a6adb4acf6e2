#include "app/site_settings.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "search/fetch_limits.h"
#include "search/host_port.h"
#include "text/characters.h"
#include "text/code_page.h"
#include "text/decimal.h"

namespace {

// The file as the program's text: UTF-8 is converted, code page 936 kept.
Text file_text(const std::string& bytes) {
  static const char kBom[] = "\xEF\xBB\xBF";
  if (bytes.compare(0, 3, kBom) == 0) return utf8_to_gbk(std::string_view(bytes).substr(3));
  return is_utf8(bytes) ? utf8_to_gbk(bytes) : bytes;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

Text trim(const Text& s) {
  size_t begin = 0, end = s.size();
  while (begin < end && is_blank(s[begin])) ++begin;
  while (end > begin && is_blank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

Text lower_ascii(Text s) {
  for (char& c : s) c = lower(c);
  return s;
}

// The first `wanted` that is a character of its own, not the second byte of a
// double-byte character (whose second byte may be '[' or ']').
size_t find_char(const Text& s, char wanted, size_t from = 0) {
  for (size_t i = from; i < s.size(); i = next_char(s, i)) {
    if (s[i] == wanted) return i;
  }
  return Text::npos;
}

Text line_label(size_t number) { return "第 " + std::to_string(number) + " 行"; }

SiteSettings problem(const Text& what) {
  SiteSettings settings;
  settings.problem = what;
  return settings;
}

// A key of [site] and where it was seen.
struct SiteKey {
  Text name;
  size_t line = 0;  // 0: not seen
  Text value;       // trimmed
};

// Whole seconds in decimal digits, within the fetch time limit's range.
std::optional<int> timeout_seconds(const Text& value) {
  const std::optional<long> seconds =
      decimal_in_range(value, 4, kLeastFetchTimeoutSeconds, kMostFetchTimeoutSeconds);
  if (!seconds) return std::nullopt;
  return static_cast<int>(*seconds);
}

}  // namespace

SiteSettings parse_site_address(const Text& address) {
  if (address.empty()) return problem("address 的值是空的，没有写网站的主机名");
  if (find_char(address, ' ') != Text::npos || find_char(address, '\t') != Text::npos) {
    return problem("地址“" + address + "”中有空格");
  }
  Text scheme = "http";
  Text rest = address;
  const size_t separator = rest.find("://");
  if (separator != Text::npos) {
    scheme = lower_ascii(rest.substr(0, separator));
    if (scheme != "http" && scheme != "https") {
      return problem("地址“" + address + "”只能以 http:// 或 https:// 开头");
    }
    rest = rest.substr(separator + 3);
  }
  // A lone '/' after the host is what a browser's address bar shows; any
  // other path is refused, since the program adds its own.
  if (!rest.empty() && rest.back() == '/' && find_char(rest, '/') == rest.size() - 1) rest.pop_back();
  if (find_char(rest, '/') != Text::npos || find_char(rest, '?') != Text::npos || find_char(rest, '#') != Text::npos) {
    return problem("地址“" + address + "”只能是主机名和可选的端口，不能带路径");
  }
  Text host = rest;
  std::optional<Text> port;
  const size_t bracket = find_char(rest, ']');
  const size_t colon = rest.rfind(':');
  if (colon != Text::npos && (bracket == Text::npos || colon > bracket)) {
    host = rest.substr(0, colon);
    port = port_number(rest.substr(colon + 1));
    if (!port) return problem("地址“" + address + "”的端口“" + rest.substr(colon + 1) + "”不是 1 到 65535 之间的数");
  }
  if (host.empty()) return problem("地址“" + address + "”中没有主机名");
  if (!is_host_name(host)) {
    return problem("地址“" + address + "”的主机名“" + host + "”中有不能用的字符（只能用字母、数字、“-”、“_”和“.”）");
  }
  SiteSettings settings;
  settings.origin = scheme + "://" + host + (port ? ":" + *port : Text());
  return settings;
}

SiteAddresses parse_site_address_list(const Text& addresses) {
  SiteAddresses list;
  size_t start = 0;
  do {
    const size_t end = std::min(find_char(addresses, ' ', start), find_char(addresses, '\t', start));
    const Text one = addresses.substr(start, end == Text::npos ? Text::npos : end - start);
    start = end == Text::npos ? addresses.size() : end + 1;
    if (one.empty() && !list.origins.empty()) continue;  // a run of spaces
    const SiteSettings site = parse_site_address(one);
    if (!site.problem.empty()) return SiteAddresses{{}, site.problem};
    list.origins.push_back(site.origin);
  } while (start < addresses.size());
  return list;
}

SiteSettings parse_site_settings(const std::string& file_bytes) {
  if (file_bytes.find('\0') != std::string::npos) {
    return problem("文件中有零字节（也许存成了 UTF-16），请存为 UTF-8 或 GBK 编码");
  }
  const Text text = file_text(file_bytes);
  Text section;                // lower case; empty before the first section
  bool in_site = false;
  // Where each [site] key was seen (0: not yet), and its value.
  SiteKey address{"address", 0, Text()};
  SiteKey timeout{"timeout", 0, Text()};
  SiteKey proxy{"proxy", 0, Text()};
  size_t number = 0;
  // A line ends at CR LF, LF or a lone CR, as Notepad shows it.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == Text::npos) end = text.size();
    Text line = text.substr(start, end - start);
    start = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
    ++number;
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = find_char(line, ']', 1);
      if (close != line.size() - 1) return problem(line_label(number) + "“" + line + "”不是 [节名] 的样子");
      section = lower_ascii(trim(line.substr(1, close - 1)));
      in_site = section == "site";
      continue;
    }
    const size_t equals = find_char(line, '=');
    if (equals == Text::npos) {
      return problem(line_label(number) + "“" + line + "”既不是 [节名]，也不是 名称=值");
    }
    const Text key = lower_ascii(trim(line.substr(0, equals)));
    if (key.empty()) return problem(line_label(number) + "“" + line + "”的等号前没有名称");
    SiteKey* const known = key == address.name   ? &address
                           : key == timeout.name ? &timeout
                           : key == proxy.name   ? &proxy
                                                 : nullptr;
    if (!known) continue;
    if (section.empty()) return problem(line_label(number) + "的 " + known->name + " 要写在 [site] 之下");
    if (!in_site) continue;
    if (known->line != 0) {
      return problem("[site] 中 " + known->name + " 写了两次（" + line_label(known->line) + "和" +
                     line_label(number) + "）");
    }
    known->line = number;
    known->value = trim(line.substr(equals + 1));
  }
  SiteSettings settings;
  if (address.line != 0) {
    const SiteAddresses addresses = parse_site_address_list(address.value);
    if (!addresses.problem.empty()) return problem(line_label(address.line) + "：" + addresses.problem);
    settings.origin = addresses.origins.front();
    settings.origins = addresses.origins;
  }
  if (proxy.line != 0) {
    const ProxySettingRead read = read_proxy_setting(proxy.value);
    if (!read.problem.empty()) return problem(line_label(proxy.line) + "：" + read.problem);
    settings.proxy = read.setting;
  }
  if (timeout.line != 0) {
    const std::optional<int> seconds = timeout_seconds(timeout.value);
    if (!seconds) {
      return problem(line_label(timeout.line) + "：timeout 的值“" + timeout.value + "”不是 " +
                     std::to_string(kLeastFetchTimeoutSeconds) + " 到 " + std::to_string(kMostFetchTimeoutSeconds) +
                     " 之间的秒数");
    }
    settings.timeout_seconds = *seconds;
  }
  return settings;
}

Text site_settings_message(const Text& file_path, const Text& problem, const Text& default_origin) {
  return "设置文件 " + file_path + " 有误：\r\n" + problem + "。\r\n\r\n这次将使用默认的搜索网站 " + default_origin + "。";
}
