#include "search/results/search_batch.h"
#include "tests/core/sites_named.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

SiteEnd page_end(FetchOutcome outcome, int hits, int http_status = 200, bool read_to_end = true) {
  SiteEnd end;
  end.outcome = outcome;
  end.hits = hits;
  end.http_status = outcome == FetchOutcome::kWhole || outcome == FetchOutcome::kIncomplete ? http_status : 0;
  end.read_to_end = read_to_end;
  return end;
}

const SiteEnd kWhole5 = page_end(FetchOutcome::kWhole, 5);
const SiteEnd kCut = page_end(FetchOutcome::kIncomplete, 2);
const SiteEnd kSilent = page_end(FetchOutcome::kNoAnswer, 0);
const SiteEnd kClosed = page_end(FetchOutcome::kUnreachable, 0);

SearchBatch batch_of(const std::vector<Text>& sites) {
  return SearchBatch(std::make_shared<SearchTicket>(1), "abc", sites_named(sites));
}

// Three quick clicks on 下一页: the status counts the pages that are done,
// an early page's end writes no final status, and the last one's does.
TEST(SearchBatch, ThePagesOfABatchAreCountedUntilTheLastEnds) {
  SearchBatch batch = batch_of({"甲站"});
  EXPECT_FALSE(batch.running());
  EXPECT_FALSE(batch.joined_by("abc"));
  const std::size_t second = batch.add_page(2);
  EXPECT_EQ(batch.status(0).text, "正在搜索....");
  batch.arriving(350 * 1024);
  EXPECT_EQ(batch.status(0).text, "正在搜索....（已收到 350 KB）");
  EXPECT_TRUE(batch.joined_by("abc"));
  EXPECT_FALSE(batch.joined_by("abcd"));
  const std::size_t third = batch.add_page(3);
  EXPECT_EQ(batch.status(0).text, "正在搜索....（已完成 0/2 页）");
  const std::size_t fourth = batch.add_page(4);
  batch.ended(third, 0, kWhole5);
  EXPECT_EQ(batch.status(5).text, "正在搜索....（已完成 1/3 页）");
  batch.ended(third, 0, kWhole5);  // told twice: once counts
  batch.ended(fourth, 0, kWhole5);
  EXPECT_TRUE(batch.running());
  EXPECT_EQ(batch.status(10).text, "正在搜索....（已完成 2/3 页）");
  batch.ended(second, 0, kWhole5);
  EXPECT_FALSE(batch.running());
  EXPECT_FALSE(batch.joined_by("abc"));
  EXPECT_EQ(batch.status(15).text, "搜索完毕共获取【15】条信息");
}

