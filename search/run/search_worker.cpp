#include "search/run/search_worker.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "regex/regex_object.h"
#include "search/page/result_rows.h"
#include "search/run/site_page.h"

namespace {

// A hit waits at most a frame before it is handed to the window with whatever
// came after it; the rest go at the end. A page's hits are usually read within
// a frame, so the window takes the whole page in one change and repaints once.
constexpr std::chrono::milliseconds kFrame{16};
// However fast a page is read, a batch holds no more hits than the window
// takes in a couple of milliseconds (under Wine a batch of 4500 hits took it
// 7.5 ms), so that nothing waits long on the window while it takes one.
constexpr size_t kMostHitsPerBatch = 1000;

// Every hit of the page, in page order, each one whole within its batch, and
// a thousand hits to a batch at most, each marked with its site. The pages
// of one search take turns, each handing all of its hits before the next
// begins. The worker's thread yields between hits once a frame has passed
// since it last did: as often as anything waiting for it could notice, and
// not after every hit, which costs some 30 us a time under Wine (a third of
// a second for 10 000 hits).
void hand_hits_to_window(const FieldObjects& objects, std::size_t site, const SearchServices& services) {
  using Clock = std::chrono::steady_clock;
  std::unique_lock<std::mutex> turn;
  if (services.hand_over) turn = std::unique_lock<std::mutex>(*services.hand_over);
  std::vector<ResultHit> batch;
  Clock::time_point oldest;
  Clock::time_point last_yield = Clock::now();
  const auto hand_over = [&] {
    if (batch.empty()) return;
    std::vector<ResultHit> handed;
    handed.swap(batch);
    services.window.add_hits(std::move(handed));
  };
  PageHits hits(objects);
  for (ResultHit hit; hits.next(hit);) {
    hit.site = site;
    const Clock::time_point now = Clock::now();
    if (batch.empty()) oldest = now;
    batch.push_back(std::move(hit));
    if (now - oldest >= kFrame || batch.size() >= kMostHitsPerBatch) hand_over();
    if (now - last_yield >= kFrame) {
      services.yield();
      last_yield = Clock::now();
    }
  }
  hand_over();
  services.yield();
}

// A pattern that the engine's bounds stopped before the page's end may have
// left hits unread.
bool read_to_end(const FieldObjects& objects) {
  return std::none_of(objects.begin(), objects.end(), [](const RegexObject& object) { return object.cut_short(); });
}

// The fields other than the title that found nothing on a page that gave
// hits: a layout the site has changed, which the user may want to mend.
std::bitset<kFieldCount> fields_missing(const FieldObjects& objects) {
  std::bitset<kFieldCount> missing;
  if (objects[0].match_count() == 0) return missing;
  for (std::size_t i = 1; i < objects.size(); ++i) missing[i] = objects[i].match_count() == 0;
  return missing;
}

// The site's page, read and handed over; what the window is told of its end.
void read_and_hand_over(std::int32_t page, const Text& keyword, std::size_t site, const SearchServices& services,
                        SiteEnd& end) {
  SitePage read;
  read_site_page(site, page, keyword, services, read);
  end.outcome = read.outcome;
  end.http_status = read.http_status;
  hand_hits_to_window(read.objects, site, services);
  end.hits = read.objects[0].match_count();
  end.read_to_end = read_to_end(read.objects);
  end.fields_missing = fields_missing(read.objects);
  // Objects go in table order, then the worker's hold on its text.
  for (RegexObject& object : read.objects) object = RegexObject();
}

}  // namespace

void run_site_page(std::int32_t page, const Text& keyword, std::size_t site, const SearchServices& services) {
  const auto started = std::chrono::steady_clock::now();
  SiteEnd end;
  try {
    read_and_hand_over(page, keyword, site, services, end);
  } catch (const std::bad_alloc&) {
    end.failure = ReadingFailure::kOutOfMemory;
  } catch (...) {
    end.failure = ReadingFailure::kInternal;
  }
  end.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  // By now the page, its text and its objects are gone again, so there is
  // room to say how it ended.
  try {
    services.window.page_ended(end);
  } catch (...) {
  }
}
