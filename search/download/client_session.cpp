/*
 * Sends a hit's magnet link to the configured client. It first refuses when settings are missing
 * or unusable, then builds the link. Under the session lock it passes the link to the exchange for
 * the client's kind; qBittorrent and Transmission also get the shared state_. Anything thrown ends
 * as kUnreadable with status 0.
 */
#include "search/download/client_session.h"

#include <optional>
#include <utility>

#include "search/page/magnet_link.h"

DownloadClientSession::DownloadClientSession(DownloadClientSettings settings) : settings_(std::move(settings)) {}

ClientSendResult DownloadClientSession::send(const Text& hash, const Text& title, const std::vector<Text>& trackers,
                                             const OpenTransport& open) {
  // kNoClient is checked before kSettingsRefused. Neither sends anything, so both report HTTP
  // status 0.
  if (!settings_.kind) return ClientSendResult{ClientOutcome::kNoClient, 0};
  if (settings_.refused) return ClientSendResult{ClientOutcome::kSettingsRefused, 0};
  try {
    const std::optional<Text> link = full_magnet_link(hash, title, trackers);
    if (!link) return ClientSendResult{ClientOutcome::kNotInfoHash, 0};
    // The lock is taken only after the link is built. It is held until the exchange returns, so
    // state_ sees one send at a time.
    const std::lock_guard<std::mutex> hold(turn_);
    switch (*settings_.kind) {
      case DownloadClientKind::kAria2:
        return send_to_aria2(settings_, *link, open);
      case DownloadClientKind::kQbittorrent:
        return send_to_qbittorrent(settings_, state_, *link, open);
      case DownloadClientKind::kTransmission:
        return send_to_transmission(settings_, state_, *link, open);
    }
  } catch (...) {
    // Memory that ran out, or a transport that threw: nothing is known to
    // have reached the client.
  }
  // Reached after a catch, or when kind matches no case of the switch.
  return ClientSendResult{ClientOutcome::kUnreadable, 0};
}
