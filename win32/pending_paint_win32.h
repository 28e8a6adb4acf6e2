#pragma once
// What waits to be painted in a window.
#include <windows.h>

#include "win32/handles_win32.h"

// The part of the window's client area that waits to be painted; null when
// nothing does.
UniqueRegion pending_paint(HWND window);
