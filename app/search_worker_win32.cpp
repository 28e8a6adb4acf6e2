#include "app/search_worker_win32.h"

#include <windows.h>

#include <atomic>
#include <memory>

#include "app/main_window_win32.h"
#include "search/address_memory.h"
#include "search/page_text.h"
#include "search/search_status.h"
#include "search/search_ticket.h"
#include "search/search_worker.h"
#include "win32/http_fetch_win32.h"

namespace {

std::atomic<unsigned> finished_workers{0};

// Lets the worker's own thread process what is waiting for it.
void pump_thread_messages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

struct SearchJob {
  std::int32_t page;
  Text keyword;
  std::shared_ptr<const SearchSettings> settings;
  std::shared_ptr<SearchTicket> ticket;
};

// Which address of each site answered last, for the rest of the run.
AddressMemory& address_memory() {
  static AddressMemory memory;
  return memory;
}

void run_search_with_ticket(std::int32_t page, const Text& keyword, std::shared_ptr<const SearchSettings> settings,
                            const std::shared_ptr<SearchTicket>& ticket) {
  // run_search tells every failure in the status line; this only keeps an
  // exception from the setting up (out of memory) from ending the program.
  // The window is the search's own from the start, so that even that
  // failure is told only while the search is the newest.
  MainResultWindow window(ticket->number);
  try {
    const auto fetch = [](const HttpTarget& target, const FetchRoute& route, const FetchWatch& watch) {
      return http_get(target, route, watch);
    };
    const SearchServices services{std::move(settings), fetch,           pump_thread_messages, window,
                                  page_text,           &address_memory(), &ticket->stale};
    run_search(page, keyword, services);
  } catch (...) {
    window.set_status(kOutOfMemoryStatus);
  }
  finished_workers.fetch_add(1);
}

DWORD WINAPI run_search_job(LPVOID parameter) {
  std::unique_ptr<SearchJob> job(static_cast<SearchJob*>(parameter));
  run_search_with_ticket(job->page, job->keyword, job->settings, job->ticket);
  return 0;
}

}  // namespace

void search_worker(std::int32_t page, const Text& keyword, std::shared_ptr<const SearchSettings> settings) {
  run_search_with_ticket(page, keyword, std::move(settings), search_tickets().take());
}

void start_search_thread(std::int32_t page, const Text& keyword, std::shared_ptr<const SearchSettings> settings) {
  // The ticket is taken here, on the commands' thread: from this moment the
  // searches before this one hand the window nothing more.
  auto job = std::make_unique<SearchJob>(SearchJob{page, keyword, std::move(settings), search_tickets().take()});
  HANDLE thread = CreateThread(nullptr, 0, run_search_job, job.get(), 0, nullptr);
  if (!thread) return;
  job.release();  // the thread owns it now
  CloseHandle(thread);
}

unsigned finished_search_worker_count() { return finished_workers.load(); }
