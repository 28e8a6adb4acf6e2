#include "app/search_worker_win32.h"

#include <windows.h>

#include <atomic>
#include <memory>

#include "app/main_window_win32.h"
#include "search/page_layout.h"
#include "search/page_text.h"
#include "search/search_origin.h"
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
  std::shared_ptr<SearchTicket> ticket;
};

void run_search_with_ticket(std::int32_t page, const Text& keyword, const std::shared_ptr<SearchTicket>& ticket) {
  // run_search tells every failure in the status line; this only keeps an
  // exception from the setting up (out of memory) from ending the program.
  try {
    const std::unique_ptr<ResultWindow> window = result_window_for(ticket->number);
    const auto fetch = [](const Text& address, const FetchWatch& watch) { return http_get(address, watch); };
    const SearchServices services{search_origins(),      fetch,         pump_thread_messages, *window, page_text,
                                  note_answering_origin, page_layout(), &ticket->stale};
    run_search(page, keyword, services);
  } catch (...) {
    if (!ticket->stale.stopped()) result_window().set_status(kOutOfMemoryStatus);
  }
  finished_workers.fetch_add(1);
}

DWORD WINAPI run_search_job(LPVOID parameter) {
  std::unique_ptr<SearchJob> job(static_cast<SearchJob*>(parameter));
  run_search_with_ticket(job->page, job->keyword, job->ticket);
  return 0;
}

}  // namespace

void search_worker(std::int32_t page, const Text& keyword) {
  run_search_with_ticket(page, keyword, search_tickets().take());
}

void start_search_thread(std::int32_t page, const Text& keyword) {
  // The ticket is taken here, on the commands' thread: from this moment the
  // searches before this one hand the window nothing more.
  auto job = std::make_unique<SearchJob>(SearchJob{page, keyword, search_tickets().take()});
  HANDLE thread = CreateThread(nullptr, 0, run_search_job, job.get(), 0, nullptr);
  if (!thread) return;
  job.release();  // the thread owns it now
  CloseHandle(thread);
}

void override_search_host_for_testing(const Text& host) { set_search_origin(host.empty() ? Text() : "http://" + host); }

unsigned finished_search_worker_count() { return finished_workers.load(); }
