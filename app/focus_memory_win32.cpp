/*
 * Keeps one control to refocus when the window is activated again; restore first checks that the
 * control is still a live child of the window.
 */
#include "app/focus_memory_win32.h"

void FocusMemory::focus(HWND control) {
  if (!control) return;
  to_restore_ = control;
  SetFocus(control);
}

void FocusMemory::remember(HWND window) {
  HWND focus = GetFocus();
  if (focus && IsChild(window, focus)) to_restore_ = focus;
}

bool FocusMemory::restore(HWND window) const {
  HWND focus = to_restore_;
  if (!focus || !IsWindow(focus) || !IsChild(window, focus)) return false;
  SetFocus(focus);
  return true;
}
