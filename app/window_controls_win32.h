#pragma once
// The main window's controls (controls_win32.h lists them): their creation
// and layout at the window's DPI with fonts made for it, their handles and
// texts. The result list's rows: result_list_win32.h; the status line's
// texts: status_line_win32.h.
#include <windows.h>

#include <array>
#include <cstddef>

#include "app/controls_win32.h"
#include "text/text.h"
#include "win32/dpi_win32.h"
#include "win32/handles_win32.h"

class WindowControls {
public:
  // Creates every control of the table in `window`, in table order, laid out
  // and given fonts for `dpi`. False when one cannot be created.
  bool create(HWND window, UINT dpi);
  // Places, sizes and fonts anew for `dpi` (the window moved to a display of
  // another scale); texts and contents stay.
  void lay_out(HWND window, UINT dpi);
  // The DPI the controls are laid out for.
  UINT dpi() const { return fonts_.dpi; }
  // Forgets the controls once the window is gone: their handles read null.
  void forget() { handles_.fill(nullptr); }

  // Null before the controls exist and once the window is gone.
  HWND handle(Control control) const { return handles_[static_cast<std::size_t>(control)]; }
  Text text_of(Control control) const;
  // Nothing happens once the control is gone. (The status line's texts go
  // through StatusLineLabel, which shows them whole.)
  void set_text_of(Control control, const Text& text);

  // The fonts of the controls at the DPI they are laid out for. The default
  // GUI font is the stock object at the system's DPI, for which the system
  // made it, and a font of its face and scaled height at any other (`gui`
  // null there).
  struct Fonts {
    UINT dpi = kDesignDpi;
    UniqueFont px14;
    UniqueFont gui;
    HFONT font(ControlFont kind) const;
  };

private:
  std::array<HWND, static_cast<std::size_t>(Control::Count)> handles_{};
  Fonts fonts_;
};
