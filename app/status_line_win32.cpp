#include "app/status_line_win32.h"

#include "win32/control_tip_win32.h"
#include "win32/wide_text_win32.h"
#include "win32/window_text_win32.h"

namespace {

HWND g_tip = nullptr;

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

// A site's name comes from the settings file and may be of any length: the
// tip holds what a tip's text may.
void set_tip_text(HWND label, const Text& tip) { set_control_tip_text(g_tip, label, to_wide_start(tip, kTipUnits)); }

}  // namespace

void show_status_line(HWND label, const StatusLine& line) {
  set_window_text(label, line.text);
  set_tip_text(label, line.tip);
  repaint_under(label);
}

void show_status_text(HWND label, const Text& text) { show_status_line(label, StatusLine{text, text}); }

LRESULT status_line_colours(HDC dc) {
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

bool create_status_tip(HWND window, HWND label, int max_width) {
  g_tip = create_control_tip(window, label, max_width, false);
  if (!g_tip) return false;
  set_tip_text(label, window_text(label));
  return true;
}

void set_status_tip_width(int max_width) { set_control_tip_width(g_tip, max_width); }

HWND status_tip() { return g_tip; }

void forget_status_tip() { g_tip = nullptr; }
