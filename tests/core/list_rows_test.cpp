#include "search/results/list_rows.h"
#include "tests/core/sites_named.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

ResultHit hit_of(std::size_t site, const Text& title, const Text& hash) {
  ResultHit hit;
  hit.site = site;
  hit.cells[kColTitle] = title;
  hit.cells[kColHash] = hash;
  hit.record = "片名 " + title + "\r\n";
  return hit;
}

std::vector<std::string> titles_and_sites(const ListRows& rows) {
  std::vector<std::string> shown;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    shown.push_back(rows.cell(row, kColNumber) + " " + rows.cell(row, kColTitle) + " / " + rows.cell(row, kColSite));
  }
  return shown;
}

const Text kHashA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const Text kHashB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
const Text kHashC = "cccccccccccccccccccccccccccccccccccccccc";

// The same torrent from several sites (its hash in either case, or spelled
// in base32) is one row naming every site that gave it, and one record.
TEST(ListRows, WithSeveralSitesOneRowPerInfoHashNamingEverySiteThatGaveIt) {
  ListRows rows(sites_named({"甲站", "乙站", "丙站"}));
  const Text upper_a = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  const Text base32_b = "xo53xo53xo53xo53xo53xo53xo53xo53";
  std::vector<std::size_t> renamed;
  std::vector<ResultHit> first = {hit_of(0, "a 1", kHashA), hit_of(0, "a 2", kHashB)};
  rows.add_hits(first, renamed);
  std::vector<ResultHit> second = {hit_of(1, "b 1", upper_a), hit_of(1, "b 2", kHashC), hit_of(1, "b 3", "no hash"),
                                   hit_of(1, "b 4", "no hash")};
  rows.add_hits(second, renamed);
  std::vector<ResultHit> third = {hit_of(2, "c 1", base32_b), hit_of(2, "c 2", upper_a), hit_of(2, "c 3", kHashA)};
  rows.add_hits(third, renamed);
  EXPECT_EQ(titles_and_sites(rows),
            (std::vector<std::string>{"1 a 1 / 甲站、乙站、丙站", "2 a 2 / 甲站、丙站", "3 b 2 / 乙站", "4 b 3 / 乙站",
                                      "5 b 4 / 乙站"}));
  EXPECT_EQ(renamed, (std::vector<std::size_t>{0, 1, 0}));
  EXPECT_EQ(rows.collected_text(), "片名 a 1\r\n片名 a 2\r\n片名 b 2\r\n片名 b 3\r\n片名 b 4\r\n");
  // A row's site for its own page: the first of its sites in the settings'
  // order, whichever gave it first.
  std::vector<ResultHit> fourth = {hit_of(2, "c 4", "dddddddddddddddddddddddddddddddddddddddd"),
                                   hit_of(1, "b 5", "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD")};
  rows.add_hits(fourth, renamed);
  EXPECT_EQ(rows.cell(5, kColTitle), "c 4");
  const std::size_t first_sites[] = {0, 0, 1, 1, 1, 1};
  for (std::size_t row = 0; row < 6; ++row) EXPECT_EQ(rows.first_site(row), first_sites[row]) << row;
  EXPECT_EQ(rows.first_site(6), 0u);

  // A new list starts again; the collected text stays.
  rows.clear();
  std::vector<ResultHit> again = {hit_of(1, "b 1", upper_a)};
  rows.add_hits(again, renamed);
  EXPECT_EQ(titles_and_sites(rows), (std::vector<std::string>{"1 b 1 / 乙站"}));
  EXPECT_EQ(rows.collected_text(),
            "片名 a 1\r\n片名 a 2\r\n片名 b 2\r\n片名 b 3\r\n片名 b 4\r\n片名 c 4\r\n片名 b 1\r\n");
}

// With one site every hit is a row, twins included, with no site cell; an
// overtaken search's hits add their records alone.
TEST(ListRows, WithOneSiteEveryHitIsARowAndRecordsAloneAddNoRow) {
  ListRows rows(sites_named({"甲站"}));
  std::vector<std::size_t> renamed;
  std::vector<ResultHit> hits = {hit_of(0, "a 1", kHashA), hit_of(0, "a 2", kHashA)};
  rows.add_hits(hits, renamed);
  EXPECT_EQ(titles_and_sites(rows), (std::vector<std::string>{"1 a 1 / ", "2 a 2 / "}));
  rows.add_records({hit_of(0, "old 1", kHashB), hit_of(0, "old 2", kHashC)});
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.collected_text(), "片名 a 1\r\n片名 a 2\r\n片名 old 1\r\n片名 old 2\r\n");
  EXPECT_EQ(rows.cell(2, kColTitle), "");
  EXPECT_EQ(rows.cell(0, kColumnCount), "");
}

}  // namespace
