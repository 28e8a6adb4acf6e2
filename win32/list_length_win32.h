#pragma once
// Telling a virtual (LVS_OWNERDATA) list view how many rows it has.
#include <windows.h>

// Sets the list's length to `rows`; 0 also drops the selection and the focus
// mark. Rows already in view are not drawn again; any new rows that come into
// view are painted with the list's next paint. True when the list's scroll
// bars came or went and its frame waits for paint_list_frame, best called a
// step later: painting the frame is a step of its own for the window's thread.
bool set_list_length(HWND list, int rows);
// Has the list's frame (border and scroll bars) painted with its next paint.
void paint_list_frame(HWND list);
