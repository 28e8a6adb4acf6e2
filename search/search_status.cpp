#include "search/search_status.h"

#include <cstddef>
#include <string>

const Text kSearchingStatus = "正在搜索....";
const Text kOutOfMemoryStatus = "搜索失败：内存不足";
const Text kInternalFailureStatus = "搜索失败：程序出错";
const Text kFailedPrefix = "搜索失败：";

namespace {

// An error page is a failure only when it gives nothing: a page with hits
// is shown whatever its status. (0: the answer carried no status code.)
bool error_page(int http_status, int page_hits) {
  return http_status != 0 && (http_status < 200 || http_status > 299) && page_hits == 0;
}

Text row_count_text(int rows) { return "共获取【" + std::to_string(rows) + "】条信息"; }

}  // namespace

Text final_search_status(FetchOutcome outcome, int http_status, int page_hits, int rows) {
  if (const char* failure = fetch_outcome_row(outcome).failure) return failure;
  if (error_page(http_status, page_hits)) {
    if (http_status == 429) return "搜索失败：网站限制了访问次数，请稍后再试";
    return "搜索失败：网站返回" + std::to_string(http_status);
  }
  return (outcome == FetchOutcome::kIncomplete ? "页面不完整" : "搜索完毕") + row_count_text(rows);
}

Text final_search_status(FetchOutcome outcome, int http_status, int page_hits, int rows, bool read_to_end) {
  // Only a page that was there to read can have been read short; a failure
  // stays what it was.
  const bool page_read = outcome == FetchOutcome::kWhole || outcome == FetchOutcome::kIncomplete;
  if (read_to_end || !page_read || error_page(http_status, page_hits)) {
    return final_search_status(outcome, http_status, page_hits, rows);
  }
  return "页面未能读完" + row_count_text(rows);
}

Text receiving_status(std::size_t bytes) {
  constexpr std::size_t kKilobyte = 1024, kMegabyte = 1024 * 1024;
  Text amount;
  if (bytes < kMegabyte) {
    amount = std::to_string(bytes / kKilobyte) + " KB";
  } else {
    // One decimal, rounded down, so that it never shows more than came.
    const std::size_t tenths = bytes / kMegabyte * 10 + bytes % kMegabyte * 10 / kMegabyte;
    amount = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
  }
  return kSearchingStatus + "（已收到 " + amount + "）";
}

Text sites_final_status(int rows, bool any_page, const std::vector<SiteFailure>& failures) {
  if (!any_page && !failures.empty()) {
    Text status = kFailedPrefix;
    for (size_t i = 0; i < failures.size(); ++i) {
      status += (i ? "；" : "") + failures[i].site + "：" + failures[i].failure;
    }
    return status;
  }
  Text status = "搜索完毕" + row_count_text(rows);
  for (const SiteFailure& failure : failures) status += "（" + failure.site + "：" + failure.failure + "）";
  return status;
}
