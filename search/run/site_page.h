#pragma once
// One site's result page for a search: asked of the site's addresses in turn
// until one answers (the one that answered last first), decoded in the
// site's page encoding over the fetched bytes (a page is never held twice),
// read by the layout's field patterns, and told apart from a bot check: a
// page without hits that holds a challenge's marks is the check, not an
// empty result, and the next address is tried.
#include <cstddef>
#include <cstdint>

#include "search/fetch/fetch_result.h"
#include "search/page/page_text.h"
#include "search/page/result_rows.h"
#include "search/run/search_services.h"
#include "text/text.h"

struct SitePage {
  FetchOutcome outcome = FetchOutcome::kUnreachable;
  int http_status = 0;  // 0: no answer, or one without a status code
  // The page's text (empty when nothing came), published as the page text;
  // the reader's own hold on it, so that another page's replacing it, or the
  // release at exit, never frees it while the patterns run over it.
  PageTextSlot::Handle text;
  FieldObjects objects;  // over `text`, in the order of kFields
};

// Reads page `page` of `keyword` at site `site` into `out`. The window is
// told how much of a slow page has come.
void read_site_page(std::size_t site, std::int32_t page, const Text& keyword, const SearchServices& services,
                    SitePage& out);
