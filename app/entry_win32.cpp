// The program's entry: open the main window, run its message loop, and let
// workers still running end with the process.
#include <windows.h>

#include "app/keyword_box_win32.h"
#include "app/main_window_win32.h"
#include "app/message_loop_win32.h"
#include "app/program_state.h"
#include "app/site_settings_win32.h"
#include "app/window_procedure_win32.h"
#include "win32/message_box_win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  const auto settings = load_site_settings();
  // The window's state, for as long as the program runs.
  MainWindow window(settings);
  window.keywords.load(*settings, keyword_history_path());
  if (!create_main_window(instance, window)) {
    message_box("主窗口无法创建，程序将退出。", "错误", MB_OK | MB_ICONERROR);
    return 1;
  }
  ShowWindow(window.handle(), show);
  UpdateWindow(window.handle());
  const int code = run_message_loop(window);
  release_page_text();
  // Workers may still be fetching and will touch what they share with the
  // window (held by shared ownership) and the process's state when they
  // finish. ExitProcess ends them first and runs no destructors, so none of
  // them ever sees a destroyed global; returning from here (exit()) would
  // destroy the globals while they still run.
  ExitProcess(static_cast<UINT>(code));
}
