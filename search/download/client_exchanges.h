#pragma once
// The exchanges that hand a magnet link to each client, request after
// request by its rules (aria2_rules.h, qbittorrent_rules.h,
// transmission_rules.h), each request within the client's time limit and
// reply limit and by its route: never a redirect followed, never a site's
// proxy. At most three requests a send (qBittorrent: a login and the add,
// or the add with a kept cookie that has expired, a login and the add once
// more; Transmission: the call, and once more after a 409).
#include <optional>
#include <string>

#include "search/download/client_outcome.h"
#include "search/download/download_client.h"
#include "search/fetch/http_transport.h"
#include "text/text.h"

// What a client's exchanges keep from one send to the next for the run.
// Not safe to share between threads by itself: DownloadClientSession
// (client_session.h) owns it and lets one send at a time touch it.
struct ClientExchangeState {
  // qBittorrent: none before a login, or after one that the add found
  // expired; empty after a login that brought no cookie.
  std::optional<std::string> qbittorrent_sid;
  // Transmission: the id its last 409 gave; empty before the first.
  std::string transmission_session_id;
};

// `link` is a hit's full magnet link (ASCII); `client` one with a kind.
ClientSendResult send_to_aria2(const DownloadClientSettings& client, const Text& link, const OpenTransport& open);
// Logs in first when a user is set and no login is kept; an add refused
// with 403 after a kept login logs in once more and adds once more.
ClientSendResult send_to_qbittorrent(const DownloadClientSettings& client, ClientExchangeState& state,
                                     const Text& link, const OpenTransport& open);
// Sends the call with the kept session id; after a 409, once more with the
// id it gave.
ClientSendResult send_to_transmission(const DownloadClientSettings& client, ClientExchangeState& state,
                                      const Text& link, const OpenTransport& open);
