#include "search/search_worker.h"

#include <array>
#include <chrono>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "regex/regex_object.h"
#include "search/page_decoding.h"
#include "search/result_rows.h"
#include "search/search_status.h"

namespace {

// Hands hits to the window a batch at a time: a hit waits at most a frame
// (16 ms) before it is handed on with whatever came after it, and the rest go
// at the end (flush). A page's hits are usually read within a frame, so the window
// takes the whole page in one change and repaints once. Each hit stays whole
// within its batch.
class BatchingSink : public ResultSink {
public:
  explicit BatchingSink(const SearchServices& services) : services_(services) {}

  void add_hit(ResultHit hit) override {
    if (pending_.empty()) oldest_pending_ = Clock::now();
    pending_.push_back(std::move(hit));
    if (Clock::now() - oldest_pending_ >= kFrame) flush();
  }
  void yield() override { services_.yield(); }

  void flush() {
    if (pending_.empty()) return;
    std::vector<ResultHit> batch;
    batch.swap(pending_);
    services_.window.add_hits(std::move(batch));
  }

private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFrame{16};

  const SearchServices& services_;
  std::vector<ResultHit> pending_;
  Clock::time_point oldest_pending_;
};

// The body up to its first zero byte: the page is a NUL-terminated text.
Text text_before_zero(std::string body) {
  body.resize(std::char_traits<char>::length(body.c_str()));
  return body;
}

void search_page(std::int32_t page, const Text& keyword, const SearchServices& services) {
  std::array<RegexObject, 6> objects;
  services.window.clear_list();
  services.window.set_status(kSearchingStatus);

  PageTextSlot::Handle decoded;
  FetchOutcome outcome;
  int http_status;
  {
    FetchResult fetched = services.fetch(search_page_address(services.origin, keyword, page));
    outcome = fetched.outcome;
    http_status = fetched.http_status;
    const Text undecoded = text_before_zero(std::move(fetched.body));
    decoded = std::make_shared<const Text>(decode_page_text(undecoded, true));
  }
  // The worker keeps its own hold: another worker's replacement or the
  // release at exit never frees the text its patterns run over.
  services.page_text.publish(decoded);

  for (size_t i = 0; i < objects.size(); ++i) objects[i].create(*field_patterns[i], decoded);
  {
    BatchingSink sink(services);
    add_result_rows(objects, sink);
    sink.flush();
  }

  const int page_hits = objects[0].match_count();
  services.window.set_status(final_search_status(outcome, http_status, page_hits, services.window.row_count()));

  // Objects go in table order, then the worker's hold on its text.
  for (RegexObject& object : objects) object = RegexObject();
}

}  // namespace

void run_search(std::int32_t page, const Text& keyword, const SearchServices& services) {
  // By the time a handler runs, the page, its text and its objects are gone
  // again, so there is room to say what happened.
  const auto say = [&](const Text& status) {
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
