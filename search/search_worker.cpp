#include "search/search_worker.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "regex/regex_object.h"
#include "search/address_rotation.h"
#include "search/bot_check.h"
#include "search/info_hash.h"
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

// The page from the first address of the site that answers; when none does,
// how the last one tried failed. The status stays "正在搜索...." meanwhile,
// apart from how much of a slow page has come.
// `report_arrival`: whether a slow page's progress shows in the status line
// (with several sites it shows how many have answered instead).
FetchResult fetch_from_first_answering(std::size_t site_index, std::int32_t page, const Text& keyword,
                                       const SearchServices& services, bool report_arrival = true) {
  const Site& site = services.settings->sites.at(site_index);
  ArrivalReport report(services);
  FetchWatch watch;
  watch.stop = services.stale;
  if (report_arrival) watch.arrived = [&report](std::size_t bytes) { report.arrived(bytes); };
  const Text path =
      search_page_path(site.layout.path, keyword, page, site.layout.keyword_encoding == TextEncoding::kUtf8);
  const std::vector<std::size_t> order = services.addresses
                                             ? services.addresses->order(site_index, site.addresses.size())
                                             : address_order(site.addresses.size(), 0);
  FetchResult fetched;
  for (const std::size_t address : order) {
    if (gone_stale(services)) break;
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
// handed to the actions, and the layout's six patterns run over it. Gives
// the worker's own hold on the text (another worker's replacement or the
// release at exit never frees the text its patterns run over); null when the
// search went stale before the text was handed over.
PageTextSlot::Handle read_page(std::string body, const PageLayout& layout, const SearchServices& services,
                               std::array<RegexObject, 6>& objects) {
  PageTextSlot::Handle decoded = std::make_shared<const Text>(
      decode_page_text(std::move(body), layout.page_encoding == TextEncoding::kUtf8));
  if (gone_stale(services)) return nullptr;
  services.page_text.publish(decoded);
  for (size_t i = 0; i < objects.size(); ++i) objects[i].create(layout.patterns[i], decoded);
  return decoded;
}

// A pattern that the engine's bounds stopped before the page's end may have
// left hits unread.
bool read_to_end(const std::array<RegexObject, 6>& objects) {
  return std::none_of(objects.begin(), objects.end(), [](const RegexObject& object) { return object.cut_short(); });
}

void search_page(std::int32_t page, const Text& keyword, const SearchServices& services) {
  const PageLayout& layout = services.settings->sites.at(0).layout;
  std::array<RegexObject, 6> objects;
  // Each step looks first whether a newer search has taken the window over;
  // the window looks again on its own thread, so nothing slips in between.
  if (gone_stale(services)) return;
  services.window.clear_list();
  if (gone_stale(services)) return;
  services.window.set_status(kSearchingStatus);

  FetchResult fetched = fetch_from_first_answering(0, page, keyword, services);
  if (gone_stale(services)) return;
  const PageTextSlot::Handle decoded = read_page(std::move(fetched.body), layout, services, objects);
  if (!decoded) return;
  hand_hits_to_window(objects, services);
  if (gone_stale(services)) return;

  const int page_hits = objects[0].match_count();
  const int rows = services.window.row_count();
  if (gone_stale(services)) return;
  // A page whose hits were not read to its end is not a search that is done.
  services.window.set_status(
      final_search_status(fetched.outcome, fetched.http_status, page_hits, rows, read_to_end(objects)));

  // Objects go in table order, then the worker's hold on its text.
  for (RegexObject& object : objects) object = RegexObject();
}

// ---- Several sites in one search ----

// One site's page, read on a thread of its own: its hits, whole, and how its
// fetch ended.
struct SiteAnswer {
  std::size_t site = 0;
  FetchOutcome outcome = FetchOutcome::kUnreachable;
  int http_status = 0;
  int page_hits = 0;
  bool read_to_end = true;
  Text failure;  // what stopped the reading itself (out of memory), if anything
  std::vector<ResultHit> hits;
};

SiteAnswer read_site(std::size_t index, std::int32_t page, const Text& keyword, const SearchServices& services) {
  SiteAnswer answer;
  answer.site = index;
  try {
    const Site& site = services.settings->sites.at(index);
    FetchResult fetched = fetch_from_first_answering(index, page, keyword, services, false);
    answer.outcome = fetched.outcome;
    answer.http_status = fetched.http_status;
    if (gone_stale(services)) return answer;
    std::array<RegexObject, 6> objects;
    if (!read_page(std::move(fetched.body), site.layout, services, objects)) return answer;
    PageHits hits(objects);
    for (ResultHit hit; !gone_stale(services) && hits.next(hit);) {
      hit.cells[kColSite] = site.name;
      answer.hits.push_back(std::move(hit));
    }
    answer.page_hits = objects[0].match_count();
    answer.read_to_end = read_to_end(objects);
  } catch (const std::bad_alloc&) {
    answer.hits.clear();
    answer.failure = kOutOfMemoryStatus;
  } catch (...) {
    answer.hits.clear();
    answer.failure = kInternalFailureStatus;
  }
  return answer;
}

// The sites' answers, in the order they come, from their threads to the
// worker's own.
class SiteAnswers {
public:
  void put(SiteAnswer answer) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      answers_.push_back(std::move(answer));
    }
    came_.notify_one();
  }
  // The next answer, waiting up to `wait` for it.
  std::optional<SiteAnswer> take(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!came_.wait_for(hold, wait, [&] { return !answers_.empty(); })) return std::nullopt;
    SiteAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
  }

