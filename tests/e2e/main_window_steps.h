#pragma once
// Steps on the real program's main window from outside, shared by the
// end-to-end tests: starting it, finding its controls, searching, answering
// its message boxes and closing it.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/program_under_test.h"

// Wine starts a program in a second or two; a search of a site on this
// computer takes well under a second.
constexpr int kStartLimitMs = 30000;
constexpr int kStepLimitMs = 15000;

extern const std::wstring kCaption;

// The main window's controls, found by class and place or by their text.
struct MainWindow {
  HWND window = nullptr;
  HWND keyword = nullptr, page = nullptr, status = nullptr, list = nullptr;
  HWND search = nullptr, next = nullptr, previous = nullptr;

  MainWindow() = default;
  explicit MainWindow(HWND main);
  bool complete() const { return keyword && page && status && list && search && next && previous; }
};

// Starts the program with a quenlit.ini of `settings` and finds its main
// window and controls.
void start_program(const std::string& settings, std::unique_ptr<ProgramUnderTest>& started, MainWindow& ui);

// Types `keyword` and clicks 搜索.
void search_for(const MainWindow& ui, const std::wstring& keyword);

// Waits until the status line shows `status`; gives whether it did in time.
bool wait_for_status(const MainWindow& ui, const std::wstring& status);

// The one start-up message about quenlit.ini, titled 提示: it says the file
// (by its path) is faulty, then `problems`; it is answered OK, no second
// message comes before the main window, and `ui` gets the main window.
void expect_one_settings_message(ProgramUnderTest& program, const std::wstring& problems, MainWindow* ui);

// Answers the program's next message box with `button` once it has shown
// `title` and `text`.
void answer_message_box(ProgramUnderTest& program, const std::wstring& title, const std::wstring& text, int button);

// The first five columns of a list row as the window shows them.
struct ListRow {
  std::wstring number, title, size, date, popularity;
};

// The list holds exactly `rows`, in order.
void expect_rows(const RemoteList& list, const std::vector<ListRow>& rows);

// Chooses an item of the popup menu of the list's row `row` with the keys:
// `downs` presses of the down key from the top (they skip separators), then
// Enter. `then` runs before the right button is let go.
void choose_from_row_menu(ProgramUnderTest& program, const MainWindow& ui, int row, int downs,
                          const std::function<void()>& then = {});

// Selects the list's row `row` with a click and waits until it is selected.
void select_row(ProgramUnderTest& program, const MainWindow& ui, int row);

// Exports every record through the popup menu of the list's row `row` (its
// third item, 全部导出, chosen with the keys), declines to view the file and
// gives the export file's bytes.
void export_all(ProgramUnderTest& program, const MainWindow& ui, int row, std::string* exported);

// Closes the program through its exit question, answered Yes.
void close_answering_yes(ProgramUnderTest& program, HWND window);
