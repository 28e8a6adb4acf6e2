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
#include "search/page_address.h"
#include "search/page_layout.h"
#include "search/page_text.h"
#include "search/result_window.h"
#include "search/stop_signal.h"
#include "text/text.h"

// What one run needs from the program around it.
struct SearchServices {
  // Scheme, host and optional port of the search site ("http://host:port"),
  // one or more: a search tries them in this order until one answers.
  std::vector<Text> origins;
  // HTTP GET of an address: the body's bytes and how the exchange ended.
  // It is told when the search goes stale and tells how much has come.
  std::function<FetchResult(const Text& address, const FetchWatch& watch)> fetch;
  // Processes what is waiting for the worker's own thread; runs between hits.
  std::function<void()> yield;
  ResultWindow& window;
  PageTextSlot& page_text;
  // Told the origin at which the site answered, so that later searches start there.
  std::function<void(const Text& origin)> answered = {};
  // Where a result page is asked for and how its hits are read; the layout
  // in force (page_layout()) when null.
  std::shared_ptr<const PageLayout> layout = nullptr;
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
