#include "win32/control_tip_win32.h"

namespace {

// The control as the tip's one tool: the tip watches the control's own mouse
// messages, and asks `window` for a text given on request.
TOOLINFOW control_tool(HWND control, wchar_t* text) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  return tool;
}

}  // namespace

HWND create_control_tip(HWND window, HWND control, int max_width, bool on_request) {
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (!tip) return nullptr;
  wchar_t none[] = L"";
  TOOLINFOW tool = control_tool(control, on_request ? LPSTR_TEXTCALLBACKW : none);
  if (!SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
    DestroyWindow(tip);
    return nullptr;
  }
  set_control_tip_width(tip, max_width);
  return tip;
}

void set_control_tip_text(HWND tip, HWND control, const std::wstring& text) {
  if (!tip) return;
  std::wstring copy = text;
  TOOLINFOW tool = control_tool(control, copy.data());
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// A maximum width makes the tip break its lines where the text does.
void set_control_tip_width(HWND tip, int max_width) {
  if (tip) SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, max_width);
}
