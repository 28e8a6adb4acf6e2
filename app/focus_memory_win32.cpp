#include "app/focus_memory_win32.h"

#include "app/window_controls_win32.h"

namespace {

// The control that had the focus when the window was last deactivated.
HWND g_focus_to_restore = nullptr;

}  // namespace

void focus_control(Control control) {
  HWND handle = control_handle(control);
  if (!handle) return;
  g_focus_to_restore = handle;
  SetFocus(handle);
}

void remember_focus(HWND window) {
  HWND focus = GetFocus();
  if (focus && IsChild(window, focus)) g_focus_to_restore = focus;
}

bool restore_focus(HWND window) {
  HWND focus = g_focus_to_restore;
  if (!focus || !IsWindow(focus) || !IsChild(window, focus)) return false;
  SetFocus(focus);
  return true;
}

void forget_focus() { g_focus_to_restore = nullptr; }
