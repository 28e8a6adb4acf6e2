#pragma once
// The result list 超级列表框1 and what it shows: the rows of the hits since
// the last clearing, the collected text of every hit since start-up, how often
// the list learns its length, and the text of each cell it draws. Its columns:
// result_columns_win32.h; the tip of a cut title: title_tip_win32.h. The list is
// virtual (LVS_OWNERDATA): adding a page of hits costs the window one change
// of the list's length rather than a row and its cells each.
// Lives on the window's thread; the main window hands it the workers' hits,
// its timer and the list's notifications.
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <optional>
#include <vector>

#include "actions/result_view.h"
#include "app/result_columns_win32.h"
#include "app/title_tip_win32.h"
#include "search/results/list_rows.h"
#include "search/page/result_rows.h"
#include "search/settings/site.h"
#include "text/text.h"

class ResultList {
public:
  // Takes the list control `list` of `window`: its styles, colours and
  // columns, their widths for the sites of `settings` and for `dpi`. Starts
  // with no rows and no collected text.
  void attach(HWND window, HWND list, std::shared_ptr<const SearchSettings> settings, UINT dpi);
  // The columns' widths for `dpi` (the window moved to a display of another scale).
  void scale_columns(UINT dpi);
  // Lets go of the window once it is gone; rows and collected text stay readable.
  void detach();

  // Whole hits, in order, as ListRows::add_hits takes them (with several
  // sites, one row per torrent); rows whose site cell changed are redrawn.
  // When memory runs out it throws std::bad_alloc: the hits taken before
  // stay, each whole, and none is taken in part.
  void add_hits(std::vector<ResultHit>& hits);
  // The hits' records alone (an overtaken search's), each whole, in order;
  // throws as add_hits does.
  void add_records(const std::vector<ResultHit>& hits) { rows_.add_records(hits); }
  // Removes every row; the collected text stays.
  void clear_rows();

  int row_count() const { return warming_up_ ? 1 : static_cast<int>(rows_.size()); }
  // Tells the list its length if it does not know it yet, then gives the row
  // count: what a worker's final status names is what the list shows.
  int settle_row_count();
  // The text of one cell; the empty text for a row or column that does not exist.
  const Text& cell(int row, int column) const;
  // The hidden info-hash column of the selected row; nothing when none is selected.
  std::optional<Text> selected_hash() const;
  // The selected row's hash, title and site; nothing when none is selected.
  std::optional<SelectedRow> selected_row() const;
  // Every record appended since start-up, in order; never cleared.
  Text collected_text() const { return rows_.collected_text(); }
  // The screen point at the bottom-left corner of the selected row, which is
  // scrolled into view first; the list's top-left corner when none is selected.
  ScreenPoint keyboard_menu_point();

  // The list's timer (set on the window); false for another timer.
  bool on_timer(UINT_PTR timer);
  // Answers the list's LVN_GETDISPINFOW with the text of the cell it asks
  // for, and its title tip's TTN_GETDISPINFOW with the whole title under the
  // mouse when the title column cuts it (as much as a tip holds); false for
  // any other notification.
  bool on_notify(NMHDR& header);
  // The mouse moved in the list: a tip of another title cell than the one
  // showing goes.
  void on_mouse_move();
  // The tip that shows a cut title whole.
  HWND title_tip() const { return title_tip_.handle(); }

private:
  void schedule_new_rows();
  void warm_up_row_drawing();
  void schedule_sync(UINT delay);
  void sync_length();

  HWND window_ = nullptr;
  HWND list_ = nullptr;
  ListSites sites_ = ListSites::One;
  TitleTip title_tip_;
  ListRows rows_;
  // While the list's first drawing of a row is made at start-up: the list
  // shows one made-up row.
  bool warming_up_ = false;
  // How many rows the list has been told of, and in how many milliseconds it
  // is due to learn of more (0: not due).
  int rows_shown_ = 0;
  UINT sync_delay_ = 0;
  // Whether the vertical scroll bar of a frame being painted is drawn and
  // the rest of the frame is due.
  bool frame_rest_due_ = false;
};
