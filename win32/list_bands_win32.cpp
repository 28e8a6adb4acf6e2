/*
 * Paints a list view a band of rows at a time. paint_rows_in_bands subclasses the list and keeps
 * the band's row count as the subclass data. On each paint, band_painting_proc marks whatever is
 * still waiting below the first band as drawn, lets the list paint, and then marks that part to be
 * drawn again, so the rest comes in later paints. draw_client_unseen has a window draw once into a
 * bitmap that is thrown away.
 */
#include "win32/list_bands_win32.h"

#include <commctrl.h>

#include "win32/handles_win32.h"
#include "win32/list_cells_win32.h"
#include "win32/pending_paint_win32.h"

namespace {

int row_height(HWND list) {
  RECT row;
  const int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
  return row_bounds(list, top, row) ? row.bottom - row.top : 0;
}

// Leaves what waits to be painted below the band out of this paint and asks
// for it again after: each paint draws at least its band, so the rest is
// drawn within a paint per band.
LRESULT CALLBACK band_painting_proc(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR rows) {
  // The subclass is removed as the window is destroyed.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(list, band_painting_proc, 0);
  // A WM_PAINT that carries a device context in wparam is passed on whole.
  if (message != WM_PAINT || wparam != 0) return DefSubclassProc(list, message, wparam, lparam);
  RECT due{};
  const int height = row_height(list);
  // With rows 10 and rows 20 pixels high, the band is 200 pixels; an update area 150 pixels tall
  // is painted whole.
  if (height <= 0 || !GetUpdateRect(list, &due, FALSE) || due.bottom - due.top <= height * static_cast<int>(rows)) {
    return DefSubclassProc(list, message, wparam, lparam);
  }
  UniqueRegion rest(CreateRectRgn(due.left, due.top + height * static_cast<int>(rows), due.right, due.bottom));
  const UniqueRegion pending = pending_paint(list);
  // Only the part of the rest that truly waits to be painted is held back; when nothing waits, the
  // paint goes on as usual.
  if (!rest || !pending || CombineRgn(rest.get(), rest.get(), pending.get(), RGN_AND) <= NULLREGION) {
    return DefSubclassProc(list, message, wparam, lparam);
  }
  ValidateRgn(list, rest.get());
  const LRESULT result = DefSubclassProc(list, message, wparam, lparam);
  InvalidateRgn(list, rest.get(), TRUE);
  return result;
}

}  // namespace

void paint_rows_in_bands(HWND list, int rows) {
  if (list && rows > 0) SetWindowSubclass(list, band_painting_proc, 0, static_cast<DWORD_PTR>(rows));
}

void draw_client_unseen(HWND window) {
  RECT area{};
  if (!window || !GetClientRect(window, &area) || area.right <= 0 || area.bottom <= 0) return;
  // The bitmap matches the screen and is as large as the client area.
  const UniqueWindowDc screen(nullptr);
  const UniqueMemoryDc dc(CreateCompatibleDC(screen.get()));
  const UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), area.right, area.bottom));
  if (!dc || !bitmap) return;
  const SelectedObject drawn_into(dc.get(), bitmap.get());
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT | PRF_ERASEBKGND);
}
