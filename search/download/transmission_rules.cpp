/*
 * Builds Transmission's torrent-add call and reads its answers. The request carries the JSON call
 * with the link in UTF-8, basic auth when a user is set, and the session id once one is known.
 * transmission_session_id takes a new id from a 409. read_transmission_reply classifies every
 * other whole answer.
 */
#include "search/download/transmission_rules.h"

#include <nlohmann/json.hpp>

#include "text/code_page.h"

namespace {

// Visible ASCII, at most a sound length: what may go back in a header.
bool is_header_token(const std::string& value) {
  // Only visible ASCII of at most 256 bytes is taken, so the id can go back as a header value
  // without breaking the header.
  if (value.empty() || value.size() > 256) return false;
  for (char c : value) {
    if (c <= ' ' || c >= 0x7F) return false;
  }
  return true;
}

}  // namespace

HttpRequest transmission_add_request(const DownloadClientSettings& client, const Text& link,
                                     const std::string& session_id) {
  // JSON text is UTF-8, so the link is converted by gbk_to_utf8 before it goes in.
  const nlohmann::json call = {{"method", "torrent-add"},
                               {"arguments", {{"filename", gbk_to_utf8(link)}}},
                               {"tag", kTransmissionTag}};
  HttpRequest request =
      client.post("", "application/json", call.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (!client.user.empty()) {
    request.headers.emplace_back("Authorization",
                                 basic_credentials(gbk_to_utf8(client.user), gbk_to_utf8(client.password)));
  }
  // With no id yet, the call goes without the header and Transmission's guard answers 409.
  if (!session_id.empty()) request.headers.emplace_back(kTransmissionSessionHeader, session_id);
  return request;
}

std::optional<std::string> transmission_session_id(const HttpReply& reply) {
  // Only a 409 carries the id to take.
  if (reply.status != 409) return std::nullopt;
  std::optional<std::string> id = reply.header(kTransmissionSessionHeader);
  if (!id || !is_header_token(*id)) return std::nullopt;
  return id;
}

ClientOutcome read_transmission_reply(const HttpReply& reply) {
  // Login statuses are checked before the body is parsed, so their bodies are never read.
  if (reply.status == 401 || reply.status == 403 || reply.status == 421) return ClientOutcome::kLoginRefused;
  // Parsing with exceptions off yields a discarded value for bad JSON, which is no object and so
  // ends as kUnreadable.
  const nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
  if (!answer.is_object()) return ClientOutcome::kUnreadable;
  const auto tag = answer.find("tag");
  const auto result = answer.find("result");
  if (tag == answer.end() || !tag->is_number_integer() || tag->get<long long>() != kTransmissionTag ||
      result == answer.end() || !result->is_string()) {
    return ClientOutcome::kUnreadable;
  }
  // Any result other than "success" under the right tag is a refusal, whatever the status.
  if (result->get_ref<const std::string&>() != "success") return ClientOutcome::kLinkRefused;
  const auto arguments = answer.find("arguments");
  const bool names_torrent = arguments != answer.end() && arguments->is_object() &&
                             (arguments->contains("torrent-added") || arguments->contains("torrent-duplicate"));
  // "success" with a status other than 200, or without torrent-added or torrent-duplicate, is
  // kUnreadable.
  return reply.status == 200 && names_torrent ? ClientOutcome::kSent : ClientOutcome::kUnreadable;
}
