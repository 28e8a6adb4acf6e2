#pragma once
// The program's message loop, with the keys that work anywhere in the main
// window: Esc asks to close it (or closes the keyword box's suggestions
// alone while they show), Tab moves the focus among its controls.

#include <windows.h>

// The keys above, for a message the loop has taken and not yet dispatched:
// true when it has been handled and goes no further.
bool handle_window_key(const MSG& msg);

// Runs the message loop until the main window has closed; returns its exit code.
int run_message_loop();
