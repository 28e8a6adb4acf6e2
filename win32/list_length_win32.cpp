#include "win32/list_length_win32.h"

#include <commctrl.h>

#include "win32/handles_win32.h"
#include "win32/list_cells_win32.h"
#include "win32/pending_paint_win32.h"
#include "win32/wine_win32.h"

namespace {

// The window's frame (borders and scroll bars) but for its vertical scroll
// bar, in client coordinates.
UniqueRegion frame_but_vertical_bar(HWND window) {
  RECT outer, inner;
  GetWindowRect(window, &outer);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&outer), 2);
  GetClientRect(window, &inner);
  UniqueRegion frame(CreateRectRgnIndirect(&outer));
  UniqueRegion client(CreateRectRgnIndirect(&inner));
  if (!frame || !client) return UniqueRegion();
  CombineRgn(frame.get(), frame.get(), client.get(), RGN_DIFF);
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  if (GetScrollBarInfo(window, OBJID_VSCROLL, &bar) && !(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE)) {
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&bar.rcScrollBar), 2);
    UniqueRegion vertical(CreateRectRgnIndirect(&bar.rcScrollBar));
    if (vertical) CombineRgn(frame.get(), frame.get(), vertical.get(), RGN_DIFF);
  }
  return frame;
}

// Draws one of the window's scroll bars as it stands. A scroll bar is drawn
// when its settings change: its range grows by one unseen and comes back.
// (Painting the list's frame would draw both scroll bars and the border, at
// twice the cost under Wine.)
void redraw_scroll_bar(HWND window, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE;
  if (!GetScrollInfo(window, bar, &info)) return;
  ++info.nMax;
  SetScrollInfo(window, bar, &info, FALSE);
  --info.nMax;
  SetScrollInfo(window, bar, &info, TRUE);
}

// The rows from `first` on that are in view, in client coordinates.
RECT rows_in_view_from(HWND list, int first) {
  RECT area{};
  GetClientRect(list, &area);
  RECT row;
  if (row_bounds(list, first, row) && row.top > area.top) area.top = row.top;
  return area;
}

void change_length(HWND list, int rows) {
  if (rows == 0) {
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  } else {
    SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  }
}

}  // namespace

// A list view draws its scroll bars at once whenever its length changes, and
// under Wine (whose themed scroll bar costs some 4 ms to draw) several times
// over: 20 ms and more a change, over a frame. Windows draws them in well
// under a millisecond, and there the list is left to do it its own way: what
// follows leans on how Wine's list behaves with drawing off, and is tested
// there only. Under Wine a list that grows takes its new
// length with drawing turned off the window manager's way (DefWindowProc's
// WM_SETREDRAW; the list's own would repaint every row when drawing comes
// back), and what changed on screen is painted after, in steps of a few
// milliseconds each: the scroll bar of a list that scrolls already at once,
// new rows in view with the list's next paint, and the frame of a list whose
// scroll bars have just come when the caller asks (paint_list_frame). A list
// that shrinks (emptied for a new search) is left to repaint itself whole.
bool set_list_length(HWND list, int rows) {
  if (!list) return false;
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  const int rows_before = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  if (!running_under_wine() || !(style & WS_VISIBLE) || rows < rows_before) {
    change_length(list, rows);
    return false;
  }
  // Turning drawing off may forget what waits to be painted; it is asked for again after.
  UniqueRegion list_pending = pending_paint(list);
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const bool header_pending = header && GetUpdateRect(header, nullptr, FALSE);

  DefWindowProcW(list, WM_SETREDRAW, FALSE, 0);
  change_length(list, rows);
  DefWindowProcW(list, WM_SETREDRAW, TRUE, 0);

  // Scroll bars that come only narrow the client area and the header: what
  // is drawn there stays, and the bars cover what was drawn beside them.
  const bool bars_changed = ((style ^ GetWindowLongPtrW(list, GWL_STYLE)) & (WS_VSCROLL | WS_HSCROLL)) != 0;
  if (bars_changed) {
    // The frame waits for paint_list_frame; the rows in view are not drawn again.
    RedrawWindow(list, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
  } else if (style & WS_VSCROLL) {
    redraw_scroll_bar(list, SB_VERT);
  }
  if (list_pending) InvalidateRgn(list, list_pending.get(), TRUE);
  if (header_pending) InvalidateRect(header, nullptr, TRUE);
  // New rows in view: the first rows of a list, or more at the end of one
  // that shows its end.
  if (rows > rows_before) {
    const RECT fresh = rows_in_view_from(list, rows_before);
    if (fresh.top < fresh.bottom) InvalidateRect(list, &fresh, TRUE);
  }
  return bars_changed;
}

// The frame is drawn at once, in two parts: under Wine the whole frame takes
// some 15 ms to draw, and invalidated it would be drawn with whatever rows
// wait to be painted, in one longer step still.
void paint_list_frame(HWND list, ListFramePart part) {
  if (!list) return;
  if (part == ListFramePart::VerticalScrollBar) {
    if (GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) redraw_scroll_bar(list, SB_VERT);
    return;
  }
  UniqueRegion rest = frame_but_vertical_bar(list);
  if (rest) RedrawWindow(list, nullptr, rest.get(), RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_NOCHILDREN);
}
