#include "app/status_line_win32.h"

#include "win32/window_text_win32.h"

namespace {

// The label is transparent: the parent's background under it is painted
// first, then the label. Only those two are painted now; other windows
// waiting for a paint (the result list) keep their turn.
void repaint_under(HWND child) {
  const HWND parent = GetParent(child);
  RECT area;
  GetWindowRect(child, &area);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&area), 2);
  RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
  UpdateWindow(child);
}

}  // namespace

void show_status_text(HWND label, const Text& text) {
  set_window_text(label, text);
  repaint_under(label);
}

LRESULT status_line_colours(HDC dc) {
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}
