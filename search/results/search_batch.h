#pragma once
// The newest search as the window keeps it, on the window's thread alone: its
// keyword, the pages asked for in it, and how each site's page of each ended.
// 搜索 (or Enter) begins a search; a page command joins the running search of
// the same keyword as one more page of its batch, and begins a search of its
// own otherwise. The status line is made from it: "正在搜索...." (with how
// much of a slow page has come, how many sites have answered, or how many
// pages are done) while any page still comes, then one final text for all.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "search/results/search_status.h"
#include "search/run/search_ticket.h"
#include "search/settings/site.h"
#include "search/run/site_end.h"
#include "text/text.h"

class SearchBatch {
public:
  SearchBatch(std::shared_ptr<SearchTicket> ticket, Text keyword, std::shared_ptr<const SearchSettings> settings);

  const std::shared_ptr<SearchTicket>& ticket() const { return ticket_; }
  const std::shared_ptr<const SearchSettings>& settings() const { return settings_; }
  // Whether a page command for `keyword` joins this search: while a page of
  // it still comes, for its own keyword.
  bool joined_by(const Text& keyword) const { return running() && keyword == keyword_; }

  // One more page, asked of every site; gives its place in the batch.
  std::size_t add_page(std::int32_t page);
  std::size_t page_count() const { return pages_.size(); }
  // How much of the only page of the only site has come, when that is slow.
  void arriving(std::size_t bytes);
  // Site `site`'s page in place `page` ended (told once; any other is ignored).
  void ended(std::size_t page, std::size_t site, const SiteEnd& end);
  // Memory ran out taking this search's hits, reading one of its pages or
  // queueing one: the search has ended, its pages and sites that have not
  // started never start, and its status says so from now on.
  void ran_out_of_memory() {
    out_of_memory_ = true;
    ticket_->stale.stop();
  }

  // Whether a page still comes.
  bool running() const { return !out_of_memory_ && pages_done_ < pages_.size(); }
  // The status line's text and tip; `rows`: the list's rows.
  StatusLine status(int rows) const;

private:
  struct Page {
    std::int32_t number;
    std::vector<std::optional<SiteEnd>> ends;  // per site, in settings order
    std::size_t sites_ended = 0;
  };
  std::size_t site_count() const { return settings_->sites.size(); }
  Text status_text(int rows) const;
  Text final_status(int rows) const;
  // How the status names the end of `site` on `page`; the tip names even
  // the only one, by its site.
  Text end_name(const Page& page, std::size_t site, bool in_tip) const;

  std::shared_ptr<SearchTicket> ticket_;
  Text keyword_;
  std::shared_ptr<const SearchSettings> settings_;
  std::vector<Page> pages_;
  std::size_t pages_done_ = 0;
  std::optional<std::size_t> arrived_;
  bool out_of_memory_ = false;
};
