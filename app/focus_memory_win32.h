#pragma once
// Where the focus goes back to. Windows' own dialogs give the focus back to
// the control that had it when the window is activated again (after a message
// box, or after the user switched to another program and back); the main
// window does the same.
#include <windows.h>

#include "app/controls_win32.h"

// Gives the focus to the control; it is also where the focus comes back to
// when the window is activated again.
void focus_control(Control control);
// The window is being deactivated: keeps the control of `window` that has the focus.
void remember_focus(HWND window);
// The window is being activated: gives the focus back to the control kept.
// False when there is none (the system then places the focus).
bool restore_focus(HWND window);
// The window is gone.
void forget_focus();
