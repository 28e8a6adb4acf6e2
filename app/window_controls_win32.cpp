#include "app/window_controls_win32.h"

#include <commctrl.h>

#include <array>
#include <cwchar>

#include "app/status_line_win32.h"
#include "win32/handles_win32.h"
#include "win32/wide_text_win32.h"
#include "win32/window_text_win32.h"

namespace {

enum class FontKind { Gui, Px14 };

struct ControlSpec {
  const char* design_name;  // the control's name in the window design
  const wchar_t* window_class;
  DWORD style;
  DWORD ex_style;
  int x, y, width, height;
  const char* text;
  FontKind font;
};

constexpr DWORD kEditStyle = WS_CHILD | WS_TABSTOP | ES_LEFT;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;

// Creation order, places, sizes and texts of the controls (see Control).
const std::array<ControlSpec, static_cast<size_t>(Control::Count)> kControls = {{
    {"透明标签1", WC_STATICW, WS_CHILD | WS_VISIBLE | SS_CENTER, WS_EX_TRANSPARENT,
     218, 297, 182, 16, "多次点击下一页可批量搜索", FontKind::Gui},
    {"标签3", WC_STATICW, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 0,
     70, 297, 17, 15, "页", FontKind::Gui},
    {"标签2", WC_STATICW, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 0,
     5, 297, 19, 15, " 第", FontKind::Gui},
    {"下一页", WC_BUTTONW, kButtonStyle, 0, 540, 293, 72, 20, "下一页", FontKind::Gui},
    {"上一页", WC_BUTTONW, kButtonStyle, 0, 459, 293, 72, 20, "上一页", FontKind::Gui},
    {"编辑框1", WC_EDITW, kEditStyle | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
     30, 294, 34, 18, "", FontKind::Gui},
    {"按钮_搜索", WC_BUTTONW, kButtonStyle, 0, 486, 6, 130, 27, "搜索", FontKind::Px14},
    {"编辑框_搜索内容", WC_EDITW, kEditStyle | WS_VISIBLE | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
     8, 5, 464, 27, "", FontKind::Gui},
    // A virtual list: its rows live in the window's ResultList. Clipping its
    // header out spares the header a repaint whenever rows are drawn anew.
    {"超级列表框1", WC_LISTVIEWW,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA,
     WS_EX_CLIENTEDGE, 0, 37, 632, 251, "", FontKind::Px14},
}};

std::array<HWND, static_cast<size_t>(Control::Count)> g_controls{};
UniqueFont g_px14_font;

HFONT gui_font() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

UniqueFont make_px14_font() {
  LOGFONTW font{};
  font.lfHeight = -14;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH;
  // Empty face name: the system picks its default face.
  return UniqueFont(CreateFontIndirectW(&font));
}

// A single-line box is at least a line of its font plus both edges high.
int single_line_height(HWND parent, HFONT font, int wanted) {
  TEXTMETRICW metrics{};
  {
    UniqueWindowDc dc(parent);
    SelectedObject selected(dc.get(), font);
    GetTextMetricsW(dc.get(), &metrics);
  }
  const int needed = metrics.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE);
  return wanted < needed ? needed : wanted;
}

}  // namespace

bool create_window_controls(HWND window) {
  g_px14_font = make_px14_font();
  for (size_t i = 0; i < kControls.size(); ++i) {
    const ControlSpec& spec = kControls[i];
    HFONT font = spec.font == FontKind::Px14 ? g_px14_font.get() : gui_font();
    int height = spec.height;
    const bool is_edit = std::wcscmp(spec.window_class, WC_EDITW) == 0;
    if (is_edit && !(spec.style & ES_MULTILINE)) height = single_line_height(window, font, height);
    HWND child = CreateWindowExW(spec.ex_style, spec.window_class, to_wide(spec.text).c_str(), spec.style,
                                 spec.x, spec.y, spec.width, height, window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)),
                                 GetModuleHandleW(nullptr), nullptr);
    if (!child) return false;
    g_controls[i] = child;
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (is_edit) {
      SendMessageW(child, EM_LIMITTEXT, 0, 0);
      SendMessageW(child, EM_SETSEL, 0, 0);
    }
  }
  return true;
}

void forget_window_controls() { g_controls.fill(nullptr); }

HWND control_handle(Control control) { return g_controls[static_cast<size_t>(control)]; }

Text control_text(Control control) { return window_text(control_handle(control)); }

void set_control_text(Control control, const Text& text) {
  HWND handle = control_handle(control);
  if (!handle) return;
  if (control == Control::StatusLabel) {
    show_status_text(handle, text);
  } else {
    set_window_text(handle, text);
  }
}
