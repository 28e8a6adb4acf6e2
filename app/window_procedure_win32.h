#pragma once
// The main window as a window: its class, its creation with every control and
// the created event, and the one window procedure, which routes every message
// of the window to a named handler (window_procedure_win32.cpp). The
// controls' own events go on through the event table (window_events_win32.h).
#include <windows.h>

#include <memory>

#include "search/settings/site.h"

// Creates the main window with every control and runs its created event; its
// searches carry `settings`. Returns null when the window cannot be created.
HWND create_main_window(HINSTANCE instance, std::shared_ptr<const SearchSettings> settings);
