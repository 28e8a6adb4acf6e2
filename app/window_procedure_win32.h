#pragma once
// The main window as a window: its class, its creation with every control and
// the created event, and the one window procedure, which finds the window's
// MainWindow from its handle and routes every message to a named handler
// (window_procedure_win32.cpp).
#include <windows.h>

#include "app/main_window_win32.h"

// Creates the window of `main` with every control and runs its created
// event. Returns null when the window cannot be created. `main` outlives the
// window: the window procedure reaches it as long as the window exists.
HWND create_main_window(HINSTANCE instance, MainWindow& main);
