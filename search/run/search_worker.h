#pragma once
// The search worker: fetches one site's result page for a page number and a
// keyword, and hands the window its hits, in page order, and how it ended.
// Platform-free: the program hands it the fetch, the window and the way its
// thread yields. A search asks every site of its settings, each site's page
// a job of its own (search/run/fetch_turns.h).
#include <cstddef>
#include <cstdint>

#include "search/run/search_services.h"
#include "text/text.h"

// One run for `page` of `keyword` at site `site` (its index in the
// settings); returns when the page is done, having told the window how it
// ended. Nothing is thrown out of it: running out of memory, or failing in
// any other way, is told as the page's end, and what was handed over before
// stays.
void run_site_page(std::int32_t page, const Text& keyword, std::size_t site, const SearchServices& services);
