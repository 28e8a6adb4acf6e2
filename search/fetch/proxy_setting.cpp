#include "search/fetch/proxy_setting.h"

#include <optional>

#include "search/fetch/host_port.h"
#include "text/ascii.h"

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
  return -1;
}

// "%40" stands for '@' and so on, so that a login may hold ':' or '@'; a '%'
// not followed by two hex digits stays as it is.
Text percent_decoded(const Text& s) {
  Text out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

ProxySettingRead problem(const Text& what) {
  return ProxySettingRead{ProxySetting{ProxySetting::Kind::kUnusable, "", "", "", ""}, what};
}

}  // namespace

ProxySettingRead read_proxy_setting(const Text& value) {
  const Text lowered = lower_ascii(value);
  if (lowered == "direct") return ProxySettingRead{};
  if (lowered == "system") return ProxySettingRead{ProxySetting{ProxySetting::Kind::kSystem, "", "", "", ""}, ""};
  if (value.empty()) return problem("proxy 的值是空的（可写 direct、system 或 代理的主机名:端口）");

  // Everything from the login's last ':' to its '@' is the password, and is
  // never repeated back: the value is shown with it left out.
  Text rest = value;
  Text shown_prefix;
  const size_t separator = rest.find("://");
  if (separator != Text::npos) {
    shown_prefix = rest.substr(0, separator + 3);
    rest = rest.substr(separator + 3);
  }
  const size_t at = rest.rfind('@');
  Text login = at == Text::npos ? Text() : rest.substr(0, at);
  const Text host_port = at == Text::npos ? rest : rest.substr(at + 1);
  const size_t colon = login.find(':');
  const Text user = colon == Text::npos ? login : login.substr(0, colon);
  const bool has_password = colon != Text::npos;
  const Text shown = "“" + shown_prefix + (at == Text::npos ? Text() : user + (has_password ? ":***" : "") + "@") +
                     host_port + "”";

  if (value.find_first_of(" \t") != Text::npos) return problem("代理" + shown + "中有空格");
  if (separator != Text::npos && lower_ascii(shown_prefix) != "http://") {
    return problem("代理" + shown + "只能以 http:// 开头（只能用 HTTP 代理）");
  }
  Text host_and_port = host_port;
  if (!host_and_port.empty() && host_and_port.back() == '/') host_and_port.pop_back();
  if (host_and_port.find_first_of("/?#") != Text::npos) return problem("代理" + shown + "只能是主机名和端口，不能带路径");
  if (at != Text::npos && user.empty()) return problem("代理" + shown + "的登录名是空的");

  const HostPortRead read = read_host_port(host_and_port, "代理" + shown, "没有写端口（例如 127.0.0.1:7890）");
  if (!read.problem.empty()) return problem(read.problem);
  ProxySetting setting{ProxySetting::Kind::kNamed, read.host, *read.port, percent_decoded(user),
                       has_password ? percent_decoded(login.substr(colon + 1)) : Text()};
  return ProxySettingRead{setting, ""};
}
