#pragma once
// The tip of a title that the result list's title column cuts: a tip of its
// own over the list, asked for its text each time it shows, and gone when
// the mouse moves to another cell. (The list's own info tip, which Windows
// shows and Wine does not, gets no text: result_list_win32.cpp.)
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "text/text.h"

class TitleTip {
public:
  // Makes the tip over `list`, a child of `window`, which owns the tip and
  // destroys it with itself. Null handle when it cannot be made.
  void create(HWND window, HWND list);
  // As wide as the list at most (the window moved to a display of another scale).
  void fit_to_list();
  // Forgets the tip once the window, and the tip with it, is gone.
  void forget();
  HWND handle() const { return tip_; }

  // The row whose title cell is under the mouse, of the first `rows_shown`; -1 for none.
  int row_at_cursor(int rows_shown) const;
  // The mouse is on the title cell of `row` (-1: none): a tip of another cell than the one showing goes.
  void mouse_on(int row);
  // Answers the tip's TTN_GETDISPINFOW for `row` (-1: none) whose title is
  // `title`: the whole title (as much as a tip holds) when the column cuts
  // it; no text, and so no tip, otherwise.
  void answer(NMTTDISPINFOW& request, int row, const Text& title);

private:
  bool fits_title_column(const std::wstring& text) const;

  HWND list_ = nullptr;
  HWND tip_ = nullptr;
  // The row it was last asked for (-1: none) and the text it shows.
  int row_ = -1;
  std::wstring text_;
};
