#include "search/page/hit_page.h"

#include <string>

#include "search/fetch/page_address.h"
#include "search/page/info_hash.h"
#include "text/ascii.h"
#include "text/code_page.h"
#include "text/percent_escape.h"
#include "text/placeholders.h"

namespace {

// Every byte but what an address may hold as it stands: the unreserved
// characters, the delimiters of a path, query and fragment, and '%' of an
// escape the settings wrote already.
bool escaped_in_address(unsigned char byte) {
  const char c = static_cast<char>(byte);
  if (is_ascii_letter(c) || is_ascii_digit(c)) return false;
  return c == '\0' || Text("-._~!$&'()*+,;=:@/?#%").find(c) == Text::npos;
}

// The path as the browser would ask it: its UTF-8 bytes, each one that may
// not stand in an address as %XX.
Text escaped_path(const Text& path) {
  return percent_escaped(gbk_to_utf8(path), escaped_in_address);
}

}  // namespace

std::optional<Text> hit_page_address(const SiteAddress& site, const Text& detail_path, const Text& hash) {
  if (!is_info_hash(hash) || detail_path.empty() || detail_path[0] != '/') return std::nullopt;
  const Text path = fill_placeholders(detail_path, {kHashPlaceholder},
                                      [&hash](Text& out, size_t, size_t) { out += hash; });
  const Text address = address_text(site) + escaped_path(path);
  // Built from the site's own address and a path from its root, it names
  // that site; checked all the same, since it is what reaches the shell.
  const std::optional<HttpTarget> target = split_http_address(address);
  if (!target || !(SiteAddress{target->secure, target->host, target->port} == site)) return std::nullopt;
  return address;
}
