#pragma once
// The texts of the status line, and the choice of the final one from how the
// fetch ended. Each fits the status line's 182 pixels.
#include <cstddef>
#include <vector>

#include "search/fetch_result.h"
#include "text/text.h"

extern const Text kSearchingStatus;        // "正在搜索...."
extern const Text kOutOfMemoryStatus;      // a worker ran out of memory
extern const Text kInternalFailureStatus;  // anything else that stopped a worker

// The status once the page is done. `page_hits`: the hits this page gave;
// `rows`: the list's row count now (other workers' rows included);
// `read_to_end`: whether the page's hits were read to its end (false when a
// pattern was stopped by the engine's bounds).
//   a failed fetch        -> its outcome's text (search/fetch_outcomes.cpp),
//                            e.g. "搜索失败：无法连接网站"
//   429, no hits on the page -> "搜索失败：网站限制了访问次数，请稍后再试"
//   status outside 2xx, no hits on the page -> "搜索失败：网站返回" + code
//   not read to its end   -> "页面未能读完共获取【rows】条信息"
//   incomplete            -> "页面不完整共获取【rows】条信息"
//   otherwise             -> "搜索完毕共获取【rows】条信息"
Text final_search_status(FetchOutcome outcome, int http_status, int page_hits, int rows, bool read_to_end = true);

// While a page has been arriving for a while: how much of it has come,
// "正在搜索....（已收到 350 KB）", in KB below 1 MB and in MB with one
// decimal from there on ("正在搜索....（已收到 1.5 MB）").
Text receiving_status(std::size_t bytes);

// With several sites: the final status once every site has answered. `rows`:
// the list's rows; `any_page`: whether some site gave a page; `failures`:
// each site that failed, with its failure (the text after "搜索失败：").
//   some site gave a page -> "搜索完毕共获取【rows】条信息" + "（丙站：无法连接网站）" per failure
//   every site failed     -> "搜索失败：甲站：无法连接网站；乙站：网站没有响应"
struct SiteFailure {
  Text site;
  Text failure;
};
extern const Text kFailedPrefix;  // "搜索失败："
Text sites_final_status(int rows, bool any_page, const std::vector<SiteFailure>& failures);

// The status as its tip shows it, whole and one site a line: a line break
// before each "（…）" that names a site and its failure ("（丙站：无法连接网站）"),
// and, in "搜索失败：甲站：…；乙站：…", after "搜索失败：" and after each "；".
// Other parts ("（1/3）", "（已收到 350 KB）") stay on their line.
Text status_tip_text(const Text& status);
