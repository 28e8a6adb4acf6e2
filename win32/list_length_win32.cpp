#include "win32/list_length_win32.h"

#include <commctrl.h>

#include "win32/handles_win32.h"

namespace {

// What waits to be painted in a window's client area; null when nothing does.
UniqueRegion pending_paint(HWND window) {
  UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
  if (region && GetUpdateRgn(window, region.get(), FALSE) > NULLREGION) return region;
  return UniqueRegion();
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
  RECT row{};
  row.left = LVIR_BOUNDS;
  if (SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(&row))) {
    if (row.top > area.top) area.top = row.top;
  }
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
// over: 20 ms and more for a list that scrolls already, over a frame. Such a
// list only grows its vertical scroll bar's range: with drawing turned off the
// window manager's way (DefWindowProc's WM_SETREDRAW; the list's own would
// repaint every row when drawing comes back) the list only takes note, and the
// scroll bar is drawn once afterwards. A scroll bar that comes or goes changes
// the frame, which the list repaints with its next paint, not at once: that
// change is left to the list.
void set_list_length(HWND list, int rows) {
  if (!list) return;
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  const int rows_before = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const bool scrolls_already = (style & WS_VISIBLE) && (style & WS_VSCROLL) && rows >= rows_before;
  if (!scrolls_already) {
    change_length(list, rows);
    return;
  }
  // Turning drawing off may forget what waits to be painted; it is asked for again after.
  UniqueRegion list_pending = pending_paint(list);
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const bool header_pending = header && GetUpdateRect(header, nullptr, FALSE);

  DefWindowProcW(list, WM_SETREDRAW, FALSE, 0);
  change_length(list, rows);
  DefWindowProcW(list, WM_SETREDRAW, TRUE, 0);

  if ((style ^ GetWindowLongPtrW(list, GWL_STYLE)) & (WS_VSCROLL | WS_HSCROLL)) {
    // Not expected of a longer list; should its scroll bars change, all is drawn anew.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return;
  }
  redraw_scroll_bar(list, SB_VERT);
  if (list_pending) InvalidateRgn(list, list_pending.get(), TRUE);
  if (header_pending) InvalidateRect(header, nullptr, TRUE);
  // New rows in view, when the list shows its end.
  if (rows > rows_before) {
    const RECT fresh = rows_in_view_from(list, rows_before);
    if (fresh.top < fresh.bottom) InvalidateRect(list, &fresh, TRUE);
  }
}
