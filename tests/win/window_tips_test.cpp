// The window's tips, with the mouse resting where a user's would: a title cut
// by its column shows whole, and the status line's whole text shows one site
// a line.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "app/main_window_win32.h"
#include "app/status_line_win32.h"
#include "app/window_controls_win32.h"
#include "search/page/result_rows.h"
#include "tests/win/actions_test_support.h"
#include "tests/win/window_test_support.h"
#include "win32/dpi_win32.h"
#include "win32/wide_text_win32.h"

namespace {

std::wstring repeated(const wchar_t* piece, int times) {
  std::wstring text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

Text repeated_text(const Text& piece, int times) {
  Text text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Rests the mouse on `point` (in `window`'s client area) and gives the text
// of the tip that shows within `milliseconds`; nothing when none does.
std::wstring tip_when_resting_on(HWND window, POINT point, int milliseconds = 3000) {
  ClientToScreen(window, &point);
  SetCursorPos(point.x - 1, point.y);  // the mouse moves there
  pump_messages(30);
  SetCursorPos(point.x, point.y);
  if (!pump_until([] { return shown_window_of_class(TOOLTIPS_CLASSW) != nullptr; }, milliseconds)) return L"(no tip)";
  return wide_window_text(shown_window_of_class(TOOLTIPS_CLASSW));
}

// The middle of a row's title cell in the list.
POINT title_cell(int row) {
  RECT cell{LVIR_BOUNDS, kColTitle, 0, 0};
  SendMessageW(control_handle(Control::ResultList), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
  return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

// The title tip's text with the mouse at `point` of the list, asked for as
// the tip asks when the mouse has rested there (the resting itself is the
// tooltip control's; how long Wine takes to show it varies too much to wait
// for in a test); empty: no tip.
std::wstring title_tip_at(HWND list, POINT point) {
  // Wine moves the pointer through the X server, so the move shows a moment
  // later (longer on a busy machine); and a window that has just opened may
  // still be placed on the desktop. The pointer is put there until it is.
  pump_until([&] {
    POINT screen = point;
    POINT now{};
    ClientToScreen(list, &screen);
    if (GetCursorPos(&now) && now.x == screen.x && now.y == screen.y) return true;
    SetCursorPos(screen.x, screen.y);
    return false;
  }, 2000);
  NMTTDISPINFOW request{};
  request.hdr.hwndFrom = tested_window().results.title_tip();
  request.hdr.idFrom = reinterpret_cast<UINT_PTR>(list);
  request.hdr.code = TTN_GETDISPINFOW;
  SendMessageW(GetParent(list), WM_NOTIFY, request.hdr.idFrom, reinterpret_cast<LPARAM>(&request));
  return request.lpszText && request.lpszText != LPSTR_TEXTCALLBACKW ? request.lpszText : L"";
}

TEST(WindowTips, ATitleCutByItsColumnShowsWholeWhileTheMouseRestsOnIt) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  SetForegroundWindow(fixture.window());
  ASSERT_TRUE(tested_window().results.title_tip());
  const Text hash = "0123456789abcdef0123456789abcdef01234567";
  // 180 characters are far wider than the title column's 355 pixels in any
  // font a prefix may give the list; a title of a megabyte shows as much as
  // a tip holds.
  newest_search_window().add_hits({make_test_hit("片名1", hash), make_test_hit(repeated_text("纪录片", 60), hash),
                            make_test_hit(repeated_text("纪", 1 << 19), hash),
                            make_test_hit(repeated_text("地球脉动", 45), hash)});
  HWND list = control_handle(Control::ResultList);
  ASSERT_TRUE(pump_until([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 4; }, 2000));
  EXPECT_EQ(title_tip_at(list, title_cell(1)), repeated(L"纪录片", 60));
  // From cell to cell, each its own title.
  EXPECT_EQ(title_tip_at(list, title_cell(3)), repeated(L"地球脉动", 45));
  EXPECT_EQ(title_tip_at(list, title_cell(2)), std::wstring(1023, L'纪'));
  // A title that fits has none; nor has the size beside a cut title.
  EXPECT_EQ(title_tip_at(list, title_cell(0)), L"");
  POINT size = title_cell(1);
  size.x += 200;
  EXPECT_EQ(title_tip_at(list, size), L"");
}

// The tip's text as the tip itself gives it.
std::wstring status_tip_text_shown() {
  std::wstring buffer(4096, L'\0');
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = GetParent(control_handle(Control::StatusLabel));
  tool.uId = reinterpret_cast<UINT_PTR>(control_handle(Control::StatusLabel));
  tool.lpszText = buffer.data();
  SendMessageW(tested_window().status.tip(), TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
  return buffer.c_str();
}

TEST(WindowTips, TheStatusLinesTipShowsItsWholeTextOneSiteALine) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  SetForegroundWindow(fixture.window());
  ASSERT_TRUE(tested_window().status.tip());
  // Lines break where the text breaks them, up to the window's width.
  EXPECT_EQ(SendMessageW(tested_window().status.tip(), TTM_GETMAXTIPWIDTH, 0, 0),
            MulDiv(629, static_cast<int>(window_dpi(fixture.window())), 96));
  EXPECT_EQ(status_tip_text_shown(), L"多次点击下一页可批量搜索");

  const struct {
    StatusLine line;
    std::wstring tip;
  } cases[] = {
      {{"搜索完毕共获取【12】条信息（丙站：无法连接网站）",
        "搜索完毕共获取【12】条信息（丙站：无法连接网站）\r\n甲站：12 条，1.2 秒\r\n丙站：无法连接网站，0.1 秒"},
       L"搜索完毕共获取【12】条信息（丙站：无法连接网站）\r\n甲站：12 条，1.2 秒\r\n丙站：无法连接网站，0.1 秒"},
      // A site's name of any length: the tip holds what a tip may, 1023 units.
      {{"搜索失败：" + repeated_text("甲", 5000), "搜索失败：" + repeated_text("甲", 5000)},
       L"搜索失败：" + std::wstring(1018, L'甲')},
      {{"搜索失败：甲站：无法连接网站；乙站：网站没有响应",
        "搜索失败：甲站：无法连接网站；乙站：网站没有响应\r\n甲站：无法连接网站，0.0 秒\r\n乙站：网站没有响应，30.0 秒"},
       L"搜索失败：甲站：无法连接网站；乙站：网站没有响应\r\n甲站：无法连接网站，0.0 秒\r\n乙站：网站没有响应，30.0 秒"},
  };
  for (const auto& c : cases) {
    tested_window().status.show(c.line);
    EXPECT_EQ(wide_control_text(Control::StatusLabel), to_wide(c.line.text));
    EXPECT_EQ(status_tip_text_shown(), c.tip) << c.line.text.substr(0, 100);
  }
  // A text set alone is its own tip.
  tested_window().status.show_text("正在搜索....（1/3）");
  EXPECT_EQ(status_tip_text_shown(), L"正在搜索....（1/3）");
  // The tip shows while the mouse rests on the label.
  tested_window().status.show(cases[2].line);
  const RECT label = client_rect_of(control_handle(Control::StatusLabel));
  EXPECT_EQ(tip_when_resting_on(fixture.window(), POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2}),
            cases[2].tip);
}

}  // namespace
