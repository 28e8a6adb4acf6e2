#pragma once
// The main window's created event and its close request.
#include <windows.h>

class MainWindow;

// Puts the first page number in place.
void handle_window_created(MainWindow& window);
// Asks "是否退出？" under the caption of `window`; the verdict: true closes
// the window, false keeps it open.
bool handle_close_request(HWND window);
