/*
 * Backs the client table built from QUENLIT_DOWNLOAD_CLIENTS: lookups by kind and by client= word,
 * and the word list for messages. It also supplies the settings' route, request target and POST,
 * all derived from settings that never change. read_client_address parses one address= value into
 * an origin and a path, or into a problem text for the user.
 */
#include "search/download/download_client.h"

#include <chrono>
#include <iterator>
#include <string>
#include <utility>

#include "search/fetch/host_port.h"
#include "text/ascii.h"
#include "text/characters.h"

namespace {

constexpr DownloadClientRow kClients[] = {
#define QUENLIT_DOWNLOAD_CLIENT_ROW(kind, word, name, path, port) {DownloadClientKind::kind, word, name, path, port},
    QUENLIT_DOWNLOAD_CLIENTS(QUENLIT_DOWNLOAD_CLIENT_ROW)
#undef QUENLIT_DOWNLOAD_CLIENT_ROW
};

// A path's byte that goes into the request line as it is: visible ASCII but
// what would end the path ('?', '#').
bool is_path_byte(char c) { return c > ' ' && c < 0x7F && c != '?' && c != '#'; }

}  // namespace

const DownloadClientRow& download_client_row(DownloadClientKind kind) {
  for (const DownloadClientRow& row : kClients) {
    if (row.kind == kind) return row;
  }
  // A kind with no row gets the first row, aria2.
  return kClients[0];
}

std::optional<DownloadClientKind> download_client_named(const Text& word) {
  // Rows hold lower-case words, so "QBittorrent" matches "qbittorrent".
  const Text lowered = lower_ascii(word);
  for (const DownloadClientRow& row : kClients) {
    if (lowered == row.word) return row.kind;
  }
  return std::nullopt;
}

Text download_client_words() {
  Text words;
  for (std::size_t i = 0; i < std::size(kClients); ++i) {
    // With three rows, "、" goes before index 1 and " 或 " before the last, giving
    // "aria2、qbittorrent 或 transmission". A single row gets no separator.
    if (i > 0) words += i + 1 == std::size(kClients) ? " 或 " : "、";
    words += kClients[i].word;
  }
  return words;
}

Text DownloadClientSettings::shown_name() const {
  if (!name.empty()) return name;
  // An empty name with no kind gives empty text.
  return kind ? Text(download_client_row(*kind).name) : Text();
}

FetchRoute DownloadClientSettings::route() const {
  FetchRoute route;
  route.proxy = proxy;
  route.time_limit = std::chrono::seconds(timeout_seconds);
  route.body_limit = kClientReplyLimit;
  return route;
}

HttpTarget DownloadClientSettings::target(const Text& below) const {
  // Without a kind, aria2's row supplies the default port and path.
  const DownloadClientRow& row = download_client_row(kind.value_or(DownloadClientKind::kAria2));
  const ClientAddress at = address.value_or(ClientAddress{SiteAddress{false, "127.0.0.1", row.default_port}, ""});
  const Text path = (at.path.empty() ? Text(row.default_path) : at.path) + below;
  // qBittorrent's empty default path with an empty below would give no path, so "/" is asked
  // instead.
  return at.origin.at(path.empty() ? Text("/") : path);
}

HttpRequest DownloadClientSettings::post(const Text& below, const char* content_type, std::string body) const {
  HttpRequest request;
  request.target = target(below);
  request.method = "POST";
  request.content_type = content_type;
  request.body = std::move(body);
  return request;
}

ClientAddressRead read_client_address(const Text& value, Text (*quote)(const Text&)) {
  const auto problem = [](const Text& what) { return ClientAddressRead{std::nullopt, what}; };
  // An empty value is refused before it is quoted into any message.
  if (value.empty()) return problem("address 的值是空的，没有写下载工具的地址");
  const Text shown = "下载工具的地址" + quote(value);
  if (value.find_first_of(" \t") != Text::npos) return problem(shown + "中有空格");
  ClientAddress address;
  Text rest = value;
  // Without "://" the whole value is host, port and path, and no scheme is checked.
  const std::size_t separator = rest.find("://");
  if (separator != Text::npos) {
    const Text scheme = lower_ascii(rest.substr(0, separator));
    if (scheme != "http" && scheme != "https") return problem(shown + "只能以 http:// 或 https:// 开头");
    address.origin.secure = scheme == "https";
    // Skips the three bytes of "://".
    rest = rest.substr(separator + 3);
  }
  const std::size_t path_start = find_char(rest, '/');
  const Text authority = rest.substr(0, path_start);
  Text path = path_start == Text::npos ? Text() : rest.substr(path_start);
  // Refused before the host and the port are quoted on their own, which
  // would show the password.
  if (find_char(authority, '@') != Text::npos) {
    return problem(shown + "中不能写登录名和密码（请写在 user= 和 password= 中）");
  }
  if (find_char(authority, '?') != Text::npos || find_char(authority, '#') != Text::npos ||
      find_char(path, '?') != Text::npos || find_char(path, '#') != Text::npos) {
    return problem(shown + "中不能有“?”或“#”");
  }
  for (char c : path) {
    if (!is_path_byte(c)) return problem(shown + "的路径中只能有英文字母、数字和符号");
  }
  const HostPortRead host_port = read_host_port(authority, shown);
  if (!host_port.problem.empty()) return problem(host_port.problem);
  address.origin.port = host_port.port ? static_cast<std::uint16_t>(std::stoi(*host_port.port))
                        : address.origin.secure ? 443 : 80;
  address.origin.host = without_brackets(host_port.host);
  while (!path.empty() && path.back() == '/') path.pop_back();
  address.path = path;
  return ClientAddressRead{address, Text()};
}
