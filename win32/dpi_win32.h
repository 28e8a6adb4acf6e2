#pragma once
// Dots per inch: what a window's layout is scaled by. Places and sizes are
// written for 96 DPI and scaled to the window's DPI. The system's own calls
// for this came with Windows 10; on older systems, where they are missing,
// every window has the system's DPI and the answers are made from that.
#include <windows.h>

constexpr UINT kDesignDpi = 96;

// A length in pixels at 96 DPI, at `dpi`: MulDiv, which rounds halves away
// from zero, as the system scales its own metrics.
int scale_to_dpi(int length, UINT dpi);

// The DPI of the system (of the primary display when the program started).
UINT system_dpi();
// The DPI of the display that holds `window`.
UINT window_dpi(HWND window);
// GetSystemMetrics(index) as it is at `dpi`.
int system_metric_for_dpi(int index, UINT dpi);
// For a window being created (WM_NCCREATE): on Windows 10 before per-monitor
// awareness version 2, a per-monitor aware window scales its caption bar and
// borders only when asked to. Does nothing where there is nothing to ask.
void scale_non_client_area(HWND window);
