#pragma once
// The search worker: fetches one result page and turns its hits into list
// rows and collected records. Platform-free: the program hands it the fetch,
// the window and the way its thread yields.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/fetch_result.h"
#include "search/fetch_watch.h"
#include "search/address_memory.h"
#include "search/fetch_limits.h"
#include "search/page_address.h"
#include "search/page_text.h"
#include "search/result_window.h"
#include "search/site.h"
#include "search/stop_signal.h"
#include "text/text.h"

// What one run needs from the program around it.
struct SearchServices {
  // The sites to ask and how (never null): the settings the search carries.
  std::shared_ptr<const SearchSettings> settings;
  // HTTP GET of a page: the body's bytes and how the exchange ended. It is
  // told the site's route (proxy, time limit), when the search goes stale,
  // and tells how much has come.
  std::function<FetchResult(const HttpTarget& target, const FetchRoute& route, const FetchWatch& watch)> fetch;
  // Processes what is waiting for the worker's own thread; runs between hits.
  std::function<void()> yield;
  ResultWindow& window;
  PageTextSlot& page_text;
  // Which address of each site answered last: a search starts there and
  // tells it which one answered now. Null: always from the first.
  AddressMemory* addresses = nullptr;
  // Stops when a newer search command overtakes this search: from then on
  // the run hands nothing more to the window (no row, record, status or page
  // text) and ends. Null: it is never overtaken.
  const StopSignal* stale = nullptr;
};

// One run for `page` of `keyword`; returns when the page is done, with the
// status line telling how it ended, or as soon as it has gone stale. Nothing
// is thrown out of it: a worker that runs out of memory, or fails in any other
// way, ends its search with a status that says so (unless it has gone stale),
// and what was collected before stays.
void run_search(std::int32_t page, const Text& keyword, const SearchServices& services);
