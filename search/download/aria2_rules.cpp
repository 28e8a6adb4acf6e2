/*
 * Builds the aria2.addUri call as one JSON-RPC POST and turns aria2's answer into a client
 * outcome, checking a 401, the id, an error and the result in turn.
 */
#include "search/download/aria2_rules.h"

#include <nlohmann/json.hpp>

#include "text/code_page.h"

HttpRequest aria2_add_request(const DownloadClientSettings& client, const Text& link) {
  nlohmann::json params = nlohmann::json::array();
  // Without a secret the token is left out, so the link array comes first.
  if (!client.secret.empty()) params.push_back("token:" + gbk_to_utf8(client.secret));
  params.push_back(nlohmann::json::array({gbk_to_utf8(link)}));
  const nlohmann::json call = {{"jsonrpc", "2.0"}, {"id", kAria2CallId}, {"method", "aria2.addUri"}, {"params", params}};
  // Compact JSON, where bytes that are not valid UTF-8 are replaced rather than making dump throw.
  return client.post("", "application/json", call.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

ClientOutcome read_aria2_reply(const HttpReply& reply) {
  // An HTTP login (aria2's old --rpc-user) that it refused.
  if (reply.status == 401) return ClientOutcome::kLoginRefused;
  // Parsed without exceptions, so a body that is not JSON yields a discarded value, which is not
  // an object.
  const nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
  if (!answer.is_object()) return ClientOutcome::kUnreadable;
  const auto id = answer.find("id");
  if (id == answer.end() || !id->is_string() || id->get_ref<const std::string&>() != kAria2CallId) {
    return ClientOutcome::kUnreadable;
  }
  const auto error = answer.find("error");
  if (error != answer.end()) {
    if (!error->is_object()) return ClientOutcome::kUnreadable;
    const auto message = error->find("message");
    const bool unauthorized = message != error->end() && message->is_string() &&
                              message->get_ref<const std::string&>() == "Unauthorized";
    // Only the message "Unauthorized" means a refused secret, and any other error refuses the
    // link.
    return unauthorized ? ClientOutcome::kLoginRefused : ClientOutcome::kLinkRefused;
  }
  const auto result = answer.find("result");
  // A result counts only with status 200 and a non-empty gid string.
  if (reply.status == 200 && result != answer.end() && result->is_string() &&
      !result->get_ref<const std::string&>().empty()) {
    return ClientOutcome::kSent;
  }
  return ClientOutcome::kUnreadable;
}
