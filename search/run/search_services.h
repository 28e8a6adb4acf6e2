#pragma once
// What one site's page of a search is handed by the program around it: the
// settings, the fetch, the way its thread yields, its window, and what it
// shares with the other pages.
#include <functional>
#include <memory>
#include <mutex>

#include "search/fetch/address_memory.h"
#include "search/fetch/fetch_limits.h"
#include "search/fetch/fetch_result.h"
#include "search/fetch/fetch_watch.h"
#include "search/fetch/page_address.h"
#include "search/page/page_text.h"
#include "search/run/result_window.h"
#include "search/settings/site.h"
#include "search/run/stop_signal.h"

// What one run needs from the program around it.
struct SearchServices {
  // The sites a search asks and how (never null): the settings it carries.
  std::shared_ptr<const SearchSettings> settings;
  // HTTP GET of a page: the body's bytes and how the exchange ended. It is
  // told the site's route (proxy, time limit) and tells how much has come.
  std::function<FetchResult(const HttpTarget& target, const FetchRoute& route, const FetchWatch& watch)> fetch;
  // Processes what is waiting for the worker's own thread; runs between hits.
  std::function<void()> yield;
  // The window as this page of this search sees it.
  ResultWindow& window;
  PageTextSlot& page_text;
  // Which address of each site answered last: a search starts there and
  // tells it which one answered now. Null: always from the first.
  AddressMemory* addresses = nullptr;
  // Stops when a newer search overtakes this one: a fetch under way goes on
  // within its time rules (its records are still collected), but no further
  // address of the site is tried. Null: it is never overtaken.
  const StopSignal* overtaken = nullptr;
  // Held while this page hands its hits over, so that the pages of one
  // search reach the window one whole page at a time. Null: no other page.
  std::mutex* hand_over = nullptr;
};
