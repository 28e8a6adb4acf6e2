#pragma once
// Where the focus goes back to. Windows' own dialogs give the focus back to
// the control that had it when the window is activated again (after a message
// box, or after the user switched to another program and back); the main
// window does the same.
#include <windows.h>

class FocusMemory {
public:
  // Gives the focus to `control`, which is also where the focus comes back
  // to when the window is activated again. Nothing happens for null.
  void focus(HWND control);
  // The window is being deactivated: keeps the control of `window` that has the focus.
  void remember(HWND window);
  // The window is being activated: gives the focus back to the control kept.
  // False when there is none (the system then places the focus).
  bool restore(HWND window) const;
  // The window is gone.
  void forget() { to_restore_ = nullptr; }

private:
  // The control that had the focus when the window was last deactivated.
  HWND to_restore_ = nullptr;
};
