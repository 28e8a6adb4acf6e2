#include "app/status_line_win32.h"

#include "win32/window_text_win32.h"

namespace {

void repaint_under(HWND child) {
  RECT area;
  GetWindowRect(child, &area);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&area), 2);
  RedrawWindow(GetParent(child), &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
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
