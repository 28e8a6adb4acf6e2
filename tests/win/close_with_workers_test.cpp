#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "app/main_window_win32.h"
#include "app/window_controls_win32.h"
#include "app/program_state.h"
#include "search/page/page_text.h"
#include "app/commands_win32.h"
#include "app/search_start_win32.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/search_test_support.h"
#include "tests/win/window_test_support.h"

namespace {

// Closing never waits for a worker, and what the worker hands over after the
// window has gone is dropped without harm.
TEST(Close, WhileAWorkerFetchesTheWindowGoesAtOnceAndItsLateHitsAreDropped) {
  SearchSiteFixture site;
  site.server().set_answer_delay(1500);
  SetWindowTextW(control_handle(Control::KeywordBox), L"abc");
  const unsigned finished_before = site.main().searches.pages_ended();
  const unsigned dropped_before = site.main().searches.hits_dropped();
  search_command(site.main());
  ASSERT_TRUE(pump_until([&] { return site.server().request_count() == 1; })) << "no request within 10 s";

  HWND window = main_window();
  ASSERT_EQ(request_close(window, IDYES).size(), 1u);
  pump_messages(20);
  EXPECT_FALSE(IsWindow(window));
  // The worker is still waiting for its page: nobody waited for it.
  EXPECT_EQ(site.main().searches.pages_ended(), finished_before);

  // It then finishes against no window at all: both hits of its page are
  // dropped, and none reaches the collected text.
  ASSERT_TRUE(site.wait_for_workers(1)) << "the search did not finish within 20 s";
  EXPECT_EQ(site.main().searches.hits_dropped() - dropped_before, 2u);
  EXPECT_EQ(collected_text(), "");
  ASSERT_NE(page_text.current(), nullptr);
  EXPECT_FALSE(page_text.current()->empty());
  release_page_text();
  EXPECT_EQ(page_text.current(), nullptr);
}

// A worker holds what it reaches of the window by shared ownership: the
// window and its MainWindow may both be gone before the worker ends, which
// then finds no window to hand its hits to and counts them as dropped.
TEST(Close, AWorkerOutlivesTheWindowAndItsMainWindowObject) {
  FixtureHttpServer server(serve_fixture_pages);
  server.set_answer_delay(1500);
  auto window = std::make_unique<MainWindowFixture>(SearchSiteFixture::settings_for(server.host()));
  SetWindowTextW(control_handle(Control::KeywordBox), L"abc");
  search_command(window->main());
  ASSERT_TRUE(pump_until([&] { return server.request_count() == 1; })) << "no request within 10 s";
  const std::shared_ptr<SearchJobsShared> shared = window->main().searches.jobs();
  ASSERT_EQ(shared->pages_ended.load(), 0u);
  window.reset();  // the window, then its MainWindow, without waiting for the worker

  const DWORD until = GetTickCount() + 20000;
  while (shared->pages_ended.load() == 0 && static_cast<int>(until - GetTickCount()) > 0) Sleep(10);
  ASSERT_EQ(shared->pages_ended.load(), 1u) << "the worker did not finish within 20 s";
  EXPECT_EQ(shared->hits_dropped.load(), 2u);
  EXPECT_EQ(shared->window->window(), nullptr);
  release_page_text();
}

}  // namespace
