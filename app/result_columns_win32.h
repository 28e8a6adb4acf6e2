#pragma once
// The result list's columns as the window shows them (search/page/result_columns.h
// lists them): their titles, widths at the window's DPI, alignment and order.
#include <windows.h>

// Which sites the window's searches ask: with several, the list shows the
// site column after 热度, and the title column is narrower by as much.
enum class ListSites { One, Several };

// The list's styles, colours and columns, for `sites` and `dpi`.
void set_up_columns(HWND list, ListSites sites, UINT dpi);
// The columns' widths for `dpi` (the window moved to a display of another scale).
void scale_columns(HWND list, ListSites sites, UINT dpi);
