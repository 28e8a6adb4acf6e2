#include "search/fetch/site_address.h"

#include <string>
#include <string_view>
#include <vector>

#include "search/fetch/host_port.h"
#include "text/ascii.h"
#include "text/characters.h"

Text address_text(const SiteAddress& address) {
  const std::uint16_t scheme_port = address.secure ? 443 : 80;
  return (address.secure ? "https://" : "http://") + host_in_brackets(address.host) +
         (address.port == scheme_port ? Text() : ":" + std::to_string(address.port));
}

Text address_text(const HttpTarget& target) {
  return address_text(SiteAddress{target.secure, target.host, target.port}) + target.path;
}

SiteAddressRead read_site_address(const Text& value, Text (*quote)(const Text&)) {
  const auto problem = [](const Text& what) { return SiteAddressRead{std::nullopt, what}; };
  if (value.empty()) return problem("address 的值是空的，没有写网站的主机名");
  // Quoted as every value is, so that a login written into the address
  // shows no password and a long value is cut.
  const Text shown = "地址" + quote(value);
  if (find_char(value, ' ') != Text::npos || find_char(value, '\t') != Text::npos) return problem(shown + "中有空格");
  SiteAddress address;
  Text rest = value;
  const size_t separator = rest.find("://");
  if (separator != Text::npos) {
    const Text scheme = lower_ascii(rest.substr(0, separator));
    if (scheme != "http" && scheme != "https") return problem(shown + "只能以 http:// 或 https:// 开头");
    address.secure = scheme == "https";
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
  const HostPortRead host_port = read_host_port(rest, shown);
  if (!host_port.problem.empty()) return problem(host_port.problem);
  address.port = host_port.port ? static_cast<std::uint16_t>(std::stoi(*host_port.port)) : address.secure ? 443 : 80;
  address.host = without_brackets(host_port.host);
  return SiteAddressRead{address, Text()};
}

SiteAddressesRead read_site_addresses(const Text& value, Text (*quote)(const Text&)) {
  SiteAddressesRead list;
  for (const std::string_view one : split_ascii(value, " \t")) {
    if (one.empty()) continue;  // a run of blanks
    const SiteAddressRead read = read_site_address(Text(one), quote);
    if (!read.address) return SiteAddressesRead{{}, read.problem};
    list.addresses.push_back(*read.address);
  }
  // No address at all is told as an empty one.
  if (list.addresses.empty()) return SiteAddressesRead{{}, read_site_address(Text(), quote).problem};
  return list;
}
