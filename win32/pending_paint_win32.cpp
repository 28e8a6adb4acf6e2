/*
 * Copies a window's pending update region, or gives null when none.
 */
#include "win32/pending_paint_win32.h"

UniqueRegion pending_paint(HWND window) {
  UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
  if (region && GetUpdateRgn(window, region.get(), FALSE) > NULLREGION) return region;
  return UniqueRegion();
}
