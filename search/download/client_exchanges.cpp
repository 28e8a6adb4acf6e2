#include "search/download/client_exchanges.h"

#include <vector>

#include "search/download/aria2_rules.h"
#include "search/download/qbittorrent_rules.h"
#include "search/download/transmission_rules.h"
#include "search/fetch/http_fetch.h"

namespace {

HttpReply exchange(const DownloadClientSettings& client, const HttpRequest& request,
                   const std::vector<std::string>& wanted_headers, const OpenTransport& open) {
  return http_exchange(request, client.route(), wanted_headers, open);
}

ClientSendResult ended(ClientOutcome outcome, const HttpReply& reply) { return ClientSendResult{outcome, reply.status}; }

// Logs in to qBittorrent, keeping the cookie; nothing once logged in,
// otherwise how the send ends.
std::optional<ClientSendResult> log_in_to_qbittorrent(const DownloadClientSettings& client,
                                                      ClientExchangeState& state, const OpenTransport& open) {
  state.qbittorrent_sid.reset();
  const HttpReply reply = exchange(client, qbittorrent_login_request(client), {kSetCookieHeader}, open);
  if (const std::optional<ClientOutcome> failure = exchange_failure(reply)) return ended(*failure, reply);
  std::string sid;
  if (const std::optional<ClientOutcome> refused = read_qbittorrent_login(reply, sid)) return ended(*refused, reply);
  state.qbittorrent_sid = sid;
  return std::nullopt;
}

}  // namespace

ClientSendResult send_to_aria2(const DownloadClientSettings& client, const Text& link, const OpenTransport& open) {
  const HttpReply reply = exchange(client, aria2_add_request(client, link), {}, open);
  if (const std::optional<ClientOutcome> failure = exchange_failure(reply)) return ended(*failure, reply);
  return ended(read_aria2_reply(reply), reply);
}

ClientSendResult send_to_qbittorrent(const DownloadClientSettings& client, ClientExchangeState& state,
                                     const Text& link, const OpenTransport& open) {
  // Without a user there is nothing to log in with: the add goes alone,
  // as qBittorrent allows for addresses it trusts.
  const bool logs_in = !client.user.empty();
  bool logged_in_now = false;
  if (logs_in && !state.qbittorrent_sid) {
    if (std::optional<ClientSendResult> refused = log_in_to_qbittorrent(client, state, open)) return *refused;
    logged_in_now = true;
  }
  for (;;) {
    const HttpReply reply =
        exchange(client, qbittorrent_add_request(client, link, state.qbittorrent_sid.value_or("")), {}, open);
    if (const std::optional<ClientOutcome> failure = exchange_failure(reply)) return ended(*failure, reply);
    const ClientOutcome outcome = read_qbittorrent_add(reply);
    // A kept cookie that has expired: one login more, one add more.
    if (outcome != ClientOutcome::kLoginRefused || !logs_in || logged_in_now) return ended(outcome, reply);
    if (std::optional<ClientSendResult> refused = log_in_to_qbittorrent(client, state, open)) return *refused;
    logged_in_now = true;
  }
}

ClientSendResult send_to_transmission(const DownloadClientSettings& client, ClientExchangeState& state,
                                      const Text& link, const OpenTransport& open) {
  for (int attempt = 0;; ++attempt) {
    const HttpReply reply = exchange(client, transmission_add_request(client, link, state.transmission_session_id),
                                     {kTransmissionSessionHeader}, open);
    if (const std::optional<ClientOutcome> failure = exchange_failure(reply)) return ended(*failure, reply);
    if (reply.status != 409) return ended(read_transmission_reply(reply), reply);
    // A 409 with no id that can go back, or a second one: no answer
    // that can be read.
    const std::optional<std::string> id = transmission_session_id(reply);
    if (!id || attempt > 0) return ended(ClientOutcome::kUnreadable, reply);
    state.transmission_session_id = *id;
  }
}
