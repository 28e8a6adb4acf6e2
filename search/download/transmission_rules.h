#pragma once
// Transmission's RPC (transmission-daemon): one POST of the JSON call
// torrent-add, {"method":"torrent-add","arguments":{"filename":"magnet:..."}},
// to its path (/transmission/rpc by default), with HTTP basic auth when a
// user is set. Its guard against cross-site requests answers 409 with a
// header X-Transmission-Session-Id; the call goes again with that header,
// and the id serves the rest of the run. 401 answers a wrong login, 403 an
// address it does not allow, 421 a host name it does not allow. Its
// answer's "result" is "success" when it took the link, its "arguments"
// naming the torrent ("torrent-added", or "torrent-duplicate" for one it
// already has); any other result is its refusal.
#include <optional>
#include <string>

#include "search/download/client_outcome.h"
#include "search/download/download_client.h"
#include "search/fetch/http_fetch.h"
#include "search/fetch/http_request.h"
#include "text/text.h"

inline constexpr char kTransmissionSessionHeader[] = "X-Transmission-Session-Id";
// The call's tag, which Transmission gives back with its answer.
inline constexpr int kTransmissionTag = 7;

// `session_id` empty: none yet. The JSON is made by a JSON library.
HttpRequest transmission_add_request(const DownloadClientSettings& client, const Text& link,
                                     const std::string& session_id);

// A 409's new session id, when it is one that can go back in a header;
// nothing for any other answer.
std::optional<std::string> transmission_session_id(const HttpReply& reply);

// What a whole answer (not a 409) means: kSent only for a "result" of
// "success" under the call's tag, with status 200, that names the torrent.
ClientOutcome read_transmission_reply(const HttpReply& reply);
