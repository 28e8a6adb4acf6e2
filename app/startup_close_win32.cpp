// The main window's created event and its close request.
#include <cstdio>

#include "app/main_window_win32.h"
#include "app/startup_close_win32.h"
#include "win32/message_box_win32.h"
#include "win32/window_text_win32.h"

void handle_window_created(MainWindow& window) {
  window.searches.set_page_counter(1);
  char number[16];
  std::snprintf(number, sizeof number, "%d", window.searches.page_counter());
  window.controls.set_text_of(Control::PageBox, number);
}

bool handle_close_request(HWND window) {
  const Text caption = window_text(window);
  return message_box("是否退出？", caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
