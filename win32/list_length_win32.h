#pragma once
// Telling a virtual (LVS_OWNERDATA) list view how many rows it has.
#include <windows.h>

// Sets the list's length to `rows`; 0 also drops the selection and the focus
// mark. Rows already in view are not drawn again; the scroll bars and any new
// rows that come into view are painted, a scroll bar that only changes its
// range at once, the rest with the list's next paint.
void set_list_length(HWND list, int rows);
