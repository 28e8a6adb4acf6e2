#pragma once
// The search worker as the program runs it: on a thread of its own, fetching
// from the sites the settings name and handing its hits to the main window.
#include <cstdint>
#include <memory>

#include "search/site.h"
#include "text/text.h"

// One run for `page` of `keyword` over the sites of `settings` on the calling
// thread, as the newest search (every search before it goes stale); returns
// when the page is done.
void search_worker(std::int32_t page, const Text& keyword, std::shared_ptr<const SearchSettings> settings);

// Makes this search the newest (every search before it goes stale at once,
// closing its connection), starts search_worker for it on a new thread and
// returns at once; nothing waits for it.
void start_search_thread(std::int32_t page, const Text& keyword, std::shared_ptr<const SearchSettings> settings);

// How many runs of search_worker have ended since start-up, so that a caller
// can tell when the workers it started are all done.
unsigned finished_search_worker_count();
