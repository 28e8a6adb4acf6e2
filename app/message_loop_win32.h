#pragma once
// The program's message loop, with the keys that work anywhere in the main
// window: Esc asks to close it, Tab moves the focus among its controls.

// Runs the message loop until the main window has closed; returns its exit code.
int run_message_loop();
