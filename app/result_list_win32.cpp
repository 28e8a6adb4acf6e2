#include "app/result_list_win32.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "text/characters.h"
#include "win32/dpi_win32.h"
#include "win32/list_bands_win32.h"
#include "win32/list_cells_win32.h"
#include "win32/list_length_win32.h"
#include "win32/wine_win32.h"
#include "win32/wide_text_win32.h"

namespace {

struct ColumnSpec {
  const char* title;
  int width;  // in pixels at 96 DPI
  int format;
};

const std::array<ColumnSpec, kColumnCount> kColumns = {{
    {"序", 30, LVCFMT_LEFT},
    {"片名", 355, LVCFMT_LEFT},
    {"大小", 80, LVCFMT_CENTER},
    {"日期", 100, LVCFMT_CENTER},
    {"热度", 50, LVCFMT_CENTER},
    {"磁", 0, LVCFMT_LEFT},  // the info-hash, read by the result actions
    {"迅", 0, LVCFMT_LEFT},
    {"网站", 0, LVCFMT_CENTER},  // the site that gave the hit; shown when several sites are asked
}};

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

// The collected text is kept in pieces of this size: appending never copies
// what was collected before.
constexpr size_t kCollectedPiece = 1 << 20;

// The piece a record of `bytes` goes into, with room for it already made,
// so that appending the record cannot fail.
Text& room_for_record(std::vector<Text>& pieces, size_t bytes) {
  if (pieces.empty() || pieces.back().capacity() - pieces.back().size() < bytes) {
    Text piece;
    piece.reserve(std::max(kCollectedPiece, bytes));
    pieces.push_back(std::move(piece));
  }
  return pieces.back();
}

// A cell is drawn from its start: the list shows at most `units` UTF-16
// units of it, which no more than twice as many bytes of code page 936 can
// fill. Only that much is converted, cut where a character starts, so a cell
// of megabytes costs a paint no more than a short one.
std::string_view drawn_part(const Text& cell, size_t units) {
  const size_t most = units * 2;
  if (cell.size() <= most) return cell;
  size_t end = 0;
  for (size_t next = 0; next <= most; next = next_char(cell, next)) end = next;
  return std::string_view(cell).substr(0, end);
}

void set_up_columns(HWND list, UINT dpi) {
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_INFOTIP | LVS_EX_SUBITEMIMAGES;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  SendMessageW(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
  SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
  SendMessageW(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
  for (size_t i = 0; i < kColumns.size(); ++i) {
    std::wstring title = to_wide(kColumns[i].title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = kColumns[i].format;
    column.cx = scale_to_dpi(kColumns[i].width, dpi);
    column.pszText = title.data();
    column.iSubItem = static_cast<int>(i);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

}  // namespace

void ResultList::attach(HWND window, HWND list, UINT dpi) {
  *this = ResultList();
  window_ = window;
  list_ = list;
  set_up_columns(list, dpi);
  // Both pay only where drawing is slow.
  if (running_under_wine()) {
    paint_rows_in_bands(list, kRowsPerPaint);
    warm_up_row_drawing();
  }
}

// The list's first drawing of a row costs some 15 ms under Wine, more than a
// frame: one row is drawn at start-up, into a bitmap nobody sees.
void ResultList::warm_up_row_drawing() {
  rows_.emplace_back();
  rows_.back()[kColNumber] = "1";
  rows_.back()[kColTitle] = "纪录片";
  SendMessageW(list_, LVM_SETITEMCOUNT, 1, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  draw_client_unseen(list_);
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  rows_.clear();
}

void ResultList::scale_columns(UINT dpi) {
  for (size_t i = 0; i < kColumns.size(); ++i) {
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(scale_to_dpi(kColumns[i].width, dpi), 0));
  }
}

void ResultList::detach() {
  window_ = nullptr;
  list_ = nullptr;
}

void ResultList::add_hits(std::vector<ResultHit>& hits) {
  const size_t before = rows_.size();
  try {
    for (ResultHit& hit : hits) add_hit(hit);
  } catch (...) {
    if (rows_.size() != before) schedule_new_rows();
    throw;
  }
  schedule_new_rows();
}

// A hit is taken whole or not at all: whatever may fail to allocate (room
// for its record, its number, its row) comes before its record is appended,
// which then cannot fail.
void ResultList::add_hit(ResultHit& hit) {
  Text& piece = room_for_record(collected_, hit.record.size());
  hit.cells[kColNumber] = std::to_string(rows_.size() + 1);
  rows_.push_back(std::move(hit.cells));
  piece += hit.record;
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
  rows_.shrink_to_fit();
  sync_length();
}

void ResultList::set_cell(int row, int column, const Text& text) {
  if (row < 0 || row >= row_count() || column < 0 || column >= kColumnCount) return;
  rows_[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
  if (list_ && row < rows_shown_) SendMessageW(list_, LVM_REDRAWITEMS, row, row);
}

int ResultList::settle_row_count() {
  sync_length();
  return row_count();
}

const Text& ResultList::cell(int row, int column) const {
  static const Text kNone;
  if (row < 0 || row >= row_count() || column < 0 || column >= kColumnCount) return kNone;
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

Text ResultList::collected_text() const {
  size_t size = 0;
  for (const Text& piece : collected_) size += piece.size();
  Text whole;
  whole.reserve(size);
  for (const Text& piece : collected_) whole += piece;
  return whole;
}

std::optional<Text> ResultList::selected_hash() const {
  const int row = selected_row(list_);
  if (row < 0 || row >= row_count()) return std::nullopt;
  return cell(row, kColHash);
}

ScreenPoint ResultList::keyboard_menu_point() {
  POINT at{0, 0};
  const int row = selected_row(list_);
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
  if (header.hwndFrom != list_ || header.code != LVN_GETDISPINFOW) return false;
  LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(header).item;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return true;
  // The list gives the buffer; a longer text is cut to fit, as the list's own
  // items are.
  const std::wstring text = to_wide(drawn_part(cell(item.iItem, item.iSubItem), static_cast<size_t>(item.cchTextMax - 1)));
  const size_t copied = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
  std::copy_n(text.data(), copied, item.pszText);
  item.pszText[copied] = L'\0';
  return true;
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
