#include "search/search_worker.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "regex/regex_object.h"
#include "search/fetch/address_rotation.h"
#include "search/fetch/bot_check.h"
#include "search/page/page_decoding.h"
#include "search/page/result_rows.h"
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

bool overtaken(const SearchServices& services) { return services.overtaken && services.overtaken->stopped(); }

// Every hit of the page, in page order, each one whole within its batch, and
// a thousand hits to a batch at most, each marked with its site. The pages
// of one search take turns, each handing all of its hits before the next
// begins. The worker's thread yields between hits once a frame has passed
// since it last did: as often as anything waiting for it could notice, and
// not after every hit, which costs some 30 us a time under Wine (a third of
// a second for 10 000 hits).
void hand_hits_to_window(const std::array<RegexObject, 6>& objects, std::size_t site, const SearchServices& services) {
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
    services_.window.page_arriving(bytes);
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

// The page from the first address of the site that answers; when none does,
// how the last one tried failed. A search overtaken meanwhile tries no
// further address. The window is told how much of a slow page has come.
FetchResult fetch_from_first_answering(std::size_t site_index, std::int32_t page, const Text& keyword,
                                       const SearchServices& services) {
  const Site& site = services.settings->sites.at(site_index);
  ArrivalReport report(services);
  FetchWatch watch;
  watch.arrived = [&report](std::size_t bytes) { report.arrived(bytes); };
  const Text path =
      search_page_path(site.layout.path, keyword, page, site.layout.keyword_encoding == TextEncoding::kUtf8);
  const std::vector<std::size_t> order = services.addresses
                                             ? services.addresses->order(site_index, site.addresses.size())
                                             : address_order(site.addresses.size(), 0);
  FetchResult fetched;
  for (const std::size_t address : order) {
    if (overtaken(services) && address != order.front()) break;
    fetched = services.fetch(site.addresses[address].at(path), site.route(), watch);
    tell_bot_check(fetched, site.layout);
    if (site_answered(fetched.outcome, fetched.http_status)) {
      if (services.addresses) services.addresses->answered(site_index, address);
      break;
    }
    if (!try_next_address(fetched.outcome, fetched.http_status)) break;
  }
  return fetched;
}

// The page's text, decoded over the fetched bytes, so that the page is never
// held twice, and read as the page is a text: up to its first zero byte;
// published as the page text, and the layout's six patterns run over it.
// Gives the worker's own hold on the text (another worker's replacement or
// the release at exit never frees the text its patterns run over).
PageTextSlot::Handle read_page(std::string body, const PageLayout& layout, const SearchServices& services,
                               std::array<RegexObject, 6>& objects) {
  PageTextSlot::Handle decoded = std::make_shared<const Text>(
      decode_page_text(std::move(body), layout.page_encoding == TextEncoding::kUtf8));
  services.page_text.publish(decoded);
  for (size_t i = 0; i < objects.size(); ++i) objects[i].create(layout.patterns[i], decoded);
  return decoded;
}

// A pattern that the engine's bounds stopped before the page's end may have
// left hits unread.
bool read_to_end(const std::array<RegexObject, 6>& objects) {
  return std::none_of(objects.begin(), objects.end(), [](const RegexObject& object) { return object.cut_short(); });
}

// The site's page, read and handed over; what the window is told of its end.
void read_site_page(std::int32_t page, const Text& keyword, std::size_t site, const SearchServices& services,
                    SiteEnd& end) {
  FetchResult fetched = fetch_from_first_answering(site, page, keyword, services);
  end.outcome = fetched.outcome;
  end.http_status = fetched.http_status;
  std::array<RegexObject, 6> objects;
  const PageTextSlot::Handle decoded =
      read_page(std::move(fetched.body), services.settings->sites.at(site).layout, services, objects);
  hand_hits_to_window(objects, site, services);
  end.hits = objects[0].match_count();
  end.read_to_end = read_to_end(objects);
  // Objects go in table order, then the worker's hold on its text.
  for (RegexObject& object : objects) object = RegexObject();
}

}  // namespace

void run_site_page(std::int32_t page, const Text& keyword, std::size_t site, const SearchServices& services) {
  const auto started = std::chrono::steady_clock::now();
  SiteEnd end;
  try {
    read_site_page(page, keyword, site, services, end);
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
