#include "app/window_controls_win32.h"

#include <commctrl.h>

#include <cwchar>
#include <utility>

#include "win32/wide_text_win32.h"
#include "win32/window_text_win32.h"

namespace {

struct ControlSpec {
  const char* design_name;  // the control's name in the window design
  const wchar_t* window_class;
  DWORD style;
  DWORD ex_style;
  int x, y, width, height;
  const char* text;
  ControlFont font;
};

const std::array<ControlSpec, static_cast<std::size_t>(Control::Count)> kControls = {{
#define QUENLIT_CONTROL_ROW(control, design_name, window_class, style, ex_style, x, y, width, height, text, font) \
  {design_name, window_class, style, ex_style, x, y, width, height, text, ControlFont::font},
    QUENLIT_CONTROLS(QUENLIT_CONTROL_ROW)
#undef QUENLIT_CONTROL_ROW
}};

UniqueFont make_px14_font(UINT dpi) {
  LOGFONTW font{};
  font.lfHeight = -scale_to_dpi(14, dpi);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH;
  // Empty face name: the system picks its default face.
  return UniqueFont(CreateFontIndirectW(&font));
}

// Null where the stock object serves: at the system's DPI.
UniqueFont make_gui_font(UINT dpi) {
  const UINT made_for = system_dpi();
  if (dpi == made_for) return UniqueFont();
  LOGFONTW font{};
  if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font)) return UniqueFont();
  font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(made_for));
  font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(dpi), static_cast<int>(made_for));
  return UniqueFont(CreateFontIndirectW(&font));
}

WindowControls::Fonts make_fonts(UINT dpi) {
  WindowControls::Fonts fonts;
  fonts.dpi = dpi;
  fonts.px14 = make_px14_font(dpi);
  fonts.gui = make_gui_font(dpi);
  return fonts;
}

bool is_single_line_edit(const ControlSpec& spec) {
  return std::wcscmp(spec.window_class, WC_EDITW) == 0 && !(spec.style & ES_MULTILINE);
}

// A single-line box is at least a line of its font plus both edges high.
int single_line_height(HWND parent, HFONT font, int wanted, UINT dpi) {
  TEXTMETRICW metrics{};
  {
    UniqueWindowDc dc(parent);
    SelectedObject selected(dc.get(), font);
    GetTextMetricsW(dc.get(), &metrics);
  }
  const int needed = metrics.tmHeight + 2 * system_metric_for_dpi(SM_CYEDGE, dpi);
  return wanted < needed ? needed : wanted;
}

// The control's place and size in `parent` at the fonts' DPI.
RECT control_rect(HWND parent, const ControlSpec& spec, const WindowControls::Fonts& fonts) {
  const int x = scale_to_dpi(spec.x, fonts.dpi);
  const int y = scale_to_dpi(spec.y, fonts.dpi);
  const int width = scale_to_dpi(spec.width, fonts.dpi);
  int height = scale_to_dpi(spec.height, fonts.dpi);
  if (is_single_line_edit(spec)) height = single_line_height(parent, fonts.font(spec.font), height, fonts.dpi);
  return RECT{x, y, x + width, y + height};
}

}  // namespace

HFONT WindowControls::Fonts::font(ControlFont kind) const {
  if (kind == ControlFont::Px14) return px14.get();
  return gui ? gui.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

bool WindowControls::create(HWND window, UINT dpi) {
  fonts_ = make_fonts(dpi);
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    const ControlSpec& spec = kControls[i];
    HFONT font = fonts_.font(spec.font);
    const RECT place = control_rect(window, spec, fonts_);
    HWND child = CreateWindowExW(spec.ex_style, spec.window_class, to_wide(spec.text).c_str(), spec.style,
                                 place.left, place.top, place.right - place.left, place.bottom - place.top, window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)),
                                 GetModuleHandleW(nullptr), nullptr);
    if (!child) return false;
    handles_[i] = child;
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (std::wcscmp(spec.window_class, WC_EDITW) == 0) {
      SendMessageW(child, EM_LIMITTEXT, 0, 0);
      SendMessageW(child, EM_SETSEL, 0, 0);
    }
  }
  return true;
}

void WindowControls::lay_out(HWND window, UINT dpi) {
  // The controls take the new fonts before the old ones are deleted.
  Fonts fonts = make_fonts(dpi);
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    HWND child = handles_[i];
    if (!child) continue;
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.font(kControls[i].font)), FALSE);
    const RECT place = control_rect(window, kControls[i], fonts);
    SetWindowPos(child, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  fonts_ = std::move(fonts);
  // Every control draws anew in its new font.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

Text WindowControls::text_of(Control control) const { return window_text(handle(control)); }

void WindowControls::set_text_of(Control control, const Text& text) {
  if (HWND child = handle(control)) set_window_text(child, text);
}
