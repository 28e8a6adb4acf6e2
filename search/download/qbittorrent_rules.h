#pragma once
// qBittorrent's Web UI API (v2): a login, POST /api/v2/auth/login with the
// form fields username and password, which answers "Ok." and a cookie SID
// (or "Fails." for a wrong login, 403 once it has banned the address after
// too many); then POST /api/v2/torrents/add with the form field urls, the
// cookie sent back, which answers "Ok." (or "Fails." for a link it did not
// add), and 403 when the cookie is missing or has expired. Both forms go
// URL-encoded (application/x-www-form-urlencoded), each value as its UTF-8
// bytes. The paths are asked below the address's own.
#include <optional>
#include <string>

#include "search/download/client_outcome.h"
#include "search/download/download_client.h"
#include "search/fetch/http_fetch.h"
#include "search/fetch/http_request.h"
#include "text/text.h"

// The answer's header that brings the cookie.
inline constexpr char kSetCookieHeader[] = "Set-Cookie";

HttpRequest qbittorrent_login_request(const DownloadClientSettings& client);

// The login's whole answer: nothing for "Ok." (status 200), logged in, with
// the cookie's value in `sid` when a sound one came (none when qBittorrent
// needs no login from this address); otherwise how the send ends:
// kLoginRefused for "Fails." or 403, kUnreadable for anything else.
std::optional<ClientOutcome> read_qbittorrent_login(const HttpReply& reply, std::string& sid);

// `sid` empty: no cookie.
HttpRequest qbittorrent_add_request(const DownloadClientSettings& client, const Text& link, const std::string& sid);

// The add's whole answer: kSent for "Ok." (status 200), kLinkRefused for
// "Fails.", kLoginRefused for 403 (a login is wanted, or the cookie has
// expired), kUnreadable for anything else.
ClientOutcome read_qbittorrent_add(const HttpReply& reply);
