#pragma once
// What the window does with the reports of its searches' jobs, the private
// messages they send (app_messages_win32.h), on the window's thread. A job's
// rows and status are shown only while its search is the newest: a command
// on this thread makes the searches before it stale, so nothing of theirs
// shows after it; every search's records are collected.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "app/app_messages_win32.h"
#include "app/main_window_win32.h"

// WM_APP_ADD_HITS: 1 when the hits were taken over, kWindowOutOfMemory when
// memory ran out taking them.
LRESULT on_add_hits(MainWindow& window, std::uint64_t ticket, std::vector<ResultHit>& hits);
// WM_APP_PAGE_ARRIVING.
LRESULT on_page_arriving(MainWindow& window, std::uint64_t ticket, std::size_t bytes);
// WM_APP_PAGE_ENDED.
LRESULT on_page_ended(MainWindow& window, std::uint64_t ticket, const PageEnd& ended);
