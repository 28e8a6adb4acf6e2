#include "app/message_loop_win32.h"

#include <windows.h>

#include "app/main_window_win32.h"

// Esc anywhere in the window asks to close it, unless the keyword box's
// suggestions show, which it closes alone; Tab moves the focus among the
// controls. Returns true when the message has been handled.
bool handle_window_key(MainWindow& main, const MSG& msg) {
  HWND window = main.handle();
  if (!window || msg.message != WM_KEYDOWN) return false;
  if (msg.hwnd != window && !IsChild(window, msg.hwnd)) return false;
  if (msg.wParam == VK_ESCAPE) {
    if (main.keywords.suggestions_shown()) return false;
    PostMessageW(window, WM_CLOSE, 0, 0);
    return true;
  }
  if (msg.wParam == VK_TAB && !(GetKeyState(VK_CONTROL) < 0)) {
    HWND next = GetNextDlgTabItem(window, GetFocus(), GetKeyState(VK_SHIFT) < 0);
    if (next) SetFocus(next);
    return true;
  }
  return false;
}

int run_message_loop(MainWindow& window) {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (handle_window_key(window, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
