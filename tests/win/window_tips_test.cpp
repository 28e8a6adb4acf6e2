// The window's tips: a title cut by its column shows whole in the list's tip,
// and the status line's whole text shows in its tip, one site a line.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "app/main_window_win32.h"
#include "app/status_line_win32.h"
#include "app/window_controls_win32.h"
#include "search/result_rows.h"
#include "tests/win/actions_test_support.h"
#include "tests/win/window_test_support.h"
#include "win32/dpi_win32.h"

namespace {

// What the list's tip would show for `row`: LVN_GETINFOTIPW sent as the list
// sends it, with a buffer of `units` holding the row's first cell.
std::wstring title_tip(int row, int units) {
  HWND list = control_handle(Control::ResultList);
  std::wstring buffer(static_cast<size_t>(units), L'x');
  buffer[0] = L'1';
  buffer[1] = L'\0';
  NMLVGETINFOTIPW tip{};
  tip.hdr.hwndFrom = list;
  tip.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
  tip.hdr.code = LVN_GETINFOTIPW;
  tip.pszText = buffer.data();
  tip.cchTextMax = units;
  tip.iItem = row;
  tip.iSubItem = 0;
  SendMessageW(GetParent(list), WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
  return buffer.c_str();
}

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

TEST(WindowTips, ATitleCutByItsColumnShowsWholeInTheListsTip) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  const Text hash = "0123456789abcdef0123456789abcdef01234567";
  // 60 characters are wider than the title column's 355 pixels; a megabyte
  // is cut to the tip's buffer.
  result_window().add_hits({make_test_hit("片名1", hash), make_test_hit(repeated_text("纪录片", 20), hash),
                            make_test_hit(repeated_text("纪", 1 << 19), hash)});
  HWND list = control_handle(Control::ResultList);
  ASSERT_TRUE(pump_until([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 3; }, 2000));
  EXPECT_EQ(title_tip(0, 1024), L"");  // it fits: no tip
  EXPECT_EQ(title_tip(1, 1024), repeated(L"纪录片", 20));
  EXPECT_EQ(title_tip(1, 31), repeated(L"纪录片", 10));  // the list's buffer bounds it
  EXPECT_EQ(title_tip(2, 1024), std::wstring(1023, L'纪'));
  EXPECT_EQ(title_tip(2, 100000), std::wstring(1023, L'纪'));  // and so does a tip's most
  EXPECT_EQ(title_tip(3, 1024), L"");                          // no such row
}

// The tip's text as the tip itself gives it.
std::wstring status_tip_text_shown() {
  std::wstring buffer(8192, L'\0');
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = GetParent(control_handle(Control::StatusLabel));
  tool.uId = reinterpret_cast<UINT_PTR>(control_handle(Control::StatusLabel));
  tool.lpszText = buffer.data();
  SendMessageW(status_tip(), TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
  return buffer.c_str();
}

TEST(WindowTips, TheStatusLinesTipShowsItsWholeTextOneSiteALine) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  HWND label = control_handle(Control::StatusLabel);
  ASSERT_TRUE(status_tip());
  // The label lets the mouse reach it and the tip watches it.
  EXPECT_TRUE(GetWindowLongW(label, GWL_STYLE) & SS_NOTIFY);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  ASSERT_TRUE(SendMessageW(status_tip(), TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(tool.uId, reinterpret_cast<UINT_PTR>(label));
  EXPECT_EQ(tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS), static_cast<UINT>(TTF_IDISHWND | TTF_SUBCLASS));
  EXPECT_EQ(SendMessageW(status_tip(), TTM_GETTOOLCOUNT, 0, 0), 1);
  // Lines break where the text breaks them, up to the window's width.
  EXPECT_EQ(SendMessageW(status_tip(), TTM_GETMAXTIPWIDTH, 0, 0), MulDiv(629, static_cast<int>(window_dpi(fixture.window())), 96));
  EXPECT_EQ(status_tip_text_shown(), L"多次点击下一页可批量搜索");

  const struct {
    Text status;
    std::wstring tip;
  } cases[] = {
      {"搜索完毕共获取【12】条信息（丙站：无法连接网站）（丁站：网站没有响应）",
       L"搜索完毕共获取【12】条信息\r\n（丙站：无法连接网站）\r\n（丁站：网站没有响应）"},
      {"搜索失败：甲站：无法连接网站；乙站：网站没有响应",
       L"搜索失败：\r\n甲站：无法连接网站；\r\n乙站：网站没有响应"},
      {"正在搜索....（1/3）", L"正在搜索....（1/3）"},
      // A site's name of any length: the tip holds what a tip may, 1023 units.
      {"搜索失败：" + repeated_text("甲", 5000), L"搜索失败：" + std::wstring(1018, L'甲')},
  };
  for (const auto& c : cases) {
    set_control_text(Control::StatusLabel, c.status);
    EXPECT_EQ(status_tip_text_shown(), c.tip) << c.status.substr(0, 100);
  }
}

}  // namespace
