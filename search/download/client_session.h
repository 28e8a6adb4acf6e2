#pragma once
// Sending a hit to the download client of the settings: the hit's full
// magnet link (search/page/magnet_link.h, the one 复制磁力链接 copies), by
// the client's exchange (client_exchanges.h), with what the client gave for
// the rest of the run (qBittorrent's cookie, Transmission's session id).
//
// Ownership and threads: the program makes one session at start-up from its
// settings and keeps it for the run, held by a std::shared_ptr of which
// each send's thread takes a copy, so that a send still under way when the
// window closes keeps it alive. send() blocks for the whole exchange (each
// request within the client's time limit) and so runs on a thread of its
// own, never the window's. Sends from several threads take turns: each holds
// the session's lock for its whole exchange, so what the session keeps is
// touched by one send at a time.
#include <mutex>
#include <vector>

#include "search/download/client_exchanges.h"
#include "search/download/client_outcome.h"
#include "search/download/download_client.h"
#include "search/fetch/http_transport.h"
#include "text/text.h"

class DownloadClientSession {
public:
  explicit DownloadClientSession(DownloadClientSettings settings);
  DownloadClientSession(const DownloadClientSession&) = delete;
  DownloadClientSession& operator=(const DownloadClientSession&) = delete;

  const DownloadClientSettings& settings() const { return settings_; }

  // Sends the full magnet link of the hit of `hash` and `title`, with the
  // settings' `trackers`, opening each connection through `open`. Nothing
  // is sent without a client (kNoClient), with [download] settings that
  // could not be used (kSettingsRefused) or when `hash` is no info-hash
  // (kNotInfoHash). Never throws.
  ClientSendResult send(const Text& hash, const Text& title, const std::vector<Text>& trackers,
                        const OpenTransport& open);

private:
  const DownloadClientSettings settings_;
  std::mutex turn_;
  ClientExchangeState state_;  // touched only while `turn_` is held
};
