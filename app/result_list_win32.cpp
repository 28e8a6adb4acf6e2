#include "app/result_list_win32.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "win32/list_bands_win32.h"
#include "win32/list_cells_win32.h"
#include "win32/list_length_win32.h"
#include "win32/wine_win32.h"
#include "win32/wide_text_win32.h"

namespace {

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

// Puts as much of `cell` as a buffer of `size` UTF-16 units holds into it,
// as the list's own items are cut, and ends it. A cell is drawn from its
// start, so one of megabytes costs a paint no more than a short one.
void fill_buffer(wchar_t* buffer, int size, const Text& cell) {
  if (!buffer || size <= 0) return;
  const std::wstring text = to_wide_start(cell, static_cast<size_t>(size - 1));
  std::copy_n(text.data(), text.size(), buffer);
  buffer[text.size()] = L'\0';
}

}  // namespace

void ResultList::attach(HWND window, HWND list, std::shared_ptr<const SearchSettings> settings, UINT dpi) {
  *this = ResultList();
  window_ = window;
  list_ = list;
  rows_ = ListRows(std::move(settings));
  sites_ = rows_.several_sites() ? ListSites::Several : ListSites::One;
  set_up_columns(list, sites_, dpi);
  title_tip_.create(window, list);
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
  ::scale_columns(list_, sites_, dpi);
  title_tip_.fit_to_list();
}

void ResultList::detach() {
  window_ = nullptr;
  list_ = nullptr;
  title_tip_.forget();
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
  if (header.hwndFrom == title_tip_.handle() && header.code == TTN_GETDISPINFOW) {
    const int row = title_tip_.row_at_cursor(rows_shown_);
    title_tip_.answer(reinterpret_cast<NMTTDISPINFOW&>(header), row, cell(row, kColTitle));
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

// The title cell the mouse is on may have changed.
void ResultList::on_mouse_move() { title_tip_.mouse_on(title_tip_.row_at_cursor(rows_shown_)); }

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
