#pragma once
// What one site's page of a search may do to the window that shows its hits.
// Each call is carried out whole on the window's thread, one at a time, so
// another page's call falls before or after it, never inside; the window's
// thread never waits on a page. While the page's search is the newest, its
// hits become rows and its end shows in the status line; once a newer search
// has taken the window over, its hits' records are still collected and
// nothing else of it is shown.
#include <cstddef>
#include <vector>

#include "search/page/result_rows.h"
#include "search/run/site_end.h"

class ResultWindow {
public:
  virtual ~ResultWindow() = default;
  // Adds the hits in order, each one a unit: its row at the end of the list,
  // numbered with the list's row count once it is added (with several sites,
  // a hit whose info-hash a row already has names its site in that row
  // instead), and its record appended to the collected text. Throws
  // std::bad_alloc when the window ran out of memory taking them: the hits
  // before stay whole, the rest are not taken.
  virtual void add_hits(std::vector<ResultHit> hits) = 0;
  // How much of a slow page has come so far.
  virtual void page_arriving(std::size_t bytes) = 0;
  // How the page ended; the last call.
  virtual void page_ended(const SiteEnd& end) = 0;
};
