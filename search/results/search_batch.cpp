/*
 * Keeps one search batch's pages and how each site's page of each ended, and builds the status
 * line from them. add_page appends a page with an empty slot per site, and ended fills a slot
 * once, counting a page done when all its slots are filled. running holds while the out-of-memory
 * flag is unset and fewer pages are done than added. status_text chooses between the running texts
 * and the final one, and status adds a tip line for each end already told.
 */
#include "search/results/search_batch.h"

#include <string>
#include <utility>


SearchBatch::SearchBatch(std::shared_ptr<SearchTicket> ticket, Text keyword,
                         std::shared_ptr<const SearchSettings> settings)
    : ticket_(std::move(ticket)), keyword_(std::move(keyword)), settings_(std::move(settings)) {}

std::size_t SearchBatch::add_page(std::int32_t page) {
  // Every site's slot starts empty; the returned index is the `page` that ended takes later.
  pages_.push_back(Page{page, std::vector<std::optional<SiteEnd>>(site_count()), 0});
  return pages_.size() - 1;
}

void SearchBatch::arriving(std::size_t bytes) { arrived_ = bytes; }

void SearchBatch::ended(std::size_t page, std::size_t site, const SiteEnd& end) {
  if (page >= pages_.size() || site >= site_count()) return;
  Page& p = pages_[page];
  // A repeated end for a slot is dropped, so sites_ended never counts a site twice and pages_done_
  // rises once per page.
  if (p.ends[site]) return;
  p.ends[site] = end;
  // With 3 sites, the third distinct end makes sites_ended 3 and the page counts as done.
  if (++p.sites_ended == site_count()) ++pages_done_;
}

StatusLine SearchBatch::status(int rows) const {
  StatusLine line{status_text(rows), Text()};
  line.tip = line.text;
  for (const Page& page : pages_) {
    for (std::size_t site = 0; site < site_count(); ++site) {
      if (page.ends[site]) line.tip += "\r\n" + end_name(page, site, true) + "：" + end_tip_text(*page.ends[site]);
    }
  }
  return line;
}

Text SearchBatch::status_text(int rows) const {
  if (out_of_memory_) return kOutOfMemoryStatus;
  if (!running()) return final_status(rows);
  // Several pages outrank several sites: with 2 pages of 3 sites the status counts pages, not
  // sites.
  if (pages_.size() > 1) return pages_searching_status(pages_done_, pages_.size());
  if (site_count() > 1) return sites_searching_status(pages_.empty() ? 0 : pages_[0].sites_ended, site_count());
  // Bytes show only after arriving was called; before that, the plain searching text.
  return arrived_ ? receiving_status(*arrived_) : kSearchingStatus;
}

// Each end named as the status line tells it apart: by its page when the
// batch has several, by its site when the search asks several.
Text SearchBatch::end_name(const Page& page, std::size_t site, bool in_tip) const {
  const bool several_pages = pages_.size() > 1;
  Text name = several_pages ? "第 " + std::to_string(page.number) + " 页" : Text();
  // With one page and one site the line stays unnamed, but the tip still names the site.
  if (site_count() > 1 || (in_tip && !several_pages)) name += settings_->sites[site].name;
  return name;
}

Text SearchBatch::final_status(int rows) const {
  std::vector<NamedEnd> ends;
  for (const Page& page : pages_) {
    for (std::size_t site = 0; site < site_count(); ++site) {
      // An end never told reads as a default SiteEnd.
      ends.push_back(NamedEnd{end_name(page, site, false), page.ends[site].value_or(SiteEnd{})});
    }
  }
  return search_status(ends, rows);
}
