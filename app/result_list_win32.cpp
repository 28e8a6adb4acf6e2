#include "app/result_list_win32.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "win32/control_tip_win32.h"
#include "win32/dpi_win32.h"
#include "win32/list_bands_win32.h"
#include "win32/list_cells_win32.h"
#include "win32/list_length_win32.h"
#include "win32/wine_win32.h"
#include "win32/wide_text_win32.h"

namespace {

// With one site the list has the seven columns it always had; the site
// column comes only when there are several sites to tell apart.
size_t columns_for(ListSites sites) {
  return sites == ListSites::Several ? kColumns.size() : static_cast<size_t>(kColSite);
}

int column_width(size_t column, ListSites sites, UINT dpi) {
  const ColumnSpec& spec = kColumns[column];
  return scale_to_dpi(sites == ListSites::Several ? spec.width_several_sites : spec.width_one_site, dpi);
}

int column_format(ColumnAlignment alignment) {
  return alignment == ColumnAlignment::kCenter ? LVCFMT_CENTER : LVCFMT_LEFT;
}

// The shown columns in their own order, then the hidden ones: the site
// column stands right after 热度 in the header's order too, not only in
// pixels behind two columns of no width. With one site that is the columns'
// own order.
void order_columns(HWND list, ListSites sites) {
  std::array<int, kColumnCount> order{};
  size_t next = 0;
  for (bool shown : {true, false}) {
    for (size_t i = 0; i < columns_for(sites); ++i) {
      if ((column_width(i, sites, kDesignDpi) > 0) == shown) order[next++] = static_cast<int>(i);
    }
  }
  SendMessageW(list, LVM_SETCOLUMNORDERARRAY, next, reinterpret_cast<LPARAM>(order.data()));
}

// Every change of the list's length redraws its scroll bars, a costly step
// under Wine: beyond the first screenful the list learns its length at most
// every kListSyncMs. Rows that may come into view are shown after
// kFirstRowsMs, a step of their own after the batch that brought them.
constexpr UINT_PTR kListSyncTimer = 1;
// Scroll bars that came are painted after the rows, in two steps of this
// timer: under Wine the list's frame alone takes some 15 ms to draw.
constexpr UINT_PTR kListFrameTimer = 2;
// Rows drawn in one paint at most: a screenful of new Chinese rows is painted
// in three steps.
constexpr int kRowsPerPaint = 5;
constexpr UINT kListSyncMs = 100;
constexpr UINT kFirstRowsMs = USER_TIMER_MINIMUM;

// The room a report list leaves on each side of a cell's text, at 96 DPI.
constexpr int kCellMargin = 6;

// Puts as much of `cell` as a buffer of `size` UTF-16 units holds into it,
// as the list's own items are cut, and ends it. A cell is drawn from its
// start, so one of megabytes costs a paint no more than a short one.
void fill_buffer(wchar_t* buffer, int size, const Text& cell) {
  if (!buffer || size <= 0) return;
  const std::wstring text = to_wide_start(cell, static_cast<size_t>(size - 1));
  std::copy_n(text.data(), text.size(), buffer);
  buffer[text.size()] = L'\0';
}

// A title's tip is at most as wide as the list.
int list_width(HWND list) {
  RECT r{};
  GetWindowRect(list, &r);
  return r.right - r.left;
}

void set_up_columns(HWND list, ListSites sites, UINT dpi) {
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_INFOTIP | LVS_EX_SUBITEMIMAGES;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  SendMessageW(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
  SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
  SendMessageW(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
  for (size_t i = 0; i < columns_for(sites); ++i) {
    std::wstring title = to_wide(kColumns[i].title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = column_format(kColumns[i].alignment);
    column.cx = column_width(i, sites, dpi);
    column.pszText = title.data();
    column.iSubItem = static_cast<int>(i);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  order_columns(list, sites);
}

}  // namespace

void ResultList::attach(HWND window, HWND list, std::shared_ptr<const SearchSettings> settings, UINT dpi) {
  *this = ResultList();
  window_ = window;
  list_ = list;
  rows_ = ListRows(std::move(settings));
  sites_ = rows_.several_sites() ? ListSites::Several : ListSites::One;
  set_up_columns(list, sites_, dpi);
  title_tip_ = create_control_tip(window, list, list_width(list), true);
  // Both pay only where drawing is slow.
  if (running_under_wine()) {
    paint_rows_in_bands(list, kRowsPerPaint);
    warm_up_row_drawing();
  }
}

// The list's first drawing of a row costs some 15 ms under Wine, more than a
// frame: one row is drawn at start-up, into a bitmap nobody sees.
void ResultList::warm_up_row_drawing() {
  warming_up_ = true;
  SendMessageW(list_, LVM_SETITEMCOUNT, 1, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  draw_client_unseen(list_);
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  warming_up_ = false;
}

void ResultList::scale_columns(UINT dpi) {
  for (size_t i = 0; i < columns_for(sites_); ++i) {
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(column_width(i, sites_, dpi), 0));
  }
  set_control_tip_width(title_tip_, list_width(list_));
}

void ResultList::detach() {
  window_ = nullptr;
  list_ = nullptr;
  title_tip_ = nullptr;  // gone with the window
}

void ResultList::add_hits(std::vector<ResultHit>& hits) {
  const size_t before = rows_.size();
  std::vector<size_t> renamed;
  const auto show = [&] {
    for (const size_t row : renamed) {
      if (static_cast<int>(row) < rows_shown_) SendMessageW(list_, LVM_REDRAWITEMS, row, row);
    }
    if (rows_.size() != before) schedule_new_rows();
  };
  try {
    rows_.add_hits(hits, renamed);
  } catch (...) {
    show();
    throw;
  }
  show();
}

void ResultList::schedule_new_rows() {
  const int screenful = static_cast<int>(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0)) + 1;
  schedule_sync(rows_shown_ < screenful ? kFirstRowsMs : kListSyncMs);
}

// A sync already due as soon is left as it is: batches that keep coming never
// put it off.
void ResultList::schedule_sync(UINT delay) {
  if (sync_delay_ != 0 && sync_delay_ <= delay) return;
  sync_delay_ = SetTimer(window_, kListSyncTimer, delay, nullptr) ? delay : 0;
  if (sync_delay_ == 0) sync_length();
}

void ResultList::clear_rows() {
  rows_.clear();
  sync_length();
}

int ResultList::settle_row_count() {
  sync_length();
  return row_count();
}

const Text& ResultList::cell(int row, int column) const {
  static const Text kNone;
  static const std::array<Text, kColumnCount> kWarmUpRow = {"1", "纪录片"};
  if (row < 0 || column < 0 || column >= kColumnCount) return kNone;
  if (warming_up_) return row == 0 ? kWarmUpRow[static_cast<size_t>(column)] : kNone;
  return rows_.cell(static_cast<size_t>(row), static_cast<size_t>(column));
}

std::optional<Text> ResultList::selected_hash() const {
  const int row = ::selected_row(list_);
  if (row < 0 || row >= row_count()) return std::nullopt;
  return cell(row, kColHash);
}

std::optional<SelectedRow> ResultList::selected_row() const {
  const int row = ::selected_row(list_);
  if (row < 0 || row >= row_count()) return std::nullopt;
  return SelectedRow{cell(row, kColHash), cell(row, kColTitle), rows_.first_site(static_cast<std::size_t>(row))};
}

ScreenPoint ResultList::keyboard_menu_point() {
  POINT at{0, 0};
  const int row = ::selected_row(list_);
  if (row >= 0) {
    SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    RECT bounds{};
    RECT client{};
    if (row_bounds(list_, row, bounds) && GetClientRect(list_, &client)) {
      at.x = std::max(bounds.left, client.left);
      at.y = std::min(bounds.bottom, client.bottom);
    }
  }
  ClientToScreen(list_, &at);
  return ScreenPoint{at.x, at.y};
}

bool ResultList::on_timer(UINT_PTR timer) {
  if (timer == kListFrameTimer) {
    if (frame_rest_due_) {
      KillTimer(window_, kListFrameTimer);
      paint_list_frame(list_, ListFramePart::Rest);
    } else {
      paint_list_frame(list_, ListFramePart::VerticalScrollBar);
    }
    frame_rest_due_ = !frame_rest_due_;
    return true;
  }
  if (timer != kListSyncTimer) return false;
  sync_length();
  return true;
}

bool ResultList::on_notify(NMHDR& header) {
  if (header.hwndFrom == title_tip_ && header.code == TTN_GETDISPINFOW) {
    answer_title_tip(reinterpret_cast<NMTTDISPINFOW&>(header));
    return true;
  }
  if (header.hwndFrom != list_) return false;
  if (header.code == LVN_GETDISPINFOW) {
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(header).item;
    if (item.mask & LVIF_TEXT) fill_buffer(item.pszText, item.cchTextMax, cell(item.iItem, item.iSubItem));
    return true;
  }
  // The list's own tip (LVS_EX_INFOTIP, which Windows shows and Wine does
  // not) would show beside the title's: it has no text.
  if (header.code == LVN_GETINFOTIPW) {
    NMLVGETINFOTIPW& tip = reinterpret_cast<NMLVGETINFOTIPW&>(header);
    if (tip.pszText && tip.cchTextMax > 0) tip.pszText[0] = L'\0';
    return true;
  }
  return false;
}

// The title cell the mouse is on changed: the tip showing goes, and the next
// one, asked for when the mouse rests again, is that cell's.
void ResultList::on_mouse_move() {
  const int row = title_row_at_cursor();
  if (row == tip_row_) return;
  tip_row_ = row;
  SendMessageW(title_tip_, TTM_POP, 0, 0);
}

// The row whose title cell is under the mouse, or -1.
int ResultList::title_row_at_cursor() const {
  LVHITTESTINFO hit{};
  if (!GetCursorPos(&hit.pt) || !ScreenToClient(list_, &hit.pt)) return -1;
  if (SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0) return -1;
  return hit.iSubItem == kColTitle && hit.iItem < rows_shown_ ? hit.iItem : -1;
}

// The whole title of the cell under the mouse, when its column cuts it; no
// text, and so no tip, otherwise.
void ResultList::answer_title_tip(NMTTDISPINFOW& request) {
  tip_row_ = title_row_at_cursor();
  tip_text_.clear();
  if (tip_row_ >= 0) {
    const Text& title = cell(tip_row_, kColTitle);
    std::wstring whole = to_wide_start(title, kTipUnits);
    if (whole.size() == kTipUnits || !fits_title_column(whole)) tip_text_ = std::move(whole);
  }
  request.hinst = nullptr;
  request.lpszText = tip_text_.data();
}

// Whether `text` shows whole in the title column: its width in the list's
// font and the cell's margins.
bool ResultList::fits_title_column(const std::wstring& text) const {
  const int column = static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, kColTitle, 0));
  const int width = static_cast<int>(SendMessageW(list_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
  return width + 2 * scale_to_dpi(kCellMargin, window_dpi(list_)) <= column;
}

// Tells the list how many rows there are, if it does not know yet.
void ResultList::sync_length() {
  if (sync_delay_ != 0) KillTimer(window_, kListSyncTimer);
  sync_delay_ = 0;
  if (rows_shown_ == row_count()) return;
  rows_shown_ = row_count();
  if (set_list_length(list_, rows_shown_)) {
    frame_rest_due_ = false;
    if (!SetTimer(window_, kListFrameTimer, USER_TIMER_MINIMUM, nullptr)) {
      paint_list_frame(list_, ListFramePart::VerticalScrollBar);
      paint_list_frame(list_, ListFramePart::Rest);
    }
  }
}
