#pragma once
// With several sites, one row per torrent: a hit whose info-hash (hex or
// base32, any case) a row of the list already has is no row of its own; that
// row names its site too. Each row keeps the sites that gave it as their
// numbers, and its site cell is made from them.
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "search/settings/site.h"
#include "text/text.h"

class TorrentRows {
public:
  // The row (from 0) that already holds the torrent of `hash`; nothing for a
  // new torrent, or a text that is no info-hash.
  std::optional<std::size_t> row_of(const Text& hash) const;
  // `hash`'s torrent is row `row` from now on (a text that is no info-hash is
  // never looked for again).
  void remember(const Text& hash, std::size_t row);
  void clear() { rows_.clear(); }

private:
  std::unordered_map<std::string, std::size_t> rows_;
};

// The sites that gave a row, in the order they gave it.
using RowSites = std::vector<std::size_t>;

// Adds `site` to `sites` unless it is there; whether it was added.
bool add_row_site(RowSites& sites, std::size_t site);

// The site cell of a row: its sites' names, "甲站、乙站".
Text site_cell(const RowSites& sites, const std::vector<Site>& all);
