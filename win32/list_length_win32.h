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
// Paints a part of the list's frame now: the vertical scroll bar first, then
// the rest (borders, the other scroll bar and the corner between them).
enum class ListFramePart { VerticalScrollBar, Rest };
void paint_list_frame(HWND list, ListFramePart part);
