#include "search/results/search_status.h"

#include "search/fetch/fetch_limits.h"

#include <gtest/gtest.h>

namespace {

// A page read to its end says how the fetch ended; one whose hits were not
// read to its end (a pattern stopped by the engine's bounds) never says the
// search is done, and a failure stays a failure.
TEST(SearchStatus, TheFinalTextFollowsHowTheFetchEndedAndWhetherThePageWasRead) {
  const struct {
    FetchOutcome outcome;
    int http_status;
    int page_hits;
    int rows;
    Text status;
    bool read_to_end = true;
  } cases[] = {
      {FetchOutcome::kWhole, 200, 10, 10, "搜索完毕共获取【10】条信息"},
      {FetchOutcome::kWhole, 200, 0, 0, "搜索完毕共获取【0】条信息"},
      // rows counts the whole list, other workers' rows included
      {FetchOutcome::kWhole, 204, 0, 7, "搜索完毕共获取【7】条信息"},
      {FetchOutcome::kWhole, 0, 0, 0, "搜索完毕共获取【0】条信息"},  // an answer without a status code
      {FetchOutcome::kWhole, 404, 0, 0, "搜索失败：网站返回404"},
      {FetchOutcome::kWhole, 301, 0, 3, "搜索失败：网站返回301"},
      {FetchOutcome::kWhole, 503, 0, 0, "搜索失败：网站返回503"},
      {FetchOutcome::kWhole, 500, 2, 2, "搜索完毕共获取【2】条信息"},  // a page with hits is shown
      {FetchOutcome::kIncomplete, 200, 5, 5, "页面不完整共获取【5】条信息"},
      {FetchOutcome::kIncomplete, 200, 0, 0, "页面不完整共获取【0】条信息"},
      {FetchOutcome::kIncomplete, 502, 0, 0, "搜索失败：网站返回502"},
      {FetchOutcome::kIncomplete, 502, 1, 1, "页面不完整共获取【1】条信息"},
      {FetchOutcome::kUnreachable, 0, 0, 4, "搜索失败：无法连接网站"},
      {FetchOutcome::kNoAnswer, 0, 0, 4, "搜索失败：网站没有响应"},
      {FetchOutcome::kProxyUnreachable, 0, 0, 4, "搜索失败：无法连接代理服务器"},
      {FetchOutcome::kProxyRefused, 407, 0, 0, "搜索失败：代理服务器拒绝访问"},
      {FetchOutcome::kCertificateInvalid, 0, 0, 0, "搜索失败：网站证书无效"},
      {FetchOutcome::kInsecureRedirect, 302, 0, 0, "搜索失败：网站要求转到不加密的地址"},
      {FetchOutcome::kBotCheck, 403, 0, 0, "搜索失败：网站要求人机验证"},
      {FetchOutcome::kWhole, 429, 0, 0, "搜索失败：网站限制了访问次数，请稍后再试"},
      {FetchOutcome::kWhole, 429, 3, 3, "搜索完毕共获取【3】条信息"},
      {FetchOutcome::kProxyUnusable, 0, 0, 3, "搜索失败：代理设置有误，请检查 quenlit.ini"},
      // not read to its end
      {FetchOutcome::kWhole, 200, 10, 12, "页面未能读完共获取【12】条信息", false},
      {FetchOutcome::kWhole, 200, 0, 0, "页面未能读完共获取【0】条信息", false},
      {FetchOutcome::kIncomplete, 200, 3, 3, "页面未能读完共获取【3】条信息", false},
      {FetchOutcome::kWhole, 500, 2, 2, "页面未能读完共获取【2】条信息", false},
      {FetchOutcome::kWhole, 404, 0, 0, "搜索失败：网站返回404", false},
      {FetchOutcome::kUnreachable, 0, 0, 4, "搜索失败：无法连接网站", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(final_search_status(c.outcome, c.http_status, c.page_hits, c.rows, c.read_to_end), c.status)
        << static_cast<int>(c.outcome) << " " << c.http_status << " " << c.page_hits << " " << c.read_to_end;
    if (c.read_to_end) {
      EXPECT_EQ(final_search_status(c.outcome, c.http_status, c.page_hits, c.rows), c.status);
    }
  }
}

TEST(SearchStatus, HowMuchOfASlowPageHasComeInKilobytesThenMegabytes) {
  const struct {
    size_t bytes;
    Text status;
  } cases[] = {
      {0, "正在搜索....（已收到 0 KB）"},
      {1023, "正在搜索....（已收到 0 KB）"},
      {350 * 1024 + 1023, "正在搜索....（已收到 350 KB）"},
      {1048575, "正在搜索....（已收到 1023 KB）"},
      {1048576, "正在搜索....（已收到 1.0 MB）"},
      {1572864, "正在搜索....（已收到 1.5 MB）"},
      {1677721, "正在搜索....（已收到 1.5 MB）"},  // 1.59999: never more than came
      {size_t{256} << 20, "正在搜索....（已收到 256.0 MB）"},
  };
  for (const auto& c : cases) EXPECT_EQ(receiving_status(c.bytes), c.status) << c.bytes;
}

}  // namespace

namespace {

// A body's room doubles, and takes the announced length once a quarter of it
// is reached; never beyond the limit, never less than what is needed.
TEST(BodyCapacity, GrowsByDoublingThenToTheAnnouncedLength) {
  constexpr size_t kMb = 1 << 20;
  const struct {
    size_t capacity, needed;
    std::optional<std::uint64_t> announced;
    size_t limit, room;
  } cases[] = {
      {4 * kMb, 5 * kMb, std::nullopt, 256 * kMb, 8 * kMb},
      {4 * kMb, 5 * kMb, 40 * kMb, 256 * kMb, 8 * kMb},
      {8 * kMb, 9 * kMb, 40 * kMb, 256 * kMb, 40 * kMb},     // 16 MB would pass a quarter of it
      {32 * kMb, 33 * kMb, 200 * kMb, 256 * kMb, 200 * kMb},   // 64 MB would pass a quarter of it
      {4 * kMb, 5 * kMb, 200 * kMb, 256 * kMb, 8 * kMb},     // a large announcement is not believed yet
      {128 * kMb, 129 * kMb, 300 * kMb, 256 * kMb, 256 * kMb},  // more than the limit is never made room for
      {0, 1000, std::nullopt, 256 * kMb, 1000},
      {40 * kMb, 41 * kMb, 40 * kMb, 256 * kMb, 80 * kMb},   // more came than was announced
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next_body_capacity(c.capacity, c.needed, c.announced, c.limit), c.room) << c.capacity << " " << c.needed;
  }
}

}  // namespace
