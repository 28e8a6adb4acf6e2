/*
 * Keeps process-wide state: the page-text slot, a FetchTurns that is never deleted, and an atomic
 * run counter.
 */
#include "app/program_state.h"

#include <atomic>

PageTextSlot page_text;

FetchTurns& fetch_turns() {
  static FetchTurns* turns = new FetchTurns();
  return *turns;
}

std::uint64_t next_fetch_run() {
  static std::atomic<std::uint64_t> runs{0};
  return ++runs;
}

void release_page_text() { page_text.release(); }
