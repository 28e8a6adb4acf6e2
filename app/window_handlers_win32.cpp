#include "app/window_handlers_win32.h"

#include <commctrl.h>
#include <windowsx.h>

#include "app/app_messages_win32.h"
#include "app/startup_close_win32.h"
#include "app/window_events_win32.h"
#include "win32/dpi_win32.h"

namespace {

// Messages to a control that the event table binds are seen here first; the
// hook's data is the window's MainWindow.
LRESULT CALLBACK control_events_proc(HWND child, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                     DWORD_PTR main) {
  dispatch_event(EventVia::ControlMessage, GetDlgCtrlID(child), message, {wparam, *reinterpret_cast<MainWindow*>(main)});
  return DefSubclassProc(child, message, wparam, lparam);
}

void hook_control_events(MainWindow& main, HWND control) {
  SetWindowSubclass(control, control_events_proc, 1, reinterpret_cast<DWORD_PTR>(&main));
}

// The status line's tip breaks only the lines its text breaks, unless one is
// wider than the window.
int status_tip_width(UINT dpi) { return scale_to_dpi(kWindowWidth, dpi); }

}  // namespace

bool on_create(MainWindow& main, HWND window) {
  main.link->open(window);
  const UINT dpi = window_dpi(window);
  if (!main.controls.create(window, dpi)) return false;
  if (!main.status.attach(window, main.controls.handle(Control::StatusLabel), status_tip_width(dpi))) return false;
  main.results.attach(window, main.controls.handle(Control::ResultList), main.shared_settings(), dpi);
  for (int i = 0; i < static_cast<int>(Control::Count); ++i) {
    const Control control = static_cast<Control>(i);
    // The keyword box's hook comes with its suggestions, below.
    if (control == Control::KeywordBox) continue;
    if (has_control_message_events(control)) hook_control_events(main, main.controls.handle(control));
  }
  // Before any input reaches the box: posted messages come first.
  PostMessageW(window, WM_APP_ATTACH_SUGGESTIONS, 0, 0);
  return true;
}

// Then the box's hook of the event table, so that the table sees the box's
// keys before the suggestions do: Enter searches for the keyword the box
// shows (a chosen suggestion is put in the box as it is chosen), and is not
// lost where the suggestions take it to close their list.
void on_attach_suggestions(MainWindow& main) {
  HWND box = main.controls.handle(Control::KeywordBox);
  if (!box) return;
  main.keywords.attach_suggestions(box);
  hook_control_events(main, box);
}

void on_command(MainWindow& main, WPARAM wparam) {
  dispatch_event(EventVia::Command, LOWORD(wparam), HIWORD(wparam), {wparam, main});
}

void on_notify(MainWindow& main, WPARAM wparam, NMHDR& header) {
  if (main.results.on_notify(header)) return;
  dispatch_event(EventVia::Notify, static_cast<int>(header.idFrom), header.code, {wparam, main});
}

bool on_context_menu(MainWindow& main, WPARAM wparam, LPARAM lparam) {
  if (GET_X_LPARAM(lparam) != -1 || GET_Y_LPARAM(lparam) != -1) return false;
  const int source = GetDlgCtrlID(reinterpret_cast<HWND>(wparam));
  return dispatch_event(EventVia::MenuKey, source, WM_CONTEXTMENU, {wparam, main});
}

// The place and size the system suggests, and the controls, their fonts and
// the list's columns laid out anew for the new DPI. Rows and texts stay.
void on_dpi_changed(MainWindow& main, HWND window, WPARAM wparam, const RECT& suggested) {
  const UINT dpi = HIWORD(wparam);
  main.controls.lay_out(window, dpi);
  main.results.scale_columns(dpi);
  main.status.set_tip_width(status_tip_width(dpi));
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool on_ctl_color_static(MainWindow& main, HWND label, HDC dc, LRESULT& brush) {
  if (label != main.controls.handle(Control::StatusLabel)) return false;
  brush = status_line_colours(dc);
  return true;
}

bool on_activate(MainWindow& main, HWND window, WPARAM wparam) {
  if (LOWORD(wparam) == WA_INACTIVE) {
    main.focus.remember(window);
    return false;
  }
  return main.focus.restore(window);
}

void on_close(HWND window) {
  if (handle_close_request(window)) DestroyWindow(window);
}

void on_destroy(MainWindow& main) {
  main.link->close();
  main.keywords.detach_suggestions();
  PostQuitMessage(0);
}

void on_nc_destroy(MainWindow& main) {
  main.results.detach();
  main.controls.forget();
  main.status.detach();
  main.focus.forget();
}