// The final status names each page, or site, or page of a site, that did
// not come whole; it begins with 搜索完毕 only when every page that came was
// whole and read to its end.
TEST(SearchBatch, TheFinalStatusNamesWhatDidNotComeWhole) {
  const struct {
    const char* name;
    std::vector<Text> sites;
    std::vector<std::int32_t> pages;
    std::vector<SiteEnd> ends;  // page by page, each page's sites in settings order
    int rows;
    Text status;
  } cases[] = {
      {"one page", {"甲站"}, {2}, {kSilent}, 0, "搜索失败：网站没有响应"},
      {"one page cut", {"甲站"}, {2}, {kCut}, 2, "页面不完整共获取【2】条信息"},
      {"a batch, all whole", {"甲站"}, {2, 3}, {kWhole5, kWhole5}, 10, "搜索完毕共获取【10】条信息"},
      {"a batch, a page silent", {"甲站"}, {2, 3, 4}, {kWhole5, kSilent, kWhole5}, 10,
       "搜索完毕共获取【10】条信息（第 3 页：网站没有响应）"},
      {"a batch, a page cut", {"甲站"}, {2, 3}, {kCut, kWhole5}, 7, "页面不完整共获取【7】条信息（第 2 页：页面不完整）"},
      {"a batch, a page not read to its end, another cut", {"甲站"}, {2, 3, 4},
       {kCut, page_end(FetchOutcome::kWhole, 5, 200, false), kWhole5}, 12,
       "页面未能读完共获取【12】条信息（第 2 页：页面不完整）（第 3 页：页面未能读完）"},
      {"a batch, every page failed", {"甲站"}, {2, 3}, {kSilent, kClosed}, 0,
       "搜索失败：第 2 页：网站没有响应；第 3 页：无法连接网站"},
      {"two sites, one cut", {"甲站", "乙站"}, {1}, {kWhole5, kCut}, 7,
       "页面不完整共获取【7】条信息（乙站：页面不完整）"},
      {"two sites, one silent", {"甲站", "乙站"}, {1}, {kSilent, kWhole5}, 5,
       "搜索完毕共获取【5】条信息（甲站：网站没有响应）"},
      {"two sites, both failed", {"甲站", "乙站"}, {1}, {kClosed, page_end(FetchOutcome::kWhole, 0, 404)}, 0,
       "搜索失败：甲站：无法连接网站；乙站：网站返回404"},
      {"two pages of two sites", {"甲站", "乙站"}, {1, 2}, {kWhole5, kWhole5, kWhole5, kSilent}, 15,
       "搜索完毕共获取【15】条信息（第 2 页乙站：网站没有响应）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchBatch batch = batch_of(c.sites);
    std::vector<std::size_t> places;
    for (const std::int32_t page : c.pages) places.push_back(batch.add_page(page));
    for (std::size_t i = 0; i < c.ends.size(); ++i) batch.ended(places[i / c.sites.size()], i % c.sites.size(), c.ends[i]);
    EXPECT_FALSE(batch.running());
    EXPECT_EQ(batch.status(c.rows).text, c.status);
  }
}

// With several sites, the status counts the sites that answered; memory that
// ran out ends the search's status for good.
TEST(SearchBatch, SitesAreCountedAndRunningOutOfMemoryIsTheLastWord) {
  SearchBatch batch = batch_of({"甲站", "乙站", "丙站"});
  const std::size_t page = batch.add_page(1);
  EXPECT_EQ(batch.status(0).text, "正在搜索....（0/3）");
  batch.arriving(5 << 20);  // shown for one site alone
  batch.ended(page, 1, kWhole5);
  EXPECT_EQ(batch.status(0).text, "正在搜索....（1/3）");
  SiteEnd out_of_memory;
  out_of_memory.failure = ReadingFailure::kOutOfMemory;
  batch.ended(page, 0, out_of_memory);
  batch.ran_out_of_memory();  // as the window does: the search has ended
  EXPECT_FALSE(batch.running());
  EXPECT_TRUE(batch.ticket()->stale.stopped());  // nothing of it starts any more
  EXPECT_FALSE(batch.joined_by("abc"));
  batch.ended(page, 2, kWhole5);
  EXPECT_EQ(batch.status(10).text, "搜索失败：内存不足");

  SearchBatch window_ran_out = batch_of({"甲站"});
  window_ran_out.add_page(1);
  window_ran_out.ran_out_of_memory();
  EXPECT_EQ(window_ran_out.status(0).text, "搜索失败：内存不足");
}

// The tip names each site's end on a line of its own, in settings order:
// its rows before merging, how long it took, its failure, and the patterns
// that found nothing; it is made from the ends, never read back from the text.
TEST(SearchBatch, TheTipHasALinePerSiteWithItsCountAndTime) {
  SearchBatch batch = batch_of({"甲站", "乙站", "丙站（备用：二）"});
  const std::size_t page = batch.add_page(1);
  SiteEnd whole = page_end(FetchOutcome::kWhole, 10);
  whole.took = std::chrono::milliseconds(1249);
  SiteEnd cut = page_end(FetchOutcome::kIncomplete, 4);
  cut.took = std::chrono::milliseconds(2960);
  cut.fields_missing[1] = cut.fields_missing[3] = true;  // date, popularity
  SiteEnd closed = page_end(FetchOutcome::kUnreachable, 0);
  closed.took = std::chrono::milliseconds(51);
  batch.ended(page, 1, cut);
  EXPECT_EQ(batch.status(0).tip, "正在搜索....（1/3）\r\n乙站：页面不完整，4 条，3.0 秒（日期、热度没有找到）");
  batch.ended(page, 2, closed);
  batch.ended(page, 0, whole);
  const StatusLine line = batch.status(14);
  EXPECT_EQ(line.text, "页面不完整共获取【14】条信息（乙站：页面不完整）（丙站（备用：二）：无法连接网站）");
  EXPECT_EQ(line.tip,
            "页面不完整共获取【14】条信息（乙站：页面不完整）（丙站（备用：二）：无法连接网站）\r\n"
            "甲站：10 条，1.2 秒\r\n"
            "乙站：页面不完整，4 条，3.0 秒（日期、热度没有找到）\r\n"
            "丙站（备用：二）：无法连接网站，0.1 秒");

  // One site, one page: the site is named in the tip alone.
  SearchBatch one = batch_of({"example.org"});
  one.ended(one.add_page(1), 0, whole);
  EXPECT_EQ(one.status(10).tip, "搜索完毕共获取【10】条信息\r\nexample.org：10 条，1.2 秒");
}

}  // namespace
