#include "app/status_line_win32.h"

#include <new>

#include "win32/control_tip_win32.h"
#include "win32/wide_text_win32.h"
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

bool StatusLineLabel::attach(HWND window, HWND label, int max_tip_width) {
  label_ = label;
  tip_ = create_control_tip(window, label, max_tip_width, false);
  if (!tip_) return false;
  set_tip_text(window_text(label));
  return true;
}

void StatusLineLabel::set_tip_width(int max_width) { set_control_tip_width(tip_, max_width); }

void StatusLineLabel::detach() {
  label_ = nullptr;
  tip_ = nullptr;  // gone with the window
}

void StatusLineLabel::show(const StatusLine& line) {
  if (!label_) return;
  set_window_text(label_, line.text);
  set_tip_text(line.tip);
  repaint_under(label_);
}

void StatusLineLabel::show_text(const Text& text) { show(StatusLine{text, text}); }

void StatusLineLabel::show_out_of_memory() noexcept {
  try {
    show_text(kOutOfMemoryStatus);
  } catch (const std::bad_alloc&) {
  }
}

// A site's name comes from the settings file and may be of any length: the
// tip holds what a tip's text may.
void StatusLineLabel::set_tip_text(const Text& tip) {
  set_control_tip_text(tip_, label_, to_wide_start(tip, kTipUnits));
}

LRESULT status_line_colours(HDC dc) {
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}
