#pragma once
// What the result list holds, as data: the rows since its last clearing and
// the collected text of every hit since start-up (never cleared). With
// several sites, one row per torrent: a hit whose info-hash (hex or base32,
// any case) a row already has names its site in that row, and is neither a
// row nor a record of its own. Platform-free; used on one thread (the
// window's). Neither the rows nor the collected text grow by moving what
// they hold: a page of hits never waits while megabytes of earlier rows or
// records are copied to fresh memory.
#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "search/page/result_rows.h"
#include "search/settings/site.h"
#include "search/results/torrent_rows.h"
#include "text/text.h"

class ListRows {
public:
  // `settings`: the sites the hits come from (null: one).
  explicit ListRows(std::shared_ptr<const SearchSettings> settings = nullptr);

  bool several_sites() const { return several_sites_; }

  // Whole hits, in order: each row numbered with the row count once it is
  // added, its cells kept (with several sites, its site cell made from its
  // site), its record appended to the collected text. A hit whose torrent a
  // row has adds its site to that row, whose number goes into `renamed`.
  // When memory runs out it throws std::bad_alloc: the hits taken before
  // stay, each whole, and none is taken in part.
  void add_hits(std::vector<ResultHit>& hits, std::vector<std::size_t>& renamed);
  // The hits' records alone, each whole, in order; throws as add_hits does.
  void add_records(const std::vector<ResultHit>& hits);
  // Removes every row; the collected text stays.
  void clear();

  std::size_t size() const { return rows_.size(); }
  // The text of one cell; the empty text for a row or column that does not exist.
  const Text& cell(std::size_t row, std::size_t column) const;
  // The site that gave row `row`: of several, the first in the settings'
  // order (its number there); 0 with one site or for a row that does not exist.
  std::size_t first_site(std::size_t row) const;
  // Every record appended since start-up, in order.
  Text collected_text() const;

private:
  // Whether the hit's torrent has a row, which now names the hit's site too.
  bool merged_into_a_row(const ResultHit& hit, std::vector<std::size_t>& renamed);
  void add_hit(ResultHit& hit, std::vector<std::size_t>& renamed);
  Text& room_for_record(std::size_t bytes);

  std::shared_ptr<const SearchSettings> settings_;
  bool several_sites_ = false;
  std::deque<std::array<Text, kColumnCount>> rows_;
  // With several sites: the sites each row came from, and which row holds
  // which torrent.
  std::deque<RowSites> row_sites_;
  TorrentRows torrents_;
  std::vector<Text> collected_;  // in pieces of about a megabyte
};
