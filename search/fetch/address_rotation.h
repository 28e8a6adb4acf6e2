#pragma once
// A search site may be reachable at several addresses (it moves when one is
// blocked or seized). One search tries them in turn until one answers; the
// next search starts with the one that answered last.
#include <cstddef>
#include <vector>

#include "search/fetch/fetch_result.h"

// Whether a fetch that ended so sends the search on to the next address
// (the outcome's row in search/fetch/fetch_outcomes.cpp): nothing could be
// connected, no answer came in time, a certificate that is not good, a bot
// check, or an answer of 5xx or 429. Anything else (a page, another 4xx, a
// proxy fault, which the next address would meet the same way) ends the search.
bool try_next_address(FetchOutcome outcome, int http_status);

// Whether the site answered at that address, so that later searches start there.
bool site_answered(FetchOutcome outcome, int http_status);

// The order in which a search tries `count` addresses when the one at
// `first` answered last: that one, then those after it in the list, then
// those before it. An index outside the list counts as 0.
std::vector<std::size_t> address_order(std::size_t count, std::size_t first);
