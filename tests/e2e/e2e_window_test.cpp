// The real program's main window itself: its size, its list's place and the
// list's menu key on a display of any scale, and its exit question answered
// No.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "tests/e2e/fixture_site.h"
#include "tests/e2e/main_window_steps.h"
#include "tests/e2e/program_under_test.h"

namespace {

// Esc asks whether to quit; No keeps the program and the focus where it was.
TEST_F(ProgramOnTestSite, CloseAnsweredNoKeepsTheWindowAndGivesTheFocusBack) {
  ProgramUnderTest& program = *started;

  // Click into the page box, then Esc there.
  click(ui.page, 5, 5);
  ASSERT_TRUE(wait_until([&] { return focus_of_thread(main) == ui.page; }, kStepLimitMs))
      << "the page box did not take the focus";
  press_key(ui.page, VK_ESCAPE);
  ASSERT_NO_FATAL_FAILURE(answer_message_box(program, kCaption, L"是否退出？", IDNO));
  DWORD code = 0;
  EXPECT_FALSE(program.wait_for_exit(500, &code)) << "the program ended after No";
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(text_of(ui.page), L"1");
  // The focus goes back to the control that had it when the question came.
  EXPECT_TRUE(wait_until([&] { return focus_of_thread(main) == ui.page; }, 3000))
      << "the focus did not come back to the page box after No; it is on a window of class "
      << testing::PrintToString(class_of(focus_of_thread(main)));

  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, main));
}

// The program on the test's display, whatever its scale (ctest runs this at
// 96, 120 and 144 DPI): the window and the list at their scaled places, and
// the list's menu key opening the popup menu at the list's top-left corner
// when no row is selected.
TEST(ProgramOnAScaledDisplay, OpensAtItsScaleAndTheListsMenuKeyShowsTheMenu) {
  const struct {
    int dpi, width, height, list_top, list_width;
  } layouts[] = {{96, 629, 356, 37, 632}, {120, 786, 445, 46, 790}, {144, 944, 534, 56, 948}};
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const auto* layout = std::find_if(std::begin(layouts), std::end(layouts), [&](const auto& l) { return l.dpi == dpi; });
  ASSERT_NE(layout, std::end(layouts)) << "no figures for a display of " << dpi << " DPI";

  ProgramUnderTest program("");
  ASSERT_EQ(program.problem(), L"");
  HWND main = program.wait_for_window(kCaption, kStartLimitMs);
  ASSERT_NE(main, nullptr) << "the main window did not show";
  RECT frame{};
  GetWindowRect(main, &frame);
  EXPECT_EQ(frame.right - frame.left, layout->width);
  EXPECT_EQ(frame.bottom - frame.top, layout->height);
  HWND list = child_at(main, L"SysListView32", 0, layout->list_top);
  ASSERT_NE(list, nullptr) << "no list at 0, " << layout->list_top;
  RECT list_frame{};
  GetWindowRect(list, &list_frame);
  EXPECT_EQ(list_frame.right - list_frame.left, layout->list_width);

  // The key goes through the system's input, as a keyboard's would: the
  // system makes the menu request of it, not of a posted key message.
  SetForegroundWindow(main);
  click(list, 5, 5);
  ASSERT_TRUE(wait_until([&] { return focus_of_thread(main) == list && GetForegroundWindow() == main; }, kStepLimitMs))
      << "the list did not get the focus";
  INPUT menu_key[2] = {};
  for (INPUT& input : menu_key) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_APPS;
  }
  menu_key[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, menu_key, sizeof(INPUT));
  HWND menu = nullptr;
  ASSERT_TRUE(wait_until([&] { return (menu = program.find_top_level(L"#32768")) != nullptr; }, kStepLimitMs))
      << "the menu key showed no menu";
  RECT shown{};
  GetWindowRect(menu, &shown);
  POINT corner{0, 0};
  ClientToScreen(list, &corner);
  EXPECT_EQ(shown.left, corner.x);
  EXPECT_EQ(shown.top, corner.y);
  press_key(menu, VK_ESCAPE);
  EXPECT_TRUE(wait_until([&] { return !IsWindowVisible(menu); }, kStepLimitMs)) << "the menu did not close";
  close_answering_yes(program, main);
}

}  // namespace
