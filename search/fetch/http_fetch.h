#pragma once
// One GET of a result page, by the rules of HTTP and of the program, over a
// transport (search/fetch/http_transport.h): the time rules
// (search/fetch/fetch_deadlines.h), redirects as a browser follows them
// (never from https down to http, ten at most), the answer read where HTTP
// says it ends with its coding undone (search/fetch/http_answer.h), the
// size limit, and what each failure is called (search/fetch/fetch_result.h).
// And one request to a program of the user's own (a download client), by
// the same rules but for redirects, which it never follows.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/fetch/fetch_limits.h"
#include "search/fetch/fetch_result.h"
#include "search/fetch/fetch_watch.h"
#include "search/fetch/http_head.h"
#include "search/fetch/http_request.h"
#include "search/fetch/http_transport.h"
#include "search/fetch/page_address.h"

// The answer to a GET of `target` (over TLS when it is secure), its body
// whatever the HTTP status, and how the exchange ended. `route` says how the
// site is reached and how long and how much the fetch may take: connecting,
// every redirect and the answer's head share its time limit; after the head,
// less than 1 KB of the body within any span of it ends it as incomplete; a
// page is read up to its body limit. `open` gives the connection of each
// request; `watch` hears how much has come.
FetchResult http_fetch(const HttpTarget& target, const FetchRoute& route, const FetchWatch& watch,
                       const OpenTransport& open);

// What one request brought back, its head's parts that the asker reads
// among it.
struct HttpReply {
  // kWhole: the answer came whole, whatever its status; otherwise as for a
  // page (never kBotCheck or kInsecureRedirect: nothing is followed).
  FetchOutcome outcome = FetchOutcome::kUnreachable;
  int status = 0;  // 0 when no answer, or one without a status line, came
  // The headers asked for that the answer has, each the first of its name,
  // its value trimmed, in the order asked.
  HttpHeaders headers;
  std::string body;  // its coding undone, within the route's body limit

  // A header of those kept (any case).
  std::optional<std::string> header(std::string_view name) const;
};

// Sends `request` by `route` and reads its answer by the time and size
// rules of http_fetch. A redirect is never followed: its answer is the
// reply, so that nothing of the request (a login, a key) goes anywhere but
// the address it was made for. Nothing is sent when the route's proxy is
// unusable. `wanted_headers` names the headers of the answer to keep.
HttpReply http_exchange(const HttpRequest& request, const FetchRoute& route,
                        const std::vector<std::string>& wanted_headers, const OpenTransport& open);
