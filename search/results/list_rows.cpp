#include "search/results/list_rows.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>

namespace {

// The collected text is kept in pieces of this size: appending never copies
// what was collected before.
constexpr std::size_t kCollectedPiece = 1 << 20;

}  // namespace

ListRows::ListRows(std::shared_ptr<const SearchSettings> settings)
    : settings_(std::move(settings)), several_sites_(settings_ && settings_->sites.size() > 1) {}

void ListRows::add_hits(std::vector<ResultHit>& hits, std::vector<std::size_t>& renamed) {
  for (ResultHit& hit : hits) add_hit(hit, renamed);
}

void ListRows::add_records(const std::vector<ResultHit>& hits) {
  for (const ResultHit& hit : hits) room_for_record(hit.record.size()) += hit.record;
}

// The piece a record of `bytes` goes into, with room for it already made,
// so that appending the record cannot fail.
Text& ListRows::room_for_record(std::size_t bytes) {
  if (collected_.empty() || collected_.back().capacity() - collected_.back().size() < bytes) {
    Text piece;
    piece.reserve(std::max(kCollectedPiece, bytes));
    collected_.push_back(std::move(piece));
  }
  return collected_.back();
}

// A hit is taken whole or not at all: whatever may fail to allocate (room
// for its record, its number, its cells, its row) comes before its record is
// appended, which then cannot fail.
void ListRows::add_hit(ResultHit& hit, std::vector<std::size_t>& renamed) {
  if (several_sites_ && merged_into_a_row(hit, renamed)) return;
  Text& piece = room_for_record(hit.record.size());
  hit.cells[kColNumber] = std::to_string(rows_.size() + 1);
  if (several_sites_) {
    RowSites sites{hit.site};
    hit.cells[kColSite] = site_cell(sites, settings_->sites);
    row_sites_.push_back(std::move(sites));
    try {
      rows_.push_back(std::move(hit.cells));
    } catch (...) {
      row_sites_.pop_back();
      throw;
    }
    // A torrent that cannot be remembered for want of memory only gives a
    // row of its own again later.
    try {
      torrents_.remember(rows_.back()[kColHash], rows_.size() - 1);
    } catch (const std::bad_alloc&) {
    }
  } else {
    rows_.push_back(std::move(hit.cells));
  }
  piece += hit.record;
}

bool ListRows::merged_into_a_row(const ResultHit& hit, std::vector<std::size_t>& renamed) {
  const std::optional<std::size_t> row = torrents_.row_of(hit.cells[kColHash]);
  if (!row || *row >= rows_.size()) return false;
  RowSites sites = row_sites_[*row];
  if (add_row_site(sites, hit.site)) {
    // What may fail comes first: a row to redraw that did not change costs
    // a paint, a changed row not redrawn would show its old cell.
    renamed.push_back(*row);
    rows_[*row][kColSite] = site_cell(sites, settings_->sites);
    row_sites_[*row] = std::move(sites);
  }
  return true;
}

void ListRows::clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  row_sites_.clear();
  row_sites_.shrink_to_fit();
  torrents_.clear();
}

const Text& ListRows::cell(std::size_t row, std::size_t column) const {
  static const Text kNone;
  if (row >= rows_.size() || column >= kColumnCount) return kNone;
  return rows_[row][column];
}

std::size_t ListRows::first_site(std::size_t row) const {
  if (row >= row_sites_.size() || row_sites_[row].empty()) return 0;
  return *std::min_element(row_sites_[row].begin(), row_sites_[row].end());
}

Text ListRows::collected_text() const {
  std::size_t size = 0;
  for (const Text& piece : collected_) size += piece.size();
  Text whole;
  whole.reserve(size);
  for (const Text& piece : collected_) whole += piece;
  return whole;
}
