#pragma once
// The texts of the status line, made from how each site's page of a search
// ended (search/run/site_end.h). Each fits the status line's 182 pixels, or shows
// whole in its tip.
#include <cstddef>
#include <vector>

#include "search/run/site_end.h"
#include "text/text.h"

extern const Text kSearchingStatus;        // "正在搜索...."
extern const Text kOutOfMemoryStatus;      // "搜索失败：内存不足"
extern const Text kInternalFailureStatus;  // "搜索失败：程序出错"

// One site's page of a search, with the name the status line gives it: the
// site's ("乙站"), the page's ("第 3 页"), both ("第 3 页乙站"), or none when
// it is the search's only one.
struct NamedEnd {
  Text name;
  SiteEnd end;
};

// The status once every page of a search has ended; `rows`: the list's rows.
//   one end, unnamed:
//     a failed fetch            -> "搜索失败：" + its outcome's reason (search/fetch/fetch_outcomes.cpp)
//     429, no hits on the page  -> "搜索失败：网站限制了访问次数，请稍后再试"
//     status outside 2xx, no hits on the page -> "搜索失败：网站返回" + code
//     not read to its end       -> "页面未能读完共获取【rows】条信息"
//     incomplete                -> "页面不完整共获取【rows】条信息"
//     otherwise                 -> "搜索完毕共获取【rows】条信息"
//   several ends: begins as the worst page's one-end text ("搜索完毕" only
//   when every page that came came whole and was read to its end), then
//   names each end that did not come whole: "（乙站：网站没有响应）",
//   "（第 3 页：页面不完整）"; when no page came at all,
//   "搜索失败：甲站：无法连接网站；乙站：网站没有响应".
//   Memory that ran out anywhere: "搜索失败：内存不足".
Text search_status(const std::vector<NamedEnd>& ends, int rows);

// The one-end text above, for one page of one site.
Text final_search_status(FetchOutcome outcome, int http_status, int page_hits, int rows, bool read_to_end = true);

// While a page has been arriving for a while: how much of it has come,
// "正在搜索....（已收到 350 KB）", in KB below 1 MB and in MB with one
// decimal from there on ("正在搜索....（已收到 1.5 MB）").
Text receiving_status(std::size_t bytes);

// While the sites of a search answer: "正在搜索....（1/3）".
Text sites_searching_status(std::size_t answered, std::size_t sites);
// While the pages of a batch come: "正在搜索....（已完成 1/3 页）".
Text pages_searching_status(std::size_t done, std::size_t pages);

// The status line as the window shows it: its text, and its tip, made from
// the same ends: the text, then a line for each end that has come, in the
// order of the ends ("甲站：10 条，1.2 秒", "乙站：页面不完整，4 条，3.0 秒",
// "丙站：无法连接网站，0.1 秒", "乙站：10 条，1.2 秒（日期、热度没有找到）").
struct StatusLine {
  Text text;
  Text tip;
};

// One end's line of the tip, without its name: its failure, or how its page
// came and how many hits it gave, how long it took, and the fields whose
// patterns found nothing.
Text end_tip_text(const SiteEnd& end);
