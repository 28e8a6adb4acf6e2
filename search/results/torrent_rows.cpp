/*
 * Maps info-hash keys to list rows so a torrent met again reuses its row, and keeps and names each
 * row's sites.
 */
#include "search/results/torrent_rows.h"

#include <algorithm>

#include "search/page/info_hash.h"

std::optional<std::size_t> TorrentRows::row_of(const Text& hash) const {
  const std::optional<std::string> key = info_hash_key(hash);
  if (!key) return std::nullopt;
  const auto found = rows_.find(*key);
  if (found == rows_.end()) return std::nullopt;
  return found->second;
}

void TorrentRows::remember(const Text& hash, std::size_t row) {
  // A text with no key is never stored; emplace keeps the first row remembered for a key.
  if (std::optional<std::string> key = info_hash_key(hash)) rows_.emplace(std::move(*key), row);
}

bool add_row_site(RowSites& sites, std::size_t site) {
  // Linear search; a site already listed leaves the order unchanged.
  if (std::find(sites.begin(), sites.end(), site) != sites.end()) return false;
  sites.push_back(site);
  return true;
}

Text site_cell(const RowSites& sites, const std::vector<Site>& all) {
  Text cell;
  for (const std::size_t site : sites) {
    if (site >= all.size()) continue;
    if (!cell.empty()) cell += "、";
    cell += all[site].name;
  }
  return cell;
}
