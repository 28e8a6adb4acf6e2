#include "search/results/search_status.h"

#include <algorithm>
#include <cstddef>
#include <string>


const Text kSearchingStatus = "正在搜索....";
const Text kOutOfMemoryStatus = "搜索失败：内存不足";
const Text kInternalFailureStatus = "搜索失败：程序出错";

namespace {

const Text kFailedPrefix = "搜索失败：";

// An error page is a failure only when it gives nothing: a page with hits
// is shown whatever its status. (0: the answer carried no status code.)
bool error_page(int http_status, int page_hits) {
  return http_status != 0 && (http_status < 200 || http_status > 299) && page_hits == 0;
}

Text row_count_text(int rows) { return "共获取【" + std::to_string(rows) + "】条信息"; }

// How a page that came is told, better to worse.
enum class PageHead { kDone, kIncomplete, kNotReadToEnd };
const char* head_text(PageHead head) {
  switch (head) {
    case PageHead::kIncomplete:
      return "页面不完整";
    case PageHead::kNotReadToEnd:
      return "页面未能读完";
    default:
      return "搜索完毕";
  }
}

// What one end means for the status line: whether a page came, how it is
// told, and why it is not whole (empty when it is).
struct EndReading {
  bool page_came;
  PageHead head;
  Text why;
};

EndReading read_end(const SiteEnd& end) {
  if (end.failure == ReadingFailure::kInternal) return {false, PageHead::kDone, "程序出错"};
  if (const char* failure = fetch_outcome_row(end.outcome).failure) return {false, PageHead::kDone, failure};
  if (error_page(end.http_status, end.hits)) {
    if (end.http_status == 429) return {false, PageHead::kDone, "网站限制了访问次数，请稍后再试"};
    return {false, PageHead::kDone, "网站返回" + std::to_string(end.http_status)};
  }
  // A page was there to read (whole or short): its hits may have been read short.
  if (!end.read_to_end) return {true, PageHead::kNotReadToEnd, head_text(PageHead::kNotReadToEnd)};
  if (end.outcome == FetchOutcome::kIncomplete) return {true, PageHead::kIncomplete, head_text(PageHead::kIncomplete)};
  return {true, PageHead::kDone, ""};
}

}  // namespace

Text search_status(const std::vector<NamedEnd>& ends, int rows) {
  for (const NamedEnd& named : ends) {
    if (named.end.failure == ReadingFailure::kOutOfMemory) return kOutOfMemoryStatus;
  }
  std::vector<EndReading> readings;
  readings.reserve(ends.size());
  bool page_came = false;
  PageHead worst = PageHead::kDone;
  for (const NamedEnd& named : ends) {
    readings.push_back(read_end(named.end));
    if (readings.back().page_came) {
      page_came = true;
      worst = std::max(worst, readings.back().head);
    }
  }
  if (!page_came && !ends.empty()) {
    Text status = kFailedPrefix;
    for (size_t i = 0; i < ends.size(); ++i) {
      if (i) status += "；";
      if (!ends[i].name.empty()) status += ends[i].name + "：";
      status += readings[i].why;
    }
    return status;
  }
  Text status = head_text(worst) + row_count_text(rows);
  for (size_t i = 0; i < ends.size(); ++i) {
    if (!ends[i].name.empty() && !readings[i].why.empty()) status += "（" + ends[i].name + "：" + readings[i].why + "）";
  }
  return status;
}

Text final_search_status(FetchOutcome outcome, int http_status, int page_hits, int rows, bool read_to_end) {
  SiteEnd end;
  end.outcome = outcome;
  end.http_status = http_status;
  end.hits = page_hits;
  end.read_to_end = read_to_end;
  return search_status({NamedEnd{"", end}}, rows);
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

Text sites_searching_status(std::size_t answered, std::size_t sites) {
  return kSearchingStatus + "（" + std::to_string(answered) + "/" + std::to_string(sites) + "）";
}

Text pages_searching_status(std::size_t done, std::size_t pages) {
  return kSearchingStatus + "（已完成 " + std::to_string(done) + "/" + std::to_string(pages) + " 页）";
}

Text end_tip_text(const SiteEnd& end) {
  if (end.failure == ReadingFailure::kOutOfMemory) return "内存不足";
  const EndReading reading = read_end(end);
  Text text = reading.why.empty() ? Text() : reading.why + "，";
  if (reading.page_came) text += std::to_string(end.hits) + " 条，";
  const long long tenths = (end.took.count() + 50) / 100;
  text += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " 秒";
  if (reading.page_came && end.fields_missing.any()) {
    Text fields;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      if (!end.fields_missing[i]) continue;
      if (!fields.empty()) fields += "、";
      fields += kFields[i].name;
    }
    text += "（" + fields + "没有找到）";
  }
  return text;
}
