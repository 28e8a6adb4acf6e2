#pragma once
// The handlers of the main window's own messages, in the order of the window
// procedure's cases (window_procedure_win32.cpp), each given the window's
// MainWindow. The controls' events go on to the event table
// (window_events_win32.h); the jobs' reports to search_reports_win32.h.
#include <windows.h>

#include "app/main_window_win32.h"

// WM_CREATE: the controls, laid out for the display the window is on, the
// status line's tip, the result list, and the hooks of the controls whose
// own messages the event table binds. False when a control cannot be created.
bool on_create(MainWindow& main, HWND window);
// WM_APP_ATTACH_SUGGESTIONS: the keyword box's suggestions, once the window has shown.
void on_attach_suggestions(MainWindow& main);
// WM_COMMAND: a button, an edit box's change or a menu item.
void on_command(MainWindow& main, WPARAM wparam);
// WM_NOTIFY: the result list's own requests for cell texts, else the event table's.
void on_notify(MainWindow& main, WPARAM wparam, NMHDR& header);
// WM_CONTEXTMENU: Shift+F10 or the menu key in a control; false for a press
// of the mouse's right button, which brings a point and is left as it was.
bool on_context_menu(MainWindow& main, WPARAM wparam, LPARAM lparam);
// WM_DPICHANGED: moved to a display of another scale.
void on_dpi_changed(MainWindow& main, HWND window, WPARAM wparam, const RECT& suggested);
// WM_CTLCOLORSTATIC: only the status line's colours are the window's own;
// false for another label.
bool on_ctl_color_static(MainWindow& main, HWND label, HDC dc, LRESULT& brush);
// WM_ACTIVATE: true when the focus has been given back (the system then places none).
bool on_activate(MainWindow& main, HWND window, WPARAM wparam);
// WM_CLOSE: asks, and destroys the window on yes.
void on_close(HWND window);
// WM_DESTROY: from now on nothing of a job reaches the window.
void on_destroy(MainWindow& main);
// WM_NCDESTROY: the window and its controls are gone.
void on_nc_destroy(MainWindow& main);
