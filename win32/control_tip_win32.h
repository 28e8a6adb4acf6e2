#pragma once
// A tip over one control: a tooltip window that watches the control's mouse
// messages and shows its text while the mouse rests on the control. The
// window that owns the tip destroys it with itself.
#include <windows.h>

#include <commctrl.h>

#include <string>

// Makes the tip of `control`, a child of `window`, owned by `window`; its
// lines at most `max_width` pixels wide, breaking where its text does. With
// `on_request` its text is asked of `window` (TTN_GETDISPINFOW) each time it
// shows, else it is the one `set_control_tip_text` gives. Null when it cannot
// be made.
HWND create_control_tip(HWND window, HWND control, int max_width, bool on_request);
void set_control_tip_text(HWND tip, HWND control, const std::wstring& text);
// Lines at most `max_width` pixels wide (a display of another scale).
void set_control_tip_width(HWND tip, int max_width);
// The most a tip's text holds, in UTF-16 units without the terminator.
constexpr size_t kTipUnits = INFOTIPSIZE - 1;
