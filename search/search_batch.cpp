/*
 * Keeps the progress of one search over its pages and sites: add_page opens a page with one empty
 * end per site, ended fills a site's end, and status turns these ends and the bytes last reported
 * into the status line.
 */
#include "search/search_batch.h"

#include <string>
#include <utility>

#include "search/search_status.h"

SearchBatch::SearchBatch(std::shared_ptr<SearchTicket> ticket, Text keyword,
                         std::shared_ptr<const SearchSettings> settings)
    : ticket_(std::move(ticket)), keyword_(std::move(keyword)), settings_(std::move(settings)) {}

std::size_t SearchBatch::add_page(std::int32_t page) {
  // An end left empty is shown by final_status as a default SiteEnd.
  pages_.push_back(Page{page, std::vector<std::optional<SiteEnd>>(site_count()), 0});
  return pages_.size() - 1;
}

void SearchBatch::arriving(std::size_t bytes) { arrived_ = bytes; }

void SearchBatch::ended(std::size_t page, std::size_t site, const SiteEnd& end) {
  if (page >= pages_.size() || site >= site_count()) return;
  Page& p = pages_[page];
  // A site's second end is ignored, so sites_ended counts each site once and pages_done_ rises
  // once per page.
  if (p.ends[site]) return;
  p.ends[site] = end;
  if (++p.sites_ended == site_count()) ++pages_done_;
}

Text SearchBatch::status(int rows) const {
  if (out_of_memory_) return kOutOfMemoryStatus;
  if (!running()) return final_status(rows);
  // With several pages the line counts finished pages (2 of 3); with one page and several sites,
  // the sites that ended; otherwise the bytes received.
  if (pages_.size() > 1) return pages_searching_status(pages_done_, pages_.size());
  if (site_count() > 1) return sites_searching_status(pages_.empty() ? 0 : pages_[0].sites_ended, site_count());
  return arrived_ ? receiving_status(*arrived_) : kSearchingStatus;
}

// Each end named as the status line tells it apart: by its page when the
// batch has several, by its site when the search asks several.
Text SearchBatch::final_status(int rows) const {
  const bool several_pages = pages_.size() > 1;
  const bool several_sites = site_count() > 1;
  std::vector<NamedEnd> ends;
  for (const Page& page : pages_) {
    for (std::size_t site = 0; site < site_count(); ++site) {
      Text name;
      if (several_pages) name = "第 " + std::to_string(page.number) + " 页";
      if (several_sites) name += settings_->sites[site].name;
      ends.push_back(NamedEnd{std::move(name), page.ends[site].value_or(SiteEnd{})});
    }
  }
  return search_status(ends, rows);
}
