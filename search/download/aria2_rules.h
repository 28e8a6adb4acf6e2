#pragma once
// aria2's remote interface (JSON-RPC over HTTP, aria2c --enable-rpc): one
// POST of aria2.addUri to its path (/jsonrpc by default), the secret as the
// call's first parameter ("token:..."), the link as the one URI of the
// second. aria2 answers {"id":..., "result": "<gid>"} when it took the link,
// and {"id":..., "error": {"code":1, "message":"Unauthorized"}} for a
// secret it does not know (or a missing one), another error for a link it
// will not take.
#include "search/download/client_outcome.h"
#include "search/download/download_client.h"
#include "search/fetch/http_fetch.h"
#include "search/fetch/http_request.h"
#include "text/text.h"

// The call's id, which aria2 gives back with its answer.
inline constexpr char kAria2CallId[] = "quenlit";

// The request that hands `link` (ASCII) to aria2, its JSON made by a JSON
// library: the secret and the link as UTF-8 strings, whatever they hold.
HttpRequest aria2_add_request(const DownloadClientSettings& client, const Text& link);

// What a whole answer to it means: sent only for a "result" that names the
// download, under the call's id, with status 200.
ClientOutcome read_aria2_reply(const HttpReply& reply);
