/*
 * Drives the program's main window from outside, the way the end-to-end tests need. MainWindow
 * finds each control once, by class and a point or by button caption. start_program and
 * expect_one_settings_message build it once the captioned window shows. The other steps send
 * messages, clicks and keys to those handles, then poll with wait_until until the window shows the
 * expected state. Row menu steps find a row's place through RemoteList before pressing on it.
 */
#include "tests/e2e/main_window_steps.h"

#include <commctrl.h>
#include <gtest/gtest.h>

const std::wstring kCaption = L"Quenlit BY：Dolventh";

// Edit boxes, the status and the list are told apart by class and a point given to child_at, and
// buttons by their caption; callers then check complete() to see that every control was found.
MainWindow::MainWindow(HWND main) : window(main) {
  keyword = child_at(main, L"Edit", 8, 5);
  page = child_at(main, L"Edit", 30, 294);
  status = child_at(main, L"Static", 218, 297);
  list = child_at(main, L"SysListView32", 0, 37);
  search = child_with_text(main, L"Button", L"搜索");
  next = child_with_text(main, L"Button", L"下一页");
  previous = child_with_text(main, L"Button", L"上一页");
}

// started is assigned before any check, so a failed assertion still leaves the process with the
// caller's unique_ptr; ui is assigned once the window shows, then checked for every control.
void start_program(const std::string& settings, std::unique_ptr<ProgramUnderTest>& started, MainWindow& ui) {
  started = std::make_unique<ProgramUnderTest>(settings);
  ASSERT_EQ(started->problem(), L"");
  HWND main = started->wait_for_window(kCaption, kStartLimitMs);
  ASSERT_NE(main, nullptr) << "the main window did not show";
  ui = MainWindow(main);
  ASSERT_TRUE(ui.complete()) << "a control is missing";
}

// The text is sent, so it is in the box before the posted click reaches the button; the click is
// posted, so this returns without waiting for the search.
void search_for(const MainWindow& ui, const std::wstring& keyword) {
  SendMessageW(ui.keyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(keyword.c_str()));
  PostMessageW(ui.search, BM_CLICK, 0, 0);
}

bool wait_for_status(const MainWindow& ui, const std::wstring& status) {
  return wait_until([&] { return text_of(ui.status) == status; }, kStepLimitMs);
}

// Expects exactly one message box at start, titled 提示, whose text is the settings file's path in
// the program's folder followed by problems. After OK, the main window must show with no second
// dialog of class #32770.
void expect_one_settings_message(ProgramUnderTest& program, const std::wstring& problems, MainWindow* ui) {
  ASSERT_EQ(program.problem(), L"");
  HWND box = program.wait_for_message_box(kStartLimitMs);
  ASSERT_NE(box, nullptr) << "no message about the settings file";
  EXPECT_EQ(text_of(box), L"提示");
  EXPECT_EQ(message_box_text(box), L"设置文件 " + program.folder() + L"quenlit.ini 有误：\r\n" + problems);
  ASSERT_TRUE(press_button(box, IDOK));
  HWND main = program.wait_for_window(kCaption, kStartLimitMs);
  ASSERT_NE(main, nullptr) << "the main window did not show after the message";
  EXPECT_EQ(program.find_top_level(L"#32770"), nullptr) << "a second message came";
  *ui = MainWindow(main);
  ASSERT_TRUE(ui->complete()) << "a control is missing";
}

void answer_message_box(ProgramUnderTest& program, const std::wstring& title, const std::wstring& text, int button) {
  HWND box = program.wait_for_message_box(kStepLimitMs);
  ASSERT_NE(box, nullptr) << "no message box came";
  EXPECT_EQ(text_of(box), title);
  EXPECT_EQ(message_box_text(box), text);
  ASSERT_TRUE(press_button(box, button));
  // Waiting until the box is gone keeps a later find of a message box from seeing this same one.
  ASSERT_TRUE(wait_until([&] { return !IsWindow(box); }, kStepLimitMs)) << "the message box did not close";
}

void expect_rows(const RemoteList& list, const std::vector<ListRow>& rows) {
  ASSERT_EQ(list.rows(), static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    const int row = static_cast<int>(r);
    EXPECT_EQ(list.cell(row, 0), rows[r].number);
    EXPECT_EQ(list.cell(row, 1), rows[r].title);
    EXPECT_EQ(list.cell(row, 2), rows[r].size);
    EXPECT_EQ(list.cell(row, 3), rows[r].date);
    EXPECT_EQ(list.cell(row, 4), rows[r].popularity);
  }
}

// The right button stays down while the menu is used and is released only after then runs, so then
// can answer a box raised by the chosen command. The press lands 60 pixels into the row at its
// middle: a row from top 20 to bottom 36 is pressed at y 28.
void choose_from_row_menu(ProgramUnderTest& program, const MainWindow& ui, int row, int downs,
                          const std::function<void()>& then) {
  const RECT bounds = RemoteList(program.process(), ui.list).row_bounds(row);
  ASSERT_GT(bounds.bottom, bounds.top) << "the row has no place";
  const int x = bounds.left + 60, y = (bounds.top + bounds.bottom) / 2;
  right_button_down(ui.list, x, y);
  HWND menu = nullptr;
  ASSERT_TRUE(wait_until([&] { return (menu = program.find_top_level(L"#32768")) != nullptr; }, kStepLimitMs))
      << "the popup menu did not show";
  for (int i = 0; i < downs; ++i) press_key(menu, VK_DOWN);
  press_key(menu, VK_RETURN);
  if (then) then();
  right_button_up(ui.list, x, y);
  EXPECT_TRUE(wait_until([&] { return !IsWindowVisible(menu); }, kStepLimitMs)) << "the menu did not close";
}

void select_row(ProgramUnderTest& program, const MainWindow& ui, int row) {
  const RECT bounds = RemoteList(program.process(), ui.list).row_bounds(row);
  ASSERT_GT(bounds.bottom, bounds.top) << "the row has no place";
  click(ui.list, bounds.left + 60, (bounds.top + bounds.bottom) / 2);
  // LVM_GETNEXTITEM from -1 with LVNI_SELECTED gives the first selected row, so this waits until
  // row is that row.
  ASSERT_TRUE(wait_until(
      [&] { return SendMessageW(ui.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == row; },
      kStepLimitMs))
      << "the row was not selected";
}

void export_all(ProgramUnderTest& program, const MainWindow& ui, int row, std::string* exported) {
  // Past 磁力下载 and 复制磁力 to 全部导出.
  ASSERT_NO_FATAL_FAILURE(choose_from_row_menu(program, ui, row, 3, [&] {
    answer_message_box(program, L"提示", L"写出成功！是否立即查看？", IDNO);
  }));
  ASSERT_TRUE(program.read_file(L"种子文本.txt", exported)) << "no export file";
}

void close_answering_yes(ProgramUnderTest& program, HWND window) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_NO_FATAL_FAILURE(answer_message_box(program, kCaption, L"是否退出？", IDYES));
  // code starts at a value other than 0, so a wait that does not write it cannot pass the exit
  // code check.
  DWORD code = 12345;
  ASSERT_TRUE(program.wait_for_exit(kStepLimitMs, &code)) << "the program did not end after Yes";
  EXPECT_EQ(code, 0u);
}
