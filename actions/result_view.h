#pragma once
// What the result actions read from the window that shows the hits, and the
// things they ask it to do. Each call is carried out whole on the window's
// thread, where the actions run.
#include <cstddef>
#include <optional>

#include "search/fetch/site_address.h"
#include "search/settings/site.h"
#include "text/text.h"

// A point on the screen, in pixels.
struct ScreenPoint {
  int x;
  int y;
};

// The selected row as the actions use it: its cells as the page gave them
// (nothing checked yet) and where it came from.
struct SelectedRow {
  Text hash;  // the hidden info-hash column
  Text title;
  std::size_t site = 0;  // the site that gave it (of several, the first in the settings' order)
};

class ResultView {
public:
  virtual ~ResultView() = default;
  virtual int row_count() = 0;
  // The info-hash of the first selected row; nothing when no row is selected.
  virtual std::optional<Text> selected_hash() = 0;
  // The first selected row; nothing when no row is selected.
  virtual std::optional<SelectedRow> selected_row() = 0;
  // The settings the window's searches carry: the sites, their layouts, the
  // trackers of a full magnet link.
  virtual const SearchSettings& settings() = 0;
  // The address of site `site` (its number in the settings) that answered
  // last; its first before one did.
  virtual SiteAddress answering_address(std::size_t site) = 0;
  // Every record collected since start-up.
  virtual Text collected_text() = 0;
  // Shows the popup menu 菜单 with its left top corner at the screen point,
  // owned by the window; returns when it closes. A chosen item reaches the
  // window as a command afterwards.
  virtual void show_menu(int x, int y) = 0;
  // Where the menu shows when it is asked for from the keyboard: beside the
  // selected row (scrolled into view), or at the list's top-left corner when
  // no row is selected.
  virtual ScreenPoint keyboard_menu_point() = 0;
  // Whether a hit is on its way to the download client of the settings
  // ([download]); a second send waits until it has arrived.
  virtual bool sending_to_client() = 0;
  // Sends `row`'s full magnet link (its hash already checked) to the
  // download client, off the window's thread; the window tells how it ended.
  virtual void send_to_client(const SelectedRow& row) = 0;
};
