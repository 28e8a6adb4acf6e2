#pragma once
// The status line 透明标签1: red text on whatever lies beneath it. It paints
// no background of its own.
#include <windows.h>

#include "text/text.h"

// Shows `text` in the label, then repaints what lies beneath it, so the old
// text does not show through the new one.
void show_status_text(HWND label, const Text& text);
// The label's colours, as the window answers WM_CTLCOLORSTATIC for it: red
// text, a transparent background and no brush.
LRESULT status_line_colours(HDC dc);
