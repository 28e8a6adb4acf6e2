#include "search/search_status.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "text/characters.h"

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

Text final_search_status(FetchOutcome outcome, int http_status, int page_hits, int rows, bool read_to_end) {
  if (const char* failure = fetch_outcome_row(outcome).failure) return failure;
  if (error_page(http_status, page_hits)) {
    if (http_status == 429) return "搜索失败：网站限制了访问次数，请稍后再试";
    return "搜索失败：网站返回" + std::to_string(http_status);
  }
  // A page was there to read (whole or short): its hits may have been read short.
  if (!read_to_end) return "页面未能读完" + row_count_text(rows);
  return (outcome == FetchOutcome::kIncomplete ? "页面不完整" : "搜索完毕") + row_count_text(rows);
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

namespace {

constexpr std::string_view kOpen = "（", kClose = "）", kSiteColon = "：", kSiteSeparator = "；";
constexpr std::string_view kTipLineBreak = "\r\n";

// The character at `at`, one or two bytes.
std::string_view char_at(std::string_view text, size_t at) { return text.substr(at, next_char(text, at) - at); }

// Whether the "（" at `open` begins a part that names a site: a "：" before
// its own "）". (A site's name may hold brackets of its own.)
bool names_a_site(std::string_view text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); i = next_char(text, i)) {
    const std::string_view c = char_at(text, i);
    if (c == kOpen) ++depth;
    if (c == kClose && --depth == 0) return false;
    if (c == kSiteColon) return true;
  }
  return false;
}

bool has_separator(std::string_view text) {
  for (size_t i = 0; i < text.size(); i = next_char(text, i)) {
    if (char_at(text, i) == kSiteSeparator) return true;
  }
  return false;
}

}  // namespace

Text status_tip_text(const Text& status) {
  const std::string_view text = status;
  const bool failure_list = text.substr(0, kFailedPrefix.size()) == kFailedPrefix && has_separator(text);
  Text tip;
  size_t i = 0;
  if (failure_list) {
    tip.append(kFailedPrefix).append(kTipLineBreak);
    i = kFailedPrefix.size();
  }
  int depth = 0;
  for (; i < text.size(); i = next_char(text, i)) {
    const std::string_view c = char_at(text, i);
    if (c == kOpen) {
      if (depth == 0 && !tip.empty() && names_a_site(text, i)) tip.append(kTipLineBreak);
      ++depth;
    } else if (c == kClose && depth > 0) {
      --depth;
    }
    tip.append(c);
    if (failure_list && depth == 0 && c == kSiteSeparator) tip.append(kTipLineBreak);
  }
  return tip;
}
