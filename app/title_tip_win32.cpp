#include "app/title_tip_win32.h"

#include <utility>

#include "search/page/result_columns.h"
#include "win32/control_tip_win32.h"
#include "win32/dpi_win32.h"
#include "win32/wide_text_win32.h"

namespace {

// The room a report list leaves on each side of a cell's text, at 96 DPI.
constexpr int kCellMargin = 6;

// A title's tip is at most as wide as the list.
int list_width(HWND list) {
  RECT r{};
  GetWindowRect(list, &r);
  return r.right - r.left;
}

}  // namespace

void TitleTip::create(HWND window, HWND list) {
  list_ = list;
  tip_ = create_control_tip(window, list, list_width(list), true);
}

void TitleTip::fit_to_list() { set_control_tip_width(tip_, list_width(list_)); }

void TitleTip::forget() {
  list_ = nullptr;
  tip_ = nullptr;  // gone with the window
}

int TitleTip::row_at_cursor(int rows_shown) const {
  LVHITTESTINFO hit{};
  if (!GetCursorPos(&hit.pt) || !ScreenToClient(list_, &hit.pt)) return -1;
  if (SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0) return -1;
  return hit.iSubItem == kColTitle && hit.iItem < rows_shown ? hit.iItem : -1;
}

// The next tip, asked for when the mouse rests again, is that cell's.
void TitleTip::mouse_on(int row) {
  if (row == row_) return;
  row_ = row;
  SendMessageW(tip_, TTM_POP, 0, 0);
}

void TitleTip::answer(NMTTDISPINFOW& request, int row, const Text& title) {
  row_ = row;
  text_.clear();
  if (row_ >= 0) {
    std::wstring whole = to_wide_start(title, kTipUnits);
    if (whole.size() == kTipUnits || !fits_title_column(whole)) text_ = std::move(whole);
  }
  request.hinst = nullptr;
  request.lpszText = text_.data();
}

// Whether `text` shows whole in the title column: its width in the list's
// font and the cell's margins.
bool TitleTip::fits_title_column(const std::wstring& text) const {
  const int column = static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, kColTitle, 0));
  const int width = static_cast<int>(SendMessageW(list_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
  return width + 2 * scale_to_dpi(kCellMargin, window_dpi(list_)) <= column;
}
