#include "search/page/result_rows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "search/page/page_decoding.h"

namespace {

std::string b(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// The fixture is a result page as the site sends it: UTF-8, LF lines. It is
// written by hand, apart from the page writer the Wine tests and benchmarks
// use (tests/support/result_page.cpp), so that it checks the patterns against
// a page of its own, with the site's odd spots (upper-case markup, a hit
// without a popularity line, a percent escape).
Text read_fixture_page(const char* name) {
  std::ifstream in(std::string(QUENLIT_TEST_DATA) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Text replace_all(Text text, const Text& from, const Text& to) {
  for (size_t at = text.find(from); at != Text::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct PageRun {
  FieldObjects objects;
  std::vector<ResultHit> hits;
};

// What the worker does with a fetched page: decode it, one object per field
// pattern over the decoded text, then every hit in page order.
void run_page(const Text& raw_page, PageRun& run) {
  const Text page = decode_page_text(raw_page, true);
  for (size_t i = 0; i < run.objects.size(); ++i) run.objects[i].create(*kFields[i].pattern, page);
  PageHits hits(run.objects);
  for (ResultHit hit; hits.next(hit);) run.hits.push_back(hit);
  // Once past the last hit it stays there.
  ResultHit after;
  EXPECT_FALSE(hits.next(after));
}

TEST(ResultRows, PatternsAreTheSiteLayoutInCodePage936) {
  EXPECT_EQ(title_pattern,
            "\n</a></h3>\n<dl class=\"BotInfo\">\n<div class=\"item-list\">(.*)\n</div>\n<dt>");
  // 创建日期 and the full-width colon A3 BA
  EXPECT_EQ(date_pattern, b({0xB4, 0xB4, 0xBD, 0xA8, 0xC8, 0xD5, 0xC6, 0xDA, 0xA3, 0xBA}) + "<span>(.*)</span>");
  EXPECT_EQ(size_pattern, b({'\n', 0xCE, 0xC4, 0xBC, 0xFE, 0xB4, 0xF3, 0xD0, 0xA1, 0xA3, 0xBA}) + "<span>(.*B)</span>");
  EXPECT_EQ(popularity_pattern,
            b({'\n', 0xB7, 0xC3, 0xCE, 0xCA, 0xC8, 0xC8, 0xB6, 0xC8, 0xA3, 0xBA}) + "<span>(\\d{1,100000})</span>");
  EXPECT_EQ(hash_pattern, "target=\"_blank\" href=\"/(.*).html\">");
  EXPECT_EQ(link_pattern,
            "<a href=\"(th.*)\" class=\"download\">" + b({0xD1, 0xB8, 0xC0, 0xD7, 0xC1, 0xB4, 0xBD, 0xD3}) + "</a>");
  EXPECT_EQ(kFields[0].pattern, &title_pattern);
  EXPECT_EQ(kFields[5].pattern, &link_pattern);
}

TEST(ResultRows, RecordIsThreeCrLfLines) {
  const Text record = make_hit_record("T", "D", "S", "H");
  EXPECT_EQ(record,
            "片名 T创建日期:D  文件大小:S\r\n"
            "磁力链接 magnet:?xt=urn:btih:H&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:H&xl\r\n");
  // 片名 and a space; the labels end in ASCII colons
  EXPECT_EQ(record.substr(0, 5), b({0xC6, 0xAC, 0xC3, 0xFB, ' '}));
  EXPECT_EQ(record.find(b({0xA3, 0xBA})), Text::npos);
  // missing values leave the labels in place
  EXPECT_EQ(make_hit_record("", "", "", ""),
            "片名 创建日期:  文件大小:\r\n"
            "磁力链接 magnet:?xt=urn:btih:&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:&xl\r\n");
}

TEST(ResultRows, FixturePageGivesOneRowPerHitInPageOrder) {
  PageRun run;
  run_page(read_fixture_page("result_page.html"), run);
  ASSERT_EQ(run.hits.size(), 4u);

  const ResultHit& first = run.hits[0];
  EXPECT_EQ(first.cells[kColNumber], "");  // numbered where the row is added
  EXPECT_EQ(first.cells[kColTitle], "Ubuntu 22.04 桌面版 amd64 ubuntu.iso");
  EXPECT_EQ(first.cells[kColSize], "4.69 GB");
  EXPECT_EQ(first.cells[kColDate], "2023-04-21");
  EXPECT_EQ(first.cells[kColPopularity], "1523");
  EXPECT_EQ(first.cells[kColHash], "5a2b0c3e7d1f4a6b8c9d0e1f2a3b4c5d6e7f8a9b");
  EXPECT_EQ(first.cells[kColLink], "thunder://QUFtYWduZXQ6P3h0PXVybjpidGloOjVhMmI=");
  EXPECT_EQ(first.record,
            "片名 Ubuntu 22.04 桌面版 amd64 ubuntu.iso创建日期:2023-04-21  文件大小:4.69 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:5a2b0c3e7d1f4a6b8c9d0e1f2a3b4c5d6e7f8a9b&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:5a2b0c3e7d1f4a6b8c9d0e1f2a3b4c5d6e7f8a9b&xl\r\n");
  // 桌面版 in code page 936
  EXPECT_NE(first.record.find(b({0xD7, 0xC0, 0xC3, 0xE6, 0xB0, 0xE6})), Text::npos);

  EXPECT_EQ(run.hits[1].cells[kColHash], "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c");
  EXPECT_EQ(run.hits[1].cells[kColSize], "1.13 gb");  // "B" matches either case
  EXPECT_EQ(run.hits[2].cells[kColTitle], "学习 ubuntu 视频教程 全集");
  EXPECT_EQ(run.hits[3].cells[kColDate], "2018-04-26");
}

TEST(ResultRows, HighlightMarkupRemovedInEitherCase) {
  PageRun run;
  run_page(read_fixture_page("result_page.html"), run);
  ASSERT_EQ(run.hits.size(), 4u);
  // capital tags, and an escape in the title decoded
  EXPECT_EQ(run.hits[1].cells[kColTitle], "UBUNTU Server 20.04 LTS (live)");
  for (const ResultHit& hit : run.hits) {
    EXPECT_EQ(hit.cells[kColTitle].find('<'), Text::npos) << hit.cells[kColTitle];
    EXPECT_EQ(hit.record.find('<'), Text::npos);
  }
}

// The third hit has no popularity line: its cell is empty and the hits
// after it keep their own.
TEST(ResultRows, MissingPopularityLineLeavesThatHitsCellEmpty) {
  PageRun run;
  run_page(read_fixture_page("result_page.html"), run);
  ASSERT_EQ(run.hits.size(), 4u);
  EXPECT_EQ(run.objects[3].match_count(), 3);
  EXPECT_EQ(run.hits[0].cells[kColPopularity], "1523");
  EXPECT_EQ(run.hits[1].cells[kColPopularity], "87");
  EXPECT_EQ(run.hits[2].cells[kColPopularity], "");
  EXPECT_EQ(run.hits[3].cells[kColPopularity], "40");
  // the other fields stay with their hits
  EXPECT_EQ(run.hits[2].cells[kColHash], "aaaabbbbccccddddeeeeffff0000111122223333");
  EXPECT_EQ(run.hits[3].cells[kColHash], "9999888877776666555544443333222211110000");
}

TEST(ResultRows, CrLfPageGivesNoRows) {
  PageRun run;
  run_page(replace_all(read_fixture_page("result_page.html"), "\n", "\r\n"), run);
  EXPECT_EQ(run.objects[0].match_count(), 0);
  EXPECT_TRUE(run.hits.empty());
}

TEST(ResultRows, NoTitleMatchesGiveNothingWhateverTheOtherFieldsFind) {
  PageRun run;
  run_page(replace_all(read_fixture_page("result_page.html"), "item-list", "item-lst"), run);
  EXPECT_EQ(run.objects[1].match_count(), 4);
  EXPECT_EQ(run.objects[4].match_count(), 4);
  EXPECT_TRUE(run.hits.empty());

  PageRun empty;
  run_page("", empty);
  EXPECT_TRUE(empty.hits.empty());
}

// The first hit's title no longer has the site's layout: its fields belong
// to no hit and are never read; the next hit keeps its own, the info-hash
// above its title included.
TEST(ResultRows, FieldsOfAHitWithoutATitleAreIgnored) {
  const Text raw = read_fixture_page("result_page.html");
  const Text botinfo = "<dl class=\"BotInfo\">";
  const size_t cut = raw.find(botinfo);
  ASSERT_NE(cut, Text::npos);
  PageRun run;
  run_page(Text(raw).replace(cut, botinfo.size(), "<dl class=\"Info\">"), run);
  ASSERT_EQ(run.hits.size(), 3u);
  EXPECT_EQ(run.hits[0].cells[kColTitle], "UBUNTU Server 20.04 LTS (live)");
  EXPECT_EQ(run.hits[0].cells[kColHash], "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c");
  EXPECT_EQ(run.hits[0].cells[kColDate], "2020-04-23");
  EXPECT_EQ(run.hits[0].cells[kColSize], "1.13 gb");
  EXPECT_EQ(run.hits[0].cells[kColPopularity], "87");
  EXPECT_EQ(run.hits[0].cells[kColLink], "thunder://QUFtYWduZXQ6P3h0PXVybjpidGloOjBmMWU=");
}

// One hit in the site's layout (UTF-8, as the site sends it), written here
// apart from the shared page writer. A field left out has no line; a hit
// without its info-hash has a title link without it.
struct HitOnPage {
  std::string title;
  std::optional<std::string> date, size, popularity, hash, link;
};

HitOnPage hit(int n) {
  const std::string d = std::to_string(n);
  return {"hit " + d,          "2021-01-0" + d,        d + ".5 GB", d + "0",
          d + "a" + d + "b" + d + "c" + d + "d", "thunder://" + d};
}

HitOnPage lacking(HitOnPage hit, std::optional<std::string> HitOnPage::*field) {
  (hit.*field).reset();
  return hit;
}

std::string page_of(const std::vector<HitOnPage>& hits, const std::string& head = "") {
  std::string page = "<!DOCTYPE html>\n<html>\n<body>\n" + head + "<div class=\"search-list\">\n";
  for (const HitOnPage& h : hits) {
    page += "<div class=\"search-item\">\n<div class=\"item-title\">\n<h3><a";
    if (h.hash) page += " target=\"_blank\" href=\"/" + *h.hash + ".html\"";
    page += ">\n" + h.title + "\n</a></h3>\n<dl class=\"BotInfo\">\n<div class=\"item-list\">" + h.title +
            "\n</div>\n<dt>";
    if (h.date) page += u8"创建日期：<span>" + *h.date + "</span>";
    page += "\n";
    if (h.size) page += u8"文件大小：<span>" + *h.size + "</span>\n";
    if (h.popularity) page += u8"访问热度：<span>" + *h.popularity + "</span>\n";
    page += "</dt>\n<dd>";
    if (h.link) page += "<a href=\"" + *h.link + u8"\" class=\"download\">迅雷链接</a>";
    page += "</dd>\n</dl>\n</div>\n</div>\n";
  }
  return page + "</div>\n</body>\n</html>\n";
}

// The cells of one row, columns 1 to 6.
struct Row {
  Text title, size, date, popularity, hash, link;
};

TEST(ResultRows, EveryHitKeepsItsOwnFields) {
  const Text long_title = "hit 2 " + Text(1'100'000, 'x');
  const Text long_size = "2" + Text(1'100'000, '0') + " GB";
  HitOnPage long_title_hit = hit(2);
  long_title_hit.title = long_title;
  HitOnPage long_size_hit = hit(2);
  long_size_hit.size = long_size;
  // A percent sign at the end of a title takes the line feed after it as
  // its escape: that hit's title is not found.
  HitOnPage lost_title = hit(2);
  lost_title.title = "hit 2 100%";
  const std::string fields_before_first_title =
      "<a target=\"_blank\" href=\"/about.html\">\n" + std::string(u8"<p>创建日期：<span>1999-09-09</span>\n") +
      u8"文件大小：<span>9 GB</span>\n访问热度：<span>9</span>\n<a href=\"thunder://0\" class=\"download\">迅雷链接</a>\n";

  const Row row1 = {"hit 1", "1.5 GB", "2021-01-01", "10", "1a1b1c1d", "thunder://1"};
  const Row row2 = {"hit 2", "2.5 GB", "2021-01-02", "20", "2a2b2c2d", "thunder://2"};
  const Row row3 = {"hit 3", "3.5 GB", "2021-01-03", "30", "3a3b3c3d", "thunder://3"};
  const Row row4 = {"hit 4", "4.5 GB", "2021-01-04", "40", "4a4b4c4d", "thunder://4"};
  const struct {
    const char* name;
    std::string page;
    std::vector<Row> rows;
  } cases[] = {
      {"every field", page_of({hit(1), hit(2), hit(3), hit(4)}), {row1, row2, row3, row4}},
      {"hit 2 without its info-hash",
       page_of({hit(1), lacking(hit(2), &HitOnPage::hash), hit(3), hit(4)}),
       {row1, {"hit 2", "2.5 GB", "2021-01-02", "20", "", "thunder://2"}, row3, row4}},
      {"hit 2 without its size",
       page_of({hit(1), lacking(hit(2), &HitOnPage::size), hit(3), hit(4)}),
       {row1, {"hit 2", "", "2021-01-02", "20", "2a2b2c2d", "thunder://2"}, row3, row4}},
      {"hit 1 without its popularity",
       page_of({lacking(hit(1), &HitOnPage::popularity), hit(2), hit(3), hit(4)}),
       {{"hit 1", "1.5 GB", "2021-01-01", "", "1a1b1c1d", "thunder://1"}, row2, row3, row4}},
      {"hit 3 without its date, hit 4 without its link",
       page_of({hit(1), hit(2), lacking(hit(3), &HitOnPage::date), lacking(hit(4), &HitOnPage::link)}),
       {row1, row2, {"hit 3", "3.5 GB", "", "30", "3a3b3c3d", "thunder://3"},
        {"hit 4", "4.5 GB", "2021-01-04", "40", "4a4b4c4d", ""}}},
      {"a hit without any field but its title",
       page_of({hit(1), {"hit 2", {}, {}, {}, {}, {}}, hit(3)}),
       {row1, {"hit 2", "", "", "", "", ""}, row3}},
      {"hit 2's title not found", page_of({hit(1), lost_title, hit(3), hit(4)}), {row1, row3, row4}},
      {"fields before the first title", page_of({hit(1), hit(2)}, fields_before_first_title), {row1, row2}},
      {"a title line of 1.1 million characters",
       page_of({hit(1), long_title_hit, hit(3)}),
       {row1, {long_title, "2.5 GB", "2021-01-02", "20", "2a2b2c2d", "thunder://2"}, row3}},
      {"a size line of 1.1 million characters",
       page_of({hit(1), long_size_hit, hit(3)}),
       {row1, {"hit 2", long_size, "2021-01-02", "20", "2a2b2c2d", "thunder://2"}, row3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PageRun run;
    run_page(c.page, run);
    EXPECT_EQ(run.hits.size(), c.rows.size());
    if (run.hits.size() != c.rows.size()) continue;
    for (size_t r = 0; r < c.rows.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r + 1));
      const ResultHit& got = run.hits[r];
      const Row& want = c.rows[r];
      // (long cells compared whole, but not printed)
      EXPECT_TRUE(got.cells[kColTitle] == want.title) << got.cells[kColTitle].substr(0, 40);
      EXPECT_TRUE(got.cells[kColSize] == want.size) << got.cells[kColSize].substr(0, 40);
      EXPECT_EQ(got.cells[kColDate], want.date);
      EXPECT_EQ(got.cells[kColPopularity], want.popularity);
      EXPECT_EQ(got.cells[kColHash], want.hash);
      EXPECT_EQ(got.cells[kColLink], want.link);
      // the record carries the same values, a missing one as an empty piece
      EXPECT_TRUE(got.record == make_hit_record(want.title, want.date, want.size, want.hash));
    }
  }
}

TEST(ResultRows, AHitWithoutItsInfoHashHasAnEmptyMagnetLink) {
  PageRun run;
  run_page(page_of({hit(1), lacking(hit(2), &HitOnPage::hash), hit(3)}), run);
  ASSERT_EQ(run.hits.size(), 3u);
  EXPECT_EQ(run.hits[1].record,
            "片名 hit 2创建日期:2021-01-02  文件大小:2.5 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:&xl\r\n");
  EXPECT_EQ(run.hits[2].record,
            "片名 hit 3创建日期:2021-01-03  文件大小:3.5 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:3a3b3c3d&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:3a3b3c3d&xl\r\n");
}

}  // namespace
