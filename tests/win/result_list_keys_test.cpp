// The result list's keys, pressed through the system's input as a user
// presses them: Shift+F10 and the menu key open the popup menu beside the
// selected row (or at the list's top-left corner), Ctrl+C copies the selected
// row's info-hash. ctest runs these cases at 96, 120 and 144 DPI.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_win32.h"
#include "app/window_controls_win32.h"
#include "tests/win/actions_test_support.h"
#include "tests/win/window_test_support.h"
#include "win32/list_cells_win32.h"

namespace {

const wchar_t kWideHash[] = L"0123456789abcdef0123456789abcdef01234567";

// Held down in order and let go in reverse, as the keyboard would send them.
void press_keys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    inputs.push_back(down);
  }
  for (auto key = keys.end(); key != keys.begin();) {
    INPUT up{};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *--key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The window in front with the focus in the list, where the keys go.
bool focus_list(HWND window) {
  SetForegroundWindow(window);
  SetFocus(control_handle(Control::ResultList));
  return pump_until([] { return GetFocus() == control_handle(Control::ResultList); }, 2000);
}

// Where the menu should show: the bottom-left corner of the selected row, or
// the list's top-left corner when none is selected.
POINT expected_menu_corner(int row) {
  HWND list = control_handle(Control::ResultList);
  POINT at{0, 0};
  RECT bounds{LVIR_BOUNDS, 0, 0, 0};
  if (row >= 0 && SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds))) {
    at = POINT{bounds.left < 0 ? 0 : bounds.left, bounds.bottom};
  }
  ClientToScreen(list, &at);
  return at;
}

struct ShownMenu {
  bool shown = false;
  RECT place{};
  int items = 0;
};

// Presses `keys` in the list; once the popup menu shows, notes its place and
// its entries and chooses 复制磁力 with the keys (past 磁力下载 and a separator).
ShownMenu open_menu_and_copy(std::initializer_list<WORD> keys) {
  ShownMenu seen;
  std::atomic<bool> done{false};
  std::thread chooser([&] {
    HWND menu = nullptr;
    for (int i = 0; i < 500 && !(menu = find_popup_menu()); ++i) Sleep(10);
    if (menu) {
      seen.shown = true;
      GetWindowRect(menu, &seen.place);
      HMENU items = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
      seen.items = items ? GetMenuItemCount(items) : -1;
      for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        PostMessageW(menu, WM_KEYDOWN, key, 0);
        Sleep(30);
      }
      for (int i = 0; i < 500 && IsWindowVisible(menu); ++i) Sleep(10);
    }
    done = true;
  });
  press_keys(keys);
  pump_until([&] { return done.load(); });
  chooser.join();
  // The choice arrives as a posted WM_COMMAND.
  pump_until([] { return clipboard_wide_text() != std::optional<std::wstring>(L"marker"); }, 2000);
  return seen;
}

TEST(ResultListKeys, ShiftF10AndTheMenuKeyOpenTheMenuBesideTheSelectedRowAndItsChoiceRuns) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  add_hits({"aaaa", "0123456789abcdef0123456789abcdef01234567", "cccc"});
  ASSERT_TRUE(focus_list(fixture.window())) << "the list did not get the focus";
  const struct {
    const char* how;
    std::initializer_list<WORD> keys;
  } ways[] = {{"Shift+F10", {VK_SHIFT, VK_F10}}, {"menu key", {VK_APPS}}};
  const struct {
    int row;  // -1: none selected
    const wchar_t* copied;
  } selections[] = {{1, kWideHash}, {-1, L""}};
  for (const auto& way : ways) {
    for (const auto& selection : selections) {
      SCOPED_TRACE(std::string(way.how) + ", row " + std::to_string(selection.row));
      if (selection.row >= 0) {
        select_row(selection.row);
      } else {
        clear_selection();
      }
      pump_messages(20);
      const POINT corner = expected_menu_corner(selection.row);
      put_clipboard_marker(L"marker");
      const ShownMenu menu = open_menu_and_copy(way.keys);
      ASSERT_TRUE(menu.shown) << "no menu within 5 s";
      EXPECT_EQ(menu.items, 8);  // five commands, three separators
      EXPECT_EQ(menu.place.left, corner.x);
      EXPECT_EQ(menu.place.top, corner.y);
      EXPECT_EQ(clipboard_wide_text(), std::optional<std::wstring>(selection.copied));
      EXPECT_EQ(find_popup_menu(), nullptr);
      EXPECT_EQ(selected_row(control_handle(Control::ResultList)), selection.row);
    }
  }
}

TEST(ResultListKeys, CtrlCCopiesTheSelectedRowsHashAndCAloneDoesNot) {
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  add_hits({"aaaa", "0123456789abcdef0123456789abcdef01234567"});
  ASSERT_TRUE(focus_list(fixture.window())) << "the list did not get the focus";
  HWND list = control_handle(Control::ResultList);
  select_row(1);
  auto clipboard_changed = [] { return clipboard_wide_text() != std::optional<std::wstring>(L"marker"); };

  put_clipboard_marker(L"marker");
  press_keys({'C'});
  pump_messages(200);
  EXPECT_FALSE(clipboard_changed()) << "C alone copied";

  // (A letter alone moves the selection: the list's own search by letter.)
  select_row(1);
  press_keys({VK_CONTROL, 'C'});
  EXPECT_TRUE(pump_until(clipboard_changed, 2000)) << "Ctrl+C copied nothing within 2 s";
  EXPECT_EQ(clipboard_wide_text(), std::optional<std::wstring>(kWideHash));
  EXPECT_EQ(selected_row(list), 1);

  // With no row selected, as 复制磁力: an empty text.
  clear_selection();
  put_clipboard_marker(L"marker");
  press_keys({VK_CONTROL, 'C'});
  EXPECT_TRUE(pump_until(clipboard_changed, 2000)) << "Ctrl+C copied nothing within 2 s";
  EXPECT_EQ(clipboard_wide_text(), std::optional<std::wstring>(L""));
}

}  // namespace
