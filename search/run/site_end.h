#pragma once
// How one site's page of a search ended, handed to the window as data: the
// status line and its tip are made from it, nothing is read back from a text.
#include <bitset>
#include <chrono>

#include "search/fetch/fetch_result.h"
#include "search/page/result_rows.h"

// What stopped the reading itself, apart from the fetch.
enum class ReadingFailure {
  kNone,
  kOutOfMemory,  // ends the whole search: "搜索失败：内存不足"
  kInternal,     // anything else that went wrong: "程序出错"
};

struct SiteEnd {
  FetchOutcome outcome = FetchOutcome::kUnreachable;
  int http_status = 0;  // 0: no answer, or one without a status code
  int hits = 0;         // the hits its page gave, before any merging
  // False when the engine's bounds stopped one of the six patterns before
  // the page's end, so that hits may have been left unread.
  bool read_to_end = true;
  ReadingFailure failure = ReadingFailure::kNone;
  // The fields (by their place in kFields) whose patterns found nothing on a
  // page that gave hits: a layout the site may have changed.
  std::bitset<kFieldCount> fields_missing;
  std::chrono::milliseconds took{0};  // from its fetch's start to its last hit handed over
};
