#include "app/status_line_win32.h"

#include <commctrl.h>

#include <string>

#include "search/search_status.h"
#include "win32/wide_text_win32.h"
#include "win32/window_text_win32.h"

namespace {

HWND g_tip = nullptr;

// The label is transparent: the parent's background under it is painted
// first, then the label. Only those two are painted now; other windows
// waiting for a paint (the result list) keep their turn.
void repaint_under(HWND child) {
  const HWND parent = GetParent(child);
  RECT area;
  GetWindowRect(child, &area);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&area), 2);
  RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
  UpdateWindow(child);
}

// The label as the tip's one tool: the tip watches the label's own mouse
// messages (the label has SS_NOTIFY, so they reach it).
TOOLINFOW label_tool(HWND label, wchar_t* text) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(label);
  tool.uId = reinterpret_cast<UINT_PTR>(label);
  tool.lpszText = text;
  return tool;
}

void set_tip_text(HWND label, const Text& status) {
  if (!g_tip) return;
  // A site's name comes from the settings file and may be of any length: the
  // tip holds what a tip's text may be (INFOTIPSIZE, the terminator included).
  std::wstring text = to_wide_start(status_tip_text(status), INFOTIPSIZE - 1);
  TOOLINFOW tool = label_tool(label, text.data());
  SendMessageW(g_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

void show_status_text(HWND label, const Text& text) {
  set_window_text(label, text);
  set_tip_text(label, text);
  repaint_under(label);
}

LRESULT status_line_colours(HDC dc) {
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

bool create_status_tip(HWND window, HWND label, int max_width) {
  g_tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  if (!g_tip) return false;
  std::wstring none;
  TOOLINFOW tool = label_tool(label, none.data());
  if (!SendMessageW(g_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) return false;
  set_status_tip_width(max_width);
  set_tip_text(label, window_text(label));
  return true;
}

// A maximum width makes the tip break its lines where the text does.
void set_status_tip_width(int max_width) {
  if (g_tip) SendMessageW(g_tip, TTM_SETMAXTIPWIDTH, 0, max_width);
}

HWND status_tip() { return g_tip; }

void forget_status_tip() { g_tip = nullptr; }