private:
  std::mutex lock_;
  std::condition_variable came_;
  std::deque<SiteAnswer> answers_;
};

// Hands each site's hits to the window as one block, numbered on: a hit whose
// info-hash an earlier block gave is no row of its own, its row's site cell
// names this site too.
class SiteBlocks {
public:
  explicit SiteBlocks(const SearchServices& services) : services_(services) {}

  void hand_over(SiteAnswer& answer) {
    const Text& name = services_.settings->sites.at(answer.site).name;
    std::vector<ResultHit> batch;
    const auto send = [&] {
      if (batch.empty() || gone_stale(services_)) return;
      rows_handed_ += static_cast<int>(batch.size());
      std::vector<ResultHit> handed;
      handed.swap(batch);
      services_.window.add_hits(std::move(handed));
    };
    for (ResultHit& hit : answer.hits) {
      const std::optional<std::string> key = info_hash_key(hit.cells[kColHash]);
      if (key) {
        const auto found = rows_.find(*key);
        if (found != rows_.end()) {
          Row& row = found->second;
          if (!names_site(row.sites, name)) {
            row.sites += kSiteSeparator + name;
            if (row.index >= rows_handed_) {
              batch[static_cast<size_t>(row.index - rows_handed_)].cells[kColSite] = row.sites;
            } else if (!gone_stale(services_)) {
              services_.window.name_sites(row.index, row.sites);
            }
          }
          continue;
        }
        rows_.emplace(*key, Row{rows_handed_ + static_cast<int>(batch.size()), name});
      }
      batch.push_back(std::move(hit));
      if (batch.size() >= kMostHitsPerBatch) send();
    }
    send();
    services_.yield();
  }

private:
  static constexpr const char* kSiteSeparator = "、";
  struct Row {
    int index;   // in the list, from 0
    Text sites;  // the site cell: every site that gave it
  };
  static bool names_site(const Text& sites, const Text& name) {
    size_t start = 0;
    const Text separator = kSiteSeparator;
    for (;;) {
      const size_t end = sites.find(separator, start);
      if (sites.compare(start, end == Text::npos ? Text::npos : end - start, name) == 0) return true;
      if (end == Text::npos) return false;
      start = end + separator.size();
    }
  }

  const SearchServices& services_;
  std::map<std::string, Row> rows_;
  int rows_handed_ = 0;
};

Text sites_searching_status(std::size_t answered, std::size_t total) {
  return kSearchingStatus + "（" + std::to_string(answered) + "/" + std::to_string(total) + "）";
}

// Every site of the settings at once, each on a thread of its own: the list
// is cleared once, and each site's hits come as one block when its page has
// been read, in the order the sites answer.
void search_sites(std::int32_t page, const Text& keyword, const SearchServices& services) {
  const std::vector<Site>& sites = services.settings->sites;
  if (gone_stale(services)) return;
  services.window.clear_list();
  if (gone_stale(services)) return;
  services.window.set_status(sites_searching_status(0, sites.size()));

  SiteAnswers answers;
  std::vector<std::thread> threads;
  // The threads are joined on every way out: they read the services.
  struct Joiner {
    std::vector<std::thread>& threads;
    ~Joiner() {
      for (std::thread& thread : threads) {
        if (thread.joinable()) thread.join();
      }
    }
  } joiner{threads};
  for (std::size_t i = 0; i < sites.size(); ++i) {
    try {
      threads.emplace_back([&, i] { answers.put(read_site(i, page, keyword, services)); });
    } catch (const std::system_error&) {
      answers.put(read_site(i, page, keyword, services));  // no thread to be had: read it here
    }
  }

  SiteBlocks blocks(services);
  std::vector<SiteFailure> failures;
  bool any_page = false;
  for (std::size_t answered = 0; answered < sites.size();) {
    std::optional<SiteAnswer> answer = answers.take(kFrame);
    if (!answer) {
      services.yield();
      continue;
    }
    ++answered;
    if (gone_stale(services)) continue;
    blocks.hand_over(*answer);
    const Text status =
        answer->failure.empty()
            ? final_search_status(answer->outcome, answer->http_status, answer->page_hits, 0, answer->read_to_end)
            : answer->failure;
    if (status.rfind(kFailedPrefix, 0) == 0) {
      failures.push_back({sites[answer->site].name, status.substr(kFailedPrefix.size())});
    } else {
      any_page = true;
    }
    if (answered < sites.size() && !gone_stale(services)) {
      services.window.set_status(sites_searching_status(answered, sites.size()));
    }
  }
  if (gone_stale(services)) return;
  const int rows = services.window.row_count();
  if (gone_stale(services)) return;
  services.window.set_status(sites_final_status(rows, any_page, failures));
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
    if (services.settings->sites.size() > 1) {
      search_sites(page, keyword, services);
    } else {
      search_page(page, keyword, services);
    }
  } catch (const std::bad_alloc&) {
    say(kOutOfMemoryStatus);
  } catch (...) {
    say(kInternalFailureStatus);
  }
}
