#pragma once
// The program's message loop, with the keys that work anywhere in the main
// window: Esc asks to close it (or closes the keyword box's suggestions
// alone while they show), Tab moves the focus among its controls.

#include <windows.h>

class MainWindow;

// The keys above in `window`, for a message the loop has taken and not yet
// dispatched: true when it has been handled and goes no further.
bool handle_window_key(MainWindow& window, const MSG& msg);

// Runs the message loop until `window` has closed; returns its exit code.
int run_message_loop(MainWindow& window);
