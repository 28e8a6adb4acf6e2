#pragma once
// Telling a virtual (LVS_OWNERDATA) list view how many rows it has.
#include <windows.h>

// Sets the list's length to `rows`; 0 also drops the selection and the focus
// mark. Rows already in view are not drawn again; any new rows that come into
// view are painted with the list's next paint. True when (under Wine, where
// drawing is slow) the list's scroll bars came and its frame waits for
// paint_list_frame, best called in steps of their own for the window's
// thread, after the rows are painted.
bool set_list_length(HWND list, int rows);
// Paints the list's frame now, in two parts: the vertical scroll bar first
// (true: the rest is still to paint), then the rest (false).
bool paint_list_frame(HWND list, bool first_part);
