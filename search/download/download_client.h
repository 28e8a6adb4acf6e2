#pragma once
// The download client the user names in quenlit.ini's [download] section,
// to which a hit's magnet link can be sent through the client's own remote
// interface: which program it is (one row each in QUENLIT_DOWNLOAD_CLIENTS),
// where it answers, its login, a name for the user, its proxy and time
// limit. Read once at start-up (search/settings/setting_keys.cpp) and
// carried, never changed, in SearchSettings.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "search/fetch/fetch_limits.h"
#include "search/fetch/http_request.h"
#include "search/fetch/page_address.h"
#include "search/fetch/proxy_setting.h"
#include "search/fetch/site_address.h"
#include "text/text.h"

// Each client: its kind, the word client= takes, its own name (the default
// name=), the path of its remote interface when the address gives none, and
// the port it listens on out of the box (the address without address=).
#define QUENLIT_DOWNLOAD_CLIENTS(X)                                              \
  X(kAria2, "aria2", "aria2", "/jsonrpc", 6800)                                  \
  X(kQbittorrent, "qbittorrent", "qBittorrent", "", 8080)                        \
  X(kTransmission, "transmission", "Transmission", "/transmission/rpc", 9091)

enum class DownloadClientKind {
#define QUENLIT_DOWNLOAD_CLIENT_KIND(kind, word, name, path, port) kind,
  QUENLIT_DOWNLOAD_CLIENTS(QUENLIT_DOWNLOAD_CLIENT_KIND)
#undef QUENLIT_DOWNLOAD_CLIENT_KIND
};

struct DownloadClientRow {
  DownloadClientKind kind;
  const char* word;          // client= (lower case)
  const char* name;          // for the user
  const char* default_path;  // "" for qBittorrent, whose Web UI is asked below the address's root
  std::uint16_t default_port;
};
const DownloadClientRow& download_client_row(DownloadClientKind kind);
// The client a client= value names (any case); nothing for another word.
std::optional<DownloadClientKind> download_client_named(const Text& word);
// "aria2、qbittorrent 或 transmission", for a message.
Text download_client_words();

// A client's answers are short: a reply is read up to this many bytes.
inline constexpr std::size_t kClientReplyLimit = std::size_t{1} << 20;
// A client on this computer or the user's network answers at once; one that
// does not within this many seconds (each request of a send) is told.
inline constexpr int kDefaultClientTimeoutSeconds = 15;

// Where the client answers: an origin and the path of its remote interface.
struct ClientAddress {
  SiteAddress origin;
  Text path;  // empty: the client's default path; otherwise from its '/', without a last '/'
};

struct DownloadClientSettings {
  // Which client; none without a sound client= (no [download] section, as
  // ever: nothing can be sent).
  std::optional<DownloadClientKind> kind;
  // A key of [download] asked for something that cannot be used (an
  // address, a proxy, a login that cannot be read): nothing is sent, rather
  // than a login sent where the user did not mean it to go.
  bool refused = false;
  // none: http://127.0.0.1 at the client's own port and path.
  std::optional<ClientAddress> address;
  Text secret;    // aria2's RPC secret
  Text user;      // qBittorrent's and Transmission's login
  Text password;  // never shown anywhere
  Text name;      // empty: the client's own name
  ProxySetting proxy;  // direct: a client is never reached through a site's proxy
  int timeout_seconds = kDefaultClientTimeoutSeconds;

  // The name the user sees: name=, or the client's own.
  Text shown_name() const;
  // How every request to the client goes: its proxy, its time limit, a
  // reply of at most kClientReplyLimit bytes.
  FetchRoute route() const;
  // The request's target for `below` the address's path: "" for aria2 and
  // Transmission (the path is their interface), "/api/v2/..." for qBittorrent.
  HttpTarget target(const Text& below) const;
  // A POST of `body` to target(below), of that content type.
  HttpRequest post(const Text& below, const char* content_type, std::string body) const;
};

// One address= value (already trimmed): "http://" or "https://" (or neither,
// for http), a host, an optional port (the scheme's own without one), and
// an optional path of ASCII letters, digits and signs, without '?' or '#'.
// A login in it is refused: it goes in user= and password=.
struct ClientAddressRead {
  std::optional<ClientAddress> address;
  Text problem;  // for the user (code page 936, no full stop, never a password); empty when sound
};
ClientAddressRead read_client_address(const Text& value, Text (*quote)(const Text&));
