/*
 * Sends a message to the window only while its link holds a handle, answering 0 once it has
 * closed.
 */
#include "app/window_link_win32.h"

LRESULT WindowLink::send(UINT message, WPARAM wparam, LPARAM lparam) const {
  HWND window = window_.load();
  if (!window) return 0;
  return SendMessageW(window, message, wparam, lparam);
}
