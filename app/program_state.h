#pragma once
// The process's state: what outlives any main window, because the jobs of
// its searches may still run when the window has gone (closing never waits
// for them) and end only with the process. Everything else a window keeps is
// its MainWindow's (main_window_win32.h).
#include <cstdint>

#include "search/page/page_text.h"
#include "search/run/fetch_turns.h"

// The decoded text of the result page fetched last, published by every job
// of every search (search/page/page_text.h).
extern PageTextSlot page_text;

// Whose turn it is to fetch: how many pages of a site and sites of a search
// run at once counts across every search of the process. Never destroyed:
// jobs may still run when the program ends, and end with it.
FetchTurns& fetch_turns();

// A new number for one page command's run, by which fetch_turns tells the
// runs apart; never the same twice in the process. Any thread.
std::uint64_t next_fetch_run();

// Drops the program's hold on the page text; runs once the message loop has
// ended, just before the process exits.
void release_page_text();
