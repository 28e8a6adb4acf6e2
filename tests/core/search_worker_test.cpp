#include "search/run/search_worker.h"

#include "search/results/search_status.h"
#include "search/run/fetch_turns.h"
#include "search/run/search_ticket.h"

#include <gtest/gtest.h>

#include "tests/support/result_page.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <new>
#include <stdexcept>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The fixture is a result page as the site sends it: UTF-8, LF lines. It is
// written by hand, apart from the page writer the Wine tests and benchmarks
// use (tests/support/result_page.cpp), so that it checks the patterns against
// a page of its own, with the site's odd spots (upper-case markup, a hit
// without a popularity line, a percent escape).
std::string read_fixture_page(const char* name) {
  std::ifstream in(std::string(QUENLIT_TEST_DATA) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Records what a worker tells the window, in order, each call as the status
// line of a one-page search shows it: the page's end as its final status,
// naming the rows the page handed over.
class FakeWindow : public ResultWindow {
public:
  void add_hits(std::vector<ResultHit> hits) override {
    std::lock_guard<std::mutex> hold(lock);
    calls.push_back("hits " + std::to_string(hits.size()));
    for (ResultHit& hit : hits) handed.push_back(std::move(hit));
    after_call();
  }
  void page_arriving(std::size_t bytes) override {
    std::lock_guard<std::mutex> hold(lock);
    calls.push_back("status " + receiving_status(bytes));
    after_call();
  }
  void page_ended(const SiteEnd& end) override {
    std::lock_guard<std::mutex> hold(lock);
    ends.push_back(end);
    calls.push_back("status " + search_status({NamedEnd{"", end}}, static_cast<int>(handed.size())));
    after_call();
  }

  // Runs after each call the worker makes (a newer search command, say).
  std::function<void()> after_call = [] {};
  std::mutex lock;  // pages of one search may share the window
  std::vector<std::string> calls;
  std::vector<ResultHit> handed;
  std::vector<SiteEnd> ends;
};

// The settings of one site at each of `origins` ("http://a:81"), with
// `layout`; of a settings file that could not be read when `unreadable`.
std::shared_ptr<const SearchSettings> settings_at(const std::vector<Text>& origins, const PageLayout& layout,
                                                  bool unreadable = false) {
  Site site = built_in_site();
  site.addresses.clear();
  for (const Text& origin : origins) {
    const SiteAddressRead read = read_site_address(origin, [](const Text& value) { return value; });
    EXPECT_TRUE(read.address) << origin;
    if (read.address) site.addresses.push_back(*read.address);
  }
  site.layout = layout;
  SearchSettings settings{{site}};
  settings.file_unreadable = unreadable;
  return std::make_shared<const SearchSettings>(std::move(settings));
}

struct WorkerRun {
  FakeWindow window;
  PageTextSlot page_text;
  std::vector<Text> fetched;
  std::vector<Text> answered;  // the origins the worker said answered
  int yields = 0;
  std::shared_ptr<const PageLayout> layout;  // null: the built-in one
  StopSignal overtaken;                      // a newer search command stops it
  bool settings_unreadable = false;

  void run(std::int32_t page, const Text& keyword, const std::string& body, const Text& origin = "http://site.test:81") {
    run(page, keyword, FetchResult{body, FetchOutcome::kWhole, 200}, origin);
  }

  void run(std::int32_t page, const Text& keyword, const FetchResult& answer, const Text& origin = "http://site.test:81") {
    run_with(page, keyword,
             [&](const Text& address) {
               fetched.push_back(address);
               return answer;
             },
             origin);
  }

  void run_with(std::int32_t page, const Text& keyword, std::function<FetchResult(const Text&)> fetch,
                const Text& origin = "http://site.test:81") {
    run_at(page, keyword, std::move(fetch), {origin});
  }

  void run_at(std::int32_t page, const Text& keyword, std::function<FetchResult(const Text&)> fetch,
              std::vector<Text> origins) {
    run_watched(page, keyword, [fetch](const Text& address, const FetchWatch&) { return fetch(address); },
                std::move(origins));
  }

  // The fetch sees each page's address as text ("http://site.test:81/search/...").
  void run_watched(std::int32_t page, const Text& keyword,
                   std::function<FetchResult(const Text&, const FetchWatch&)> fetch,
                   std::vector<Text> origins = {"http://site.test:81"}) {
    AddressMemory memory;
    const SearchServices services{settings_at(origins, layout ? *layout : built_in_page_layout(), settings_unreadable),
                                  [fetch](const HttpTarget& target, const FetchRoute&, const FetchWatch& watch) {
                                    return fetch(address_text(target), watch);
                                  },
                                  [&] { ++yields; },
                                  window,
                                  page_text,
                                  &memory,
                                  &overtaken};
    // On a thread of its own, as the program runs it: what the thread kept
    // for itself goes when it ends.
    std::thread worker([&] { run_site_page(page, keyword, 0, services); });
    worker.join();
    if (const std::optional<size_t> last = memory.answered_last(0)) answered.push_back(origins.at(*last));
  }

  // The calls with the hit batches joined: "hits N" for all that were handed.
  std::vector<std::string> calls_with_hits_joined() const {
    std::vector<std::string> joined;
    int hits = 0;
    for (const std::string& call : window.calls) {
      if (call.rfind("hits ", 0) == 0) {
        hits += std::stoi(call.substr(5));
        continue;
      }
      if (hits) joined.push_back("hits " + std::to_string(hits));
      hits = 0;
      joined.push_back(call);
    }
    if (hits) joined.push_back("hits " + std::to_string(hits));
    return joined;
  }
};

TEST(SearchWorker, HandsEveryHitInOrderThenTellsHowThePageEnded) {
  WorkerRun worker;
  worker.run(2, "ubuntu", read_fixture_page("result_page.html"));

  EXPECT_EQ(worker.fetched, std::vector<Text>{"http://site.test:81/search/ubuntu_ctime_2.html"});
  EXPECT_EQ(worker.calls_with_hits_joined(), (std::vector<std::string>{"hits 4", "status 搜索完毕共获取【4】条信息"}));
  ASSERT_EQ(worker.window.ends.size(), 1u);
  EXPECT_EQ(worker.window.ends[0].hits, 4);
  EXPECT_EQ(worker.window.ends[0].http_status, 200);
  ASSERT_EQ(worker.window.handed.size(), 4u);
  EXPECT_EQ(worker.window.handed[0].record,
            "片名 Ubuntu 22.04 桌面版 amd64 ubuntu.iso创建日期:2023-04-21  文件大小:4.69 GB\r\n"
            "磁力链接 magnet:?xt=urn:btih:5a2b0c3e7d1f4a6b8c9d0e1f2a3b4c5d6e7f8a9b&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:5a2b0c3e7d1f4a6b8c9d0e1f2a3b4c5d6e7f8a9b&xl\r\n");
  const char* hashes[] = {"5a2b0c3e7d1f4a6b8c9d0e1f2a3b4c5d6e7f8a9b", "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c",
                          "aaaabbbbccccddddeeeeffff0000111122223333", "9999888877776666555544443333222211110000"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(worker.window.handed[i].cells[kColHash], hashes[i]) << i;
  // Between hits once a frame has passed, and after the last: at least once.
  EXPECT_GE(worker.yields, 1);
  EXPECT_LE(worker.yields, 5);

  // The decoded page is published in code page 936; the slot's hold is the only one left.
  const PageTextSlot::Handle published = worker.page_text.current();
  ASSERT_TRUE(published);
  EXPECT_NE(published->find("创建日期：<span>2023-04-21</span>"), Text::npos);
  EXPECT_EQ(published.use_count(), 2);  // the slot's and this test's
}

// A large page reaches the window in batches of a thousand hits at most,
// every hit once and in page order.
TEST(SearchWorker, ALargePageComesInBatchesOfAThousandHitsAtMost) {
  std::vector<PageHit> hits;
  for (int i = 0; i < 2500; ++i) {
    char hash[41];
    std::snprintf(hash, sizeof hash, "%040d", i);
    hits.push_back({"title " + std::to_string(i), "2024-01-01", "1 GB", std::string("1"), hash, "thunder://x"});
  }
  WorkerRun worker;
  worker.run(1, "x", result_page(hits));

  int handed = 0;
  for (const std::string& call : worker.window.calls) {
    if (call.rfind("hits ", 0) != 0) continue;
    const int batch = std::stoi(call.substr(5));
    EXPECT_GE(batch, 1);
    EXPECT_LE(batch, 1000);
    handed += batch;
  }
  ASSERT_EQ(handed, 2500);
  ASSERT_EQ(worker.window.handed.size(), 2500u);
  for (size_t i = 0; i < hits.size(); ++i) {
    ASSERT_EQ(worker.window.handed[i].cells[kColHash], hits[i].hash) << i;
  }
}

TEST(SearchWorker, AnEmptyOrUnmatchedBodyHandsNothingAndEndsWhole) {
  const struct {
    const char* name;
    std::string body;
    Text published;
  } cases[] = {
      {"no body", "", ""},
      {"an error page", "<html>404</html>", "<html>404</html>"},
      // The page is a text: it ends at its first zero byte.
      {"a zero byte", std::string("0123456789\0" "abc", 14), "0123456789"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerRun worker;
    worker.run(1, "abc", c.body);
    EXPECT_EQ(worker.window.calls, (std::vector<std::string>{"status 搜索完毕共获取【0】条信息"}));
    ASSERT_TRUE(worker.page_text.current());
    EXPECT_EQ(*worker.page_text.current(), c.published);
  }
}

TEST(SearchWorker, TheAddressEscapesWhatWouldCutThePathAndKeepsEveryOtherByte) {
  const struct {
    Text keyword;
    std::int32_t page;
    Text address;
  } cases[] = {
      {"中 b", 3, "http://h/search/\xD6\xD0%20b_ctime_3.html"},
      {"C#", 1, "http://h/search/C%23_ctime_1.html"},
      {"a?b", 1, "http://h/search/a%3Fb_ctime_1.html"},
      {"50%", 1, "http://h/search/50%25_ctime_1.html"},
      {"%41+&=", 0, "http://h/search/%2541+&=_ctime_0.html"},
      {"\x01\t\x1F\x7F~", 2, "http://h/search/%01%09%1F%7F~_ctime_2.html"},
      // Second bytes of double-byte characters in the ASCII range stay as they are.
      {"\x81\x40\xFE\x7E", 1, "http://h/search/\x81\x40\xFE\x7E_ctime_1.html"},
      {"abc", -2147483647 - 1, "http://h/search/abc_ctime_-2147483648.html"},
  };
  for (const auto& c : cases) {
    WorkerRun worker;
    worker.run(c.page, c.keyword, "", "http://h");
    EXPECT_EQ(worker.fetched, std::vector<Text>{c.address});
  }
}

// However the fetch ended, the status says so; the hits that arrived are shown.
TEST(SearchWorker, TheFinalStatusTellsHowTheFetchEnded) {
  const std::string page = read_fixture_page("result_page.html");  // 4 hits
  const struct {
    const char* name;
    FetchResult answer;
    int hits;
    const char* status;
  } cases[] = {
      {"unreachable", {"", FetchOutcome::kUnreachable, 0}, 0, "搜索失败：无法连接网站"},
      {"no answer in time", {"", FetchOutcome::kNoAnswer, 0}, 0, "搜索失败：网站没有响应"},
      {"an error page", {"<html>404</html>", FetchOutcome::kWhole, 404}, 0, "搜索失败：网站返回404"},
      {"an error status with hits", {page, FetchOutcome::kWhole, 500}, 4, "搜索完毕共获取【4】条信息"},
      {"a page cut short", {page.substr(0, page.size() - 200), FetchOutcome::kIncomplete, 200}, 4,
       "页面不完整共获取【4】条信息"},
      {"whole, without hits", {"<html></html>", FetchOutcome::kWhole, 200}, 0, "搜索完毕共获取【0】条信息"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerRun worker;
    worker.run(1, "ubuntu", c.answer);
    EXPECT_EQ(worker.window.handed.size(), static_cast<size_t>(c.hits));
    ASSERT_FALSE(worker.window.calls.empty());
    EXPECT_EQ(worker.window.calls.back(), std::string("status ") + c.status);
  }
}

// Settings that could not be read may ask for a proxy: no address of the
// site is asked, and the status says why.
TEST(SearchWorker, SettingsThatCouldNotBeReadAskNoAddress) {
  WorkerRun worker;
  worker.settings_unreadable = true;
  worker.run_at(1, "ubuntu",
                [&worker](const Text& address) {
                  worker.fetched.push_back(address);
                  return FetchResult{"", FetchOutcome::kWhole, 200};
                },
                {"http://a", "http://b"});
  EXPECT_TRUE(worker.fetched.empty());
  EXPECT_EQ(worker.window.calls, std::vector<std::string>{"status 搜索失败：无法读取 quenlit.ini"});
}

// With several addresses, a search goes on to the next one while they cannot
// be connected, do not answer in time or answer 5xx; it stops at the first
// other answer, which later searches start with.
TEST(SearchWorker, SeveralAddressesAreTriedInTurnUntilOneAnswers) {
  const std::string page = read_fixture_page("result_page.html");
  const FetchResult unreachable{"", FetchOutcome::kUnreachable, 0};
  const FetchResult silent{"", FetchOutcome::kNoAnswer, 0};
  const FetchResult busy{"<html>busy</html>", FetchOutcome::kWhole, 503};
  const FetchResult found{page, FetchOutcome::kWhole, 200};
  const FetchResult missing{"<html>404</html>", FetchOutcome::kWhole, 404};
  const FetchResult proxy_down{"", FetchOutcome::kProxyUnreachable, 0};
  const FetchResult bad_certificate{"", FetchOutcome::kCertificateInvalid, 0};
  const FetchResult limited{"<html>slow down</html>", FetchOutcome::kWhole, 429};
  const FetchResult checked{"<html>just a moment</html>", FetchOutcome::kBotCheck, 403};
  const FetchResult insecure{"", FetchOutcome::kInsecureRedirect, 302};
  const FetchResult challenge_page{
      "<html><form id=\"challenge-form\" action=\"/cdn-cgi/challenge-platform/h/b\"></form></html>",
      FetchOutcome::kWhole, 403};
  const FetchResult padded_challenge{challenge_page.body + std::string(3 << 20, ' '), FetchOutcome::kWhole, 200};
  const FetchResult page_with_captcha{page + "<div class=\"g-recaptcha\"></div>", FetchOutcome::kWhole, 200};
  const FetchResult proxy_unusable{"", FetchOutcome::kProxyUnusable, 0};
  const struct {
    const char* name;
    std::vector<FetchResult> answers;  // of a://, b://, c:// in turn
    size_t asked;                      // how many were asked
    std::vector<Text> answered;
    const char* status;
  } cases[] = {
      {"the first answers", {found, busy, busy}, 1, {"http://a"}, "搜索完毕共获取【4】条信息"},
      {"a closed port, then a page", {unreachable, found, busy}, 2, {"http://b"}, "搜索完毕共获取【4】条信息"},
      {"503, silence, then a page", {busy, silent, found}, 3, {"http://c"}, "搜索完毕共获取【4】条信息"},
      {"a 404 is an answer", {missing, found, found}, 1, {"http://a"}, "搜索失败：网站返回404"},
      {"every one fails: the last one's status", {unreachable, busy, silent}, 3, {}, "搜索失败：网站没有响应"},
      {"every one fails with 5xx", {silent, unreachable, busy}, 3, {}, "搜索失败：网站返回503"},
      {"the proxy is down for all", {proxy_down, found, found}, 1, {}, "搜索失败：无法连接代理服务器"},
      {"an expired mirror is passed by", {bad_certificate, found, found}, 2, {"http://b"}, "搜索完毕共获取【4】条信息"},
      {"every one fails, a bad certificate last", {unreachable, silent, bad_certificate}, 3, {},
       "搜索失败：网站证书无效"},
      {"a rate limit, then a page", {limited, found, found}, 2, {"http://b"}, "搜索完毕共获取【4】条信息"},
      {"a bot check everywhere", {checked, checked, limited}, 3, {}, "搜索失败：网站限制了访问次数，请稍后再试"},
      {"a challenge page, then the page", {challenge_page, found, found}, 2, {"http://b"}, "搜索完毕共获取【4】条信息"},
      {"a challenge padded to megabytes", {padded_challenge, found, found}, 2, {"http://b"},
       "搜索完毕共获取【4】条信息"},
      {"challenge pages only", {challenge_page, challenge_page, challenge_page}, 3, {}, "搜索失败：网站要求人机验证"},
      {"a page with hits is a page, marks or not", {page_with_captcha, found, found}, 1, {"http://a"},
       "搜索完毕共获取【4】条信息"},
      {"an insecure redirect stops", {insecure, found, found}, 1, {}, "搜索失败：网站要求转到不加密的地址"},
      {"a proxy set wrongly stops", {proxy_unusable, found, found}, 1, {}, "搜索失败：代理设置有误，请检查 quenlit.ini"},
  };
  const std::vector<Text> origins = {"http://a", "http://b", "http://c"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerRun worker;
    worker.run_at(
        3, "abc",
        [&](const Text& address) {
          worker.fetched.push_back(address);
          return c.answers.at(worker.fetched.size() - 1);
        },
        origins);
    ASSERT_EQ(worker.fetched.size(), c.asked);
    for (size_t i = 0; i < c.asked; ++i) EXPECT_EQ(worker.fetched[i], origins[i] + "/search/abc_ctime_3.html");
    EXPECT_EQ(worker.answered, c.answered);
    // The page ends once, as the last address asked ended.
    EXPECT_EQ(worker.window.ends.size(), 1u);
    EXPECT_EQ(worker.window.calls.back(), std::string("status ") + c.status);
  }
}

// Nothing leaves a worker: a failure ends its search with a status, and the
// program (here: the test) goes on.
TEST(SearchWorker, AFailureInsideTheWorkerEndsTheSearchWithItsStatus) {
  const struct {
    const char* name;
    std::function<FetchResult(const Text&)> fetch;
    const char* status;
  } cases[] = {
      {"out of memory", [](const Text&) -> FetchResult { throw std::bad_alloc(); }, "搜索失败：内存不足"},
      {"anything else", [](const Text&) -> FetchResult { throw std::runtime_error("x"); }, "搜索失败：程序出错"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerRun worker;
    worker.run_with(1, "abc", c.fetch);
    EXPECT_EQ(worker.window.calls, (std::vector<std::string>{std::string("status ") + c.status}));
  }
}

}  // namespace

namespace {

// A site whose markup and address scheme changed, read through a layout
// given in the settings: the same rule ties the fields to hits.
TEST(SearchWorker, AGivenLayoutAsksItsPathAndReadsItsMarkup) {
  PageLayout layout;
  layout.path = "/s?q={keyword}&p={page}";
  layout.patterns = {"<h2>(.*?)</h2>", "<i>(\\d{4}-\\d\\d-\\d\\d)</i>", "<b>([^<]*B)</b>", "<u>(\\d+)</u>",
                     "btih:([0-9a-f]{40})", "<a class=dl href=\"([^\"]*)\">"};
  const std::string page =
      u8"<li><a href=\"magnet:?xt=urn:btih:1111111111111111111111111111111111111111\">x</a><h2>第一个 One</h2>"
      "<i>2024-05-06</i><b>1.5 GB</b><u>42</u><a class=dl href=\"thunder://one\">\n"
      "<li><a href=\"magnet:?xt=urn:btih:2222222222222222222222222222222222222222\">x</a><h2>Two</h2>"
      "<b>700 MB</b><i>2023-01-02</i>\n";
  WorkerRun worker;
  worker.layout = std::make_shared<const PageLayout>(layout);
  worker.run(3, "C++ 纪录片", page);
  EXPECT_EQ(worker.fetched, std::vector<Text>{"http://site.test:81/s?q=C%2B%2B%20纪录片&p=3"});
  ASSERT_EQ(worker.window.handed.size(), 2u);
  // Columns: number (given where the row is added), title, size, date, popularity, hash, link.
  EXPECT_EQ(worker.window.handed[0].cells,
            (std::array<Text, kColumnCount>{"", "第一个 One", "1.5 GB", "2024-05-06", "42",
                                            "1111111111111111111111111111111111111111", "thunder://one"}));
  EXPECT_EQ(worker.window.handed[1].record,
            "片名 Two创建日期:2023-01-02  文件大小:700 MB\r\n"
            "磁力链接 magnet:?xt=urn:btih:2222222222222222222222222222222222222222&xl\r\n"
            "迅雷链接 magnet:?xt=urn:btih:2222222222222222222222222222222222222222&xl\r\n");
  EXPECT_EQ(worker.window.calls.back(), "status 搜索完毕共获取【2】条信息");
}

// A pattern written to make a backtracking engine take forever: the engine's
// bounds end it, and the search ends with a status (the case's own time
// limit catches an engine that does not stop).
TEST(SearchWorker, APatternHostileToTheEngineStillEndsWithAStatus) {
  PageLayout layout;
  layout.path = "/{keyword}/{page}";
  layout.patterns = {"((a|aa)*)*c", "(x)", "(x)", "(x)", "(x)", "(x)"};
  WorkerRun worker;
  worker.layout = std::make_shared<const PageLayout>(layout);
  worker.run(1, "k", std::string(200000, 'a'));
  EXPECT_EQ(worker.window.calls.back(), "status 页面未能读完共获取【0】条信息");
}

// A site that writes its pages in code page 936, with a title pattern in
// Chinese, and a captcha widget on its result page: its hits are hits, not a
// bot check, however the page's bytes read as UTF-8.
TEST(SearchWorker, AGbkPageWithACaptchaWidgetGivesItsHits) {
  PageLayout layout = built_in_page_layout();
  layout.page_encoding = TextEncoding::kGbk;
  layout.patterns[0] = "<a class=\"name\">([^<]*新版[^<]*)</a>\n";
  Text page = "<html><div class=\"g-recaptcha\" data-sitekey=\"x\"></div>\n";
  for (int i = 1; i <= 7; ++i) page += "<a class=\"name\">第" + std::to_string(i) + "个新版</a>\n";
  WorkerRun worker;
  worker.layout = std::make_shared<const PageLayout>(layout);
  worker.run(1, "k", page);  // the literals are code page 936 bytes
  ASSERT_EQ(worker.window.handed.size(), 7u);
  EXPECT_EQ(worker.window.handed[6].cells[kColTitle], "第7个新版");
  EXPECT_EQ(worker.window.calls.back(), "status 搜索完毕共获取【7】条信息");
  // The same page without a hit is the bot check.
  WorkerRun checked;
  checked.layout = worker.layout;
  checked.run(1, "k", Text("<html><div class=\"g-recaptcha\"></div></html>"));
  EXPECT_EQ(checked.window.calls.back(), "status 搜索失败：网站要求人机验证");
}

// A page that gave hits but where some patterns found nothing says which:
// a site that changed its layout.
TEST(SearchWorker, TheFieldsThatFoundNothingOnAPageWithHitsAreTold) {
  PageLayout layout;
  layout.path = "/{keyword}/{page}";
  layout.patterns = {"<h2>([^<]*)</h2>", "<i>(\\d{4}-\\d\\d-\\d\\d)</i>", "<b>([^<]*)</b>", "<u>(\\d+)</u>",
                     "btih:([0-9a-f]{40})", "<a href=\"([^\"]*)\">"};
  WorkerRun worker;
  worker.layout = std::make_shared<const PageLayout>(layout);
  worker.run(1, "k", "<h2>One</h2><b>1 GB</b><a href=\"x\">\n<h2>Two</h2>btih:" + std::string(40, 'a') + "\n");
  ASSERT_EQ(worker.window.ends.size(), 1u);
  EXPECT_EQ(worker.window.ends[0].fields_missing.to_string(), "001010");  // popularity (3) and date (1)
  WorkerRun empty;
  empty.layout = worker.layout;
  empty.run(1, "k", "<html>nothing</html>");
  EXPECT_TRUE(empty.window.ends[0].fields_missing.none()) << "a page without hits misses nothing";
}

// A page whose reading the engine's bounds cut short shows the hits found
// and says it was not read to its end, whichever of the six patterns was cut.
TEST(SearchWorker, APageNotReadToItsEndSaysSoAndShowsWhatWasFound) {
  const std::string page =
      "<li><h2>One</h2><i>2024-05-06</i>\n"
      "<li><h2>Two</h2><i>2023-01-02</i>\n"
      "<li><h2>" + std::string(40, 'a') + "<i>" + std::string(40, 'a') + "<b>" + std::string(40, 'a') + "<u>" +
      std::string(40, 'a') + "btih:" + std::string(40, 'a') + "<a href=\"" + std::string(40, 'a') + "\n";
  const Text plain[6] = {"<h2>([^<]*)</h2>", "<i>(\\d{4}-\\d\\d-\\d\\d)</i>", "<b>([^<]*)</b>", "<u>(\\d+)</u>",
                         "btih:([0-9a-f]{40})", "<a href=\"([^\"]*)\">"};
  // Each pattern in turn made hostile to that last line, which holds every
  // pattern's opening: it spends its share of steps there, so the engine
  // stops looking on it.
  const Text hostile[6] = {"<h2>((a*)*[^<]*)</h2>", "<i>((a*)*\\d{4}-\\d\\d-\\d\\d)</i>", "<b>((a*)*)</b>",
                           "<u>((a*)*\\d+)</u>",     "btih:((a*)*[0-9a-f]{40})",                   "<a href=\"((a*)*)\">"};
  for (size_t cut = 0; cut < 6; ++cut) {
    SCOPED_TRACE(cut);
    PageLayout layout;
    layout.path = "/{keyword}/{page}";
    for (size_t i = 0; i < 6; ++i) layout.patterns[i] = i == cut ? hostile[i] : plain[i];
    WorkerRun worker;
    worker.layout = std::make_shared<const PageLayout>(layout);
    worker.run(1, "k", page);
    ASSERT_EQ(worker.window.handed.size(), 2u);
    EXPECT_EQ(worker.window.handed[1].cells[kColTitle], "Two");
    EXPECT_EQ(worker.window.calls.back(), "status 页面未能读完共获取【2】条信息");
  }
}

}  // namespace

namespace {

std::string page_of(int hits) {
  std::vector<PageHit> page;
  for (int i = 0; i < hits; ++i) {
    char hash[41];
    std::snprintf(hash, sizeof hash, "%040d", i);
    page.push_back({"title " + std::to_string(i), "2024-01-01", "1 GB", std::string("1"), hash, "thunder://x"});
  }
  return result_page(page);
}

// A newer search command overtakes this one: the fetch under way goes on
// and its page is handed over whole (the window collects its records), but
// no further address of the site is tried.
TEST(SearchWorker, AnOvertakenSearchHandsItsPageOverAndTriesNoFurtherAddress) {
  const struct {
    const char* name;
    FetchResult answer;  // of the first address, asked before the newer command
    std::vector<std::string> calls;
  } cases[] = {
      {"the page came", {page_of(1500), FetchOutcome::kWhole, 200}, {"hits 1500", "status 搜索完毕共获取【1500】条信息"}},
      {"the first address is closed", {"", FetchOutcome::kUnreachable, 0}, {"status 搜索失败：无法连接网站"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerRun worker;
    worker.run_at(
        1, "x",
        [&](const Text& address) {
          worker.fetched.push_back(address);
          worker.overtaken.stop();
          return c.answer;
        },
        {"http://a", "http://b"});
    EXPECT_EQ(worker.fetched, std::vector<Text>{"http://a/search/x_ctime_1.html"});
    EXPECT_EQ(worker.calls_with_hits_joined(), c.calls);
  }
}

// While a page has been arriving for more than a second, the window is told
// how much has come, a few times a second at most.
TEST(SearchWorker, ASlowPageShowsHowMuchHasCome) {
  using std::chrono::milliseconds;
  WorkerRun worker;
  worker.run_watched(1, "x", [&](const Text&, const FetchWatch& watch) {
    watch.tell_arrived(0);
    watch.tell_arrived(100 * 1024);  // within the first second: not told
    std::this_thread::sleep_for(milliseconds(1100));
    watch.tell_arrived(350 * 1024 + 1000);
    watch.tell_arrived(360 * 1024);  // too soon after the last
    std::this_thread::sleep_for(milliseconds(400));
    watch.tell_arrived(1572864 + 99999);  // 1.59 MB
    watch.tell_arrived(2 << 20);          // too soon after the last
    return FetchResult{"", FetchOutcome::kNoAnswer, 0};
  });
  EXPECT_EQ(worker.window.calls,
            (std::vector<std::string>{"status 正在搜索....（已收到 350 KB）", "status 正在搜索....（已收到 1.5 MB）",
                                      "status 搜索失败：网站没有响应"}));
}

}  // namespace

namespace {

// The pages of one search take turns handing their hits over: each page's
// batches reach the window together, in the order the pages got their turn,
// however their threads run.
TEST(SearchWorker, PagesOfOneSearchHandTheirHitsOverOneWholePageAtATime) {
  FakeWindow window;
  // A window slow to take a batch: the other pages are ready meanwhile.
  window.after_call = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  PageTextSlot page_text;
  std::mutex hand_over;
  const std::string page = page_of(2500);  // three batches at least
  std::vector<std::thread> pages;
  for (std::size_t site = 0; site < 3; ++site) {
    pages.emplace_back([&, site] {
      SearchSettings settings;
      for (int i = 0; i < 3; ++i) settings.sites.push_back(built_in_site());
      const SearchServices services{std::make_shared<const SearchSettings>(settings),
                                    [&](const HttpTarget&, const FetchRoute&, const FetchWatch&) {
                                      return FetchResult{page, FetchOutcome::kWhole, 200};
                                    },
                                    [] { std::this_thread::yield(); },
                                    window,
                                    page_text,
                                    nullptr,
                                    nullptr,
                                    &hand_over};
      run_site_page(1, "x", site, services);
    });
  }
  for (std::thread& thread : pages) thread.join();
  ASSERT_EQ(window.handed.size(), 7500u);
  // Each site's 2500 hits in one stretch, in page order.
  for (std::size_t block = 0; block < 3; ++block) {
    const std::size_t site = window.handed[block * 2500].site;
    for (std::size_t i = 0; i < 2500; ++i) {
      const ResultHit& hit = window.handed[block * 2500 + i];
      ASSERT_EQ(hit.site, site) << "block " << block << ", hit " << i;
      ASSERT_EQ(hit.cells[kColTitle], "title " + std::to_string(i));
    }
  }
}


// Searches as the program runs them: each site's page a job of the fetch
// turns on a thread of its own, and each newer search taking a ticket that
// overtakes the one before while its pages still run. The pages share the
// page text, the memory of which address answered, and their search's
// ticket. Every page of the newest search ends with all of its hits, every
// page of an overtaken one ends once (with its page or without) or is
// dropped, and each site's answering address is remembered.
TEST(SearchWorker, OverlappingSearchesShareWhatTheProgramShares) {
  constexpr std::size_t kSites = 4, kSearches = 5;
  constexpr int kHits = 50;
  SearchSettings sites;
  for (std::size_t site = 0; site < kSites; ++site) {
    Site one = built_in_site();
    one.addresses.clear();
    for (const char* host : {"http://gone", "http://here"}) {
      const SiteAddressRead read = read_site_address(host + std::to_string(site), [](const Text& value) { return value; });
      ASSERT_TRUE(read.address);
      one.addresses.push_back(*read.address);
    }
    sites.sites.push_back(one);
  }
  const auto settings = std::make_shared<const SearchSettings>(sites);
  const std::string page = page_of(kHits);
  const auto fetch = [&page](const HttpTarget& target, const FetchRoute&, const FetchWatch& watch) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (address_text(target).rfind("http://gone", 0) == 0) return FetchResult{"", FetchOutcome::kUnreachable, 0};
    watch.tell_arrived(0);
    watch.tell_arrived(page.size());
    return FetchResult{page, FetchOutcome::kWhole, 200};
  };

  FetchTurns turns;
  SearchTickets tickets;
  PageTextSlot page_text;
  AddressMemory memory;
  FakeWindow windows[kSearches][kSites];  // each page's own
  std::atomic<int> dropped[kSearches][kSites] = {};
  std::atomic<std::size_t> ended{0};
  for (std::size_t search = 0; search < kSearches; ++search) {
    const std::shared_ptr<SearchTicket> ticket = tickets.take();
    for (std::size_t site = 0; site < kSites; ++site) {
      FetchJob job;
      job.site = site;
      job.search = ticket->number;
      job.overtaken = &ticket->stale;
      job.run = [&, ticket, search, site] {
        const SearchServices services{settings, fetch, [] { std::this_thread::yield(); }, windows[search][site],
                                      page_text, &memory, &ticket->stale, &ticket->hand_over};
        run_site_page(1, "x", site, services);
        ++ended;
      };
      job.dropped = [&, search, site](JobDropped why) {
        EXPECT_EQ(why, JobDropped::kOvertaken);
        ++dropped[search][site];
        ++ended;
      };
      turns.queue(std::move(job));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int i = 0; i < 2000 && ended < kSites * kSearches; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(ended, kSites * kSearches);
  for (int i = 0; i < 2000 && turns.running() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(turns.running(), 0u);

  for (std::size_t search = 0; search < kSearches; ++search) {
    for (std::size_t site = 0; site < kSites; ++site) {
      SCOPED_TRACE("search " + std::to_string(search) + ", site " + std::to_string(site));
      const FakeWindow& window = windows[search][site];
      if (search + 1 == kSearches) {
        EXPECT_EQ(dropped[search][site], 0);
        ASSERT_EQ(window.ends.size(), 1u);
        EXPECT_EQ(window.ends[0].outcome, FetchOutcome::kWhole);
        EXPECT_EQ(window.handed.size(), static_cast<std::size_t>(kHits));
      } else {
        EXPECT_EQ(window.ends.size() + dropped[search][site], 1u);
        EXPECT_TRUE(window.handed.empty() || window.handed.size() == static_cast<std::size_t>(kHits));
      }
    }
  }
  for (std::size_t site = 0; site < kSites; ++site) EXPECT_EQ(memory.answered_last(site), std::optional<std::size_t>(1));
}

}  // namespace
