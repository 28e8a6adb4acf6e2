#pragma once
// One GET of a result page, by the rules of HTTP and of the program, over a
// transport (search/fetch/http_transport.h): the time rules
// (search/fetch/fetch_deadlines.h), redirects as a browser follows them
// (never from https down to http, ten at most), the answer read where HTTP
// says it ends with its coding undone (search/fetch/http_answer.h), the
// size limit, and what each failure is called (search/fetch/fetch_result.h).
#include "search/fetch/fetch_limits.h"
#include "search/fetch/fetch_result.h"
#include "search/fetch/fetch_watch.h"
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
