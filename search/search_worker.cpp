#include "search/search_worker.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "regex/regex_object.h"
#include "search/address_rotation.h"
#include "search/bot_check.h"
#include "search/page_decoding.h"
#include "search/result_rows.h"
#include "search/search_status.h"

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
// a thousand hits to a batch at most. The worker's thread yields between hits
// once a frame has passed since it last did: as often as anything waiting for
// it could notice, and not after every hit, which costs some 30 us a time
// under Wine (a third of a second for 10 000 hits).
bool gone_stale(const SearchServices& services) { return services.stale && services.stale->stopped(); }

// A search that has gone stale stops reading hits and hands nothing more over.
void hand_hits_to_window(const std::array<RegexObject, 6>& objects, const SearchServices& services) {
  using Clock = std::chrono::steady_clock;
  std::vector<ResultHit> batch;
  Clock::time_point oldest;
  Clock::time_point last_yield = Clock::now();
  const auto hand_over = [&] {
    if (batch.empty() || gone_stale(services)) return;
    std::vector<ResultHit> handed;
    handed.swap(batch);
    services.window.add_hits(std::move(handed));
  };
  PageHits hits(objects);
  for (ResultHit hit; !gone_stale(services) && hits.next(hit);) {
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

// While a page has been arriving for more than a second, the status line says
// how much has come, a few times a second at most.
class ArrivalReport {
public:
  explicit ArrivalReport(const SearchServices& services) : services_(services) {}

  void arrived(std::size_t bytes) {
    const Clock::time_point now = Clock::now();
    if (bytes == 0) {  // a new answer's head: its body starts now
      started_ = now;
      return;
    }
    if (now - started_ < kQuietStart || now - last_told_ < kLeastInterval) return;
    last_told_ = now;
    if (!gone_stale(services_)) services_.window.set_status(receiving_status(bytes));
  }

private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kQuietStart{1};
  static constexpr std::chrono::milliseconds kLeastInterval{250};
  const SearchServices& services_;
  Clock::time_point started_ = Clock::now();
  Clock::time_point last_told_{};
};

// Whether the page gives a hit by the layout's title pattern.
bool page_has_hits(const std::string& body, const PageLayout& layout) {
  RegexObject titles;
  titles.create(layout.patterns[0], std::make_shared<const Text>(decode_page_text(body, true)));
  return titles.match_count() > 0;
}

// A page without hits that holds a bot check's marks is the check, not an
// empty result (looked at only where the marks are, so a page is read twice
// only then).
void tell_bot_check(FetchResult& fetched, const PageLayout& layout) {
  if (fetched.outcome != FetchOutcome::kWhole && fetched.outcome != FetchOutcome::kIncomplete) return;
  if (holds_bot_check_marks(fetched.body) && !page_has_hits(fetched.body, layout)) {
    fetched.outcome = FetchOutcome::kBotCheck;
  }
}

// The page from the first origin that answers; when none does, how the last
// one tried failed. The status stays "正在搜索...." meanwhile, apart from how
// much of a slow page has come.
FetchResult fetch_from_first_answering(const PageLayout& layout, std::int32_t page, const Text& keyword,
                                       const SearchServices& services) {
  ArrivalReport report(services);
  FetchWatch watch;
  watch.stop = services.stale;
  watch.arrived = [&report](std::size_t bytes) { report.arrived(bytes); };
  FetchResult fetched;
  for (const Text& origin : services.origins) {
    if (gone_stale(services)) break;
    fetched = services.fetch(search_page_address(origin, layout.path, keyword, page), watch);
    tell_bot_check(fetched, layout);
    if (site_answered(fetched.outcome, fetched.http_status)) {
      if (services.answered) services.answered(origin);
      break;
    }
    if (!try_next_address(fetched.outcome, fetched.http_status)) break;
  }
  return fetched;
}

void search_page(std::int32_t page, const Text& keyword, const SearchServices& services) {
  const std::shared_ptr<const PageLayout> held = services.layout ? services.layout : page_layout();
  const PageLayout& layout = *held;
  std::array<RegexObject, 6> objects;
  // Each step looks first whether a newer search has taken the window over;
  // the window looks again on its own thread, so nothing slips in between.
  if (gone_stale(services)) return;
  services.window.clear_list();
  if (gone_stale(services)) return;
  services.window.set_status(kSearchingStatus);

  PageTextSlot::Handle decoded;
  FetchOutcome outcome;
  int http_status;
  {
    FetchResult fetched = fetch_from_first_answering(layout, page, keyword, services);
    outcome = fetched.outcome;
    http_status = fetched.http_status;
    // Decoded over its own bytes, so that the page is never held twice, and
    // read as the page is a text: up to its first zero byte.
    if (gone_stale(services)) return;
    decoded = std::make_shared<const Text>(decode_page_text(std::move(fetched.body), true));
  }
  if (gone_stale(services)) return;
  // The worker keeps its own hold: another worker's replacement or the
  // release at exit never frees the text its patterns run over.
  services.page_text.publish(decoded);

  for (size_t i = 0; i < objects.size(); ++i) objects[i].create(layout.patterns[i], decoded);
  hand_hits_to_window(objects, services);
  if (gone_stale(services)) return;

  const int page_hits = objects[0].match_count();
  // A pattern that the engine's bounds stopped before the page's end may
  // have left hits unread: the status must not say the search is done.
  const bool read_to_end =
      std::none_of(objects.begin(), objects.end(), [](const RegexObject& object) { return object.cut_short(); });
  const int rows = services.window.row_count();
  if (gone_stale(services)) return;
  services.window.set_status(final_search_status(outcome, http_status, page_hits, rows, read_to_end));

  // Objects go in table order, then the worker's hold on its text.
  for (RegexObject& object : objects) object = RegexObject();
}

}  // namespace

void run_search(std::int32_t page, const Text& keyword, const SearchServices& services) {
  // By the time a handler runs, the page, its text and its objects are gone
  // again, so there is room to say what happened.
  const auto say = [&](const Text& status) {
    if (gone_stale(services)) return;
    try {
      services.window.set_status(status);
    } catch (...) {
    }
  };
  try {
    search_page(page, keyword, services);
  } catch (const std::bad_alloc&) {
    say(kOutOfMemoryStatus);
  } catch (...) {
    say(kInternalFailureStatus);
  }
}
