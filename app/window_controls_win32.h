#pragma once
// The main window's controls (controls_win32.h lists them): their creation
// and layout at the window's DPI with fonts made for it, and reading and
// writing their texts.
// The result list's rows: result_list_win32.h; the window: main_window_win32.h.
#include <windows.h>

#include "app/controls_win32.h"
#include "text/text.h"

// Creates every control of the table in `window`, in table order, laid out
// and given fonts for `dpi`. False when one cannot be created.
bool create_window_controls(HWND window, UINT dpi);
// Places, sizes and fonts anew for `dpi` (the window moved to a display of
// another scale); texts and contents stay.
void lay_out_window_controls(HWND window, UINT dpi);
// The DPI the controls are laid out for.
UINT window_controls_dpi();
// Forgets the controls once the window is gone: their handles read null.
void forget_window_controls();

// Null before the controls exist and once the window is gone.
HWND control_handle(Control control);
Text control_text(Control control);
// Nothing happens once the control is gone. A new status text is shown whole
// (status_line_win32.h).
void set_control_text(Control control, const Text& text);
