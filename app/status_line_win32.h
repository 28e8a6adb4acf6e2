#pragma once
// The status line 透明标签1: red text on whatever lies beneath it. It paints
// no background of its own. Its texts may be longer than its width (the
// failures of several sites): a tip shows the whole text, and each site's
// count and time on a line of its own, while the mouse rests on it.
#include <windows.h>

#include "search/results/search_status.h"
#include "text/text.h"

// Shows `line`'s text in the label, then repaints what lies beneath it, so
// the old text does not show through the new one; the tip takes its tip.
void show_status_line(HWND label, const StatusLine& line);
// The same for a text whose tip is itself.
void show_status_text(HWND label, const Text& text);
// The label's colours, as the window answers WM_CTLCOLORSTATIC for it: red
// text, a transparent background and no brush.
LRESULT status_line_colours(HDC dc);

// Makes the tip of `label` (a child of `window`, which owns the tip and
// destroys it with itself), showing the label's text; its lines are at most
// `max_width` pixels wide. False when it cannot be made.
bool create_status_tip(HWND window, HWND label, int max_width);
// The tip's lines at most `max_width` pixels wide (the window moved to a
// display of another scale).
void set_status_tip_width(int max_width);
// The tip, or null before it is made and once the window is gone.
HWND status_tip();
// Forgets the tip once the window, and the tip with it, is gone.
void forget_status_tip();
