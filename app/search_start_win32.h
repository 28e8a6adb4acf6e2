#pragma once
// Starting a search or a page of the running one, on the window's thread:
// the batch it runs in (search_runner_win32.h), the list's clearing, the
// status shown, and each site's page queued as a job of its own; returns at
// once, and nothing here waits for a job.
#include <cstdint>
#include <memory>

#include "app/main_window_win32.h"
#include "search/settings/site.h"
#include "text/text.h"

// Clears the list, shows the search's status, and queues `page` of `keyword`
// at every site of `settings`. A page that cannot be asked for whole ends its
// batch, as one that ran out of memory would, and std::bad_alloc goes on.
void start_search(MainWindow& window, SearchCommand command, std::int32_t page, const Text& keyword,
                  std::shared_ptr<const SearchSettings> settings);
