#pragma once
// Searches as the program runs them: a search command begins a search, a
// page command joins the running search of the same keyword as one more page
// of its batch (or begins its own); each page asks every site of the
// settings, each site's page a job of its own on a thread of its own when
// its turn comes (search/run/fetch_turns.h), handing its hits and its end to the
// main window.
#include <cstdint>
#include <memory>

#include "search/settings/site.h"
#include "text/text.h"

enum class SearchCommand {
  kSearch,  // 搜索 or Enter: always a search of its own, which overtakes the one before
  kPage,    // 下一页 or 上一页: one more page of the running search of the same keyword
};

// On the window's thread: clears the list, shows the search's status, and
// queues `page` of `keyword` at every site of `settings`; returns at once.
void start_search(SearchCommand command, std::int32_t page, const Text& keyword,
                  std::shared_ptr<const SearchSettings> settings);

// How many pages have ended since start-up (every site's page of them
// ended, or was dropped because a newer search overtook it before its turn),
// so that a caller can tell when the pages it asked for are all done.
unsigned finished_search_worker_count();
