// How a page reaches the real program, each way from a server on 127.0.0.1
// that does it: a site that stalls, the ways an HTTP/1.1 body ends (its
// length, chunks, gzip, 100 Continue), a page that comes slowly and one
// without end. The status line tells what happened; the window answers all
// the while.
#include <windows.h>

#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/fixture_site.h"
#include "tests/e2e/main_window_steps.h"
#include "tests/e2e/program_under_test.h"
#include "tests/support/compressed.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/fixture_pages.h"

namespace {

// A site that takes the connection and never answers: with timeout=2 in
// quenlit.ini the search gives up after some 2 s and says so, and the window
// answers all the while.
TEST(ProgramOnAStalledSite, GivesUpAfterTheTimeLimitAndSaysSo) {
  FixtureHttpServer site{FixtureHttpServer::Handler([](const std::string&, FixtureConnection& connection) {
    for (int i = 0; i < 3000 && !connection.stopping(); ++i) Sleep(10);
  })};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program("[site]\r\naddress=" + site.host() + "\r\ntimeout=2\r\n", started, ui));
  ProgramUnderTest& program = *started;
  HWND main = ui.window;

  SendMessageW(ui.keyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
  const DWORD clicked = GetTickCount();
  PostMessageW(ui.search, BM_CLICK, 0, 0);
  DWORD longest_answer = 0;
  ASSERT_TRUE(wait_until(
      [&] {
        const DWORD asked = GetTickCount();
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
        longest_answer = std::max<DWORD>(longest_answer, GetTickCount() - asked);
        return text_of(ui.status) == L"搜索失败：网站没有响应";
      },
      kStepLimitMs))
      << "status: " << testing::PrintToString(text_of(ui.status));
  const DWORD took = GetTickCount() - clicked;
  EXPECT_GE(took, 1500u);
  EXPECT_LE(took, 8000u);
  EXPECT_LT(longest_answer, 1000u) << "the window froze while the site stalled";
  EXPECT_EQ(site.request_count(), 1u);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, main));
}

// A site that answers as HTTP/1.1 servers and proxies do: the page by its
// length on a connection it keeps open, in 64-byte chunks, gzip-compressed,
// gzip-compressed in two members (each half of the page one, in a chunk of
// its own), or after a 100 Continue; and an empty gzip body. Each search
// shows exactly the page's rows and its count within a few seconds, and the
// program asked for gzip.
TEST(ProgramOnAnHttp11Site, EachWayOfEndingABodyShowsTheWholePage) {
  std::vector<PageHit> ten;
  for (int i = 1; i <= 10; ++i) {
    PageHit hit = fixture_hits(1)[0];
    hit.title_html = u8"第" + std::to_string(i) + u8"条 纪录片";
    char hash[41];
    std::snprintf(hash, sizeof hash, "%040d", i);
    hit.hash = hash;
    ten.push_back(hit);
  }
  const std::string page = result_page(ten);
  FixtureHttpServer site{FixtureHttpServer::Handler([&](const std::string& target, FixtureConnection& c) {
    const auto hold_open = [&] { c.wait_until_client_gone(20000); };
    if (target.find("/length_") != std::string::npos) {
      if (c.send("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: " + std::to_string(page.size()) +
                 "\r\n\r\n" + page)) {
        hold_open();
      }
    } else if (target.find("/chunks_") != std::string::npos) {
      if (!c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
      for (size_t at = 0; at < page.size(); at += 64) {
        const std::string piece = page.substr(at, 64);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        if (!c.send(size + piece + "\r\n")) return;
      }
      if (c.send("0\r\n\r\n")) hold_open();
    } else if (target.find("/gzip_") != std::string::npos) {
      const std::string body = compressed(page);
      if (c.send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\n\r\n" + body)) {
        hold_open();
      }
    } else if (target.find("/members_") != std::string::npos) {
      // zlib's gzip of each half on its own, one after the other.
      const size_t half = page.size() / 2;
      if (!c.send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
      for (const std::string& member : {compressed(page.substr(0, half)), compressed(page.substr(half))}) {
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", member.size());
        if (!c.send(size + member + "\r\n")) return;
      }
      if (c.send("0\r\n\r\n")) hold_open();
    } else if (target.find("/emptygzip_") != std::string::npos) {
      if (c.send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n")) hold_open();
    } else if (target.find("/continue_") != std::string::npos) {
      c.send("HTTP/1.1 100 Continue\r\n\r\n" + FixtureHttpServer::response(200, "OK", page));
    }
  })};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site), started, ui));
  const RemoteList list(started->process(), ui.list);
  const struct {
    const wchar_t* keyword;
    const wchar_t* status;
    int rows;
  } searches[] = {
      {L"length", L"搜索完毕共获取【10】条信息", 10},   {L"chunks", L"搜索完毕共获取【10】条信息", 10},
      {L"gzip", L"搜索完毕共获取【10】条信息", 10},     {L"members", L"搜索完毕共获取【10】条信息", 10},
      {L"emptygzip", L"搜索完毕共获取【0】条信息", 0}, {L"continue", L"搜索完毕共获取【10】条信息", 10},
  };
  for (const auto& search : searches) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(search.keyword)));
    const DWORD clicked = GetTickCount();
    const size_t asked = site.request_count();
    search_for(ui, search.keyword);
    // Asked: the search before it is over, its status gone.
    ASSERT_TRUE(wait_until([&] { return site.request_count() > asked; }, kStepLimitMs));
    ASSERT_TRUE(wait_for_status(ui, search.status)) << "status: " << testing::PrintToString(text_of(ui.status));
    EXPECT_LT(GetTickCount() - clicked, 5000u);
    ASSERT_EQ(list.rows(), search.rows);
    if (search.rows == 0) continue;
    EXPECT_EQ(list.cell(0, 1), L"第1条 纪录片");
    EXPECT_EQ(list.cell(9, 1), L"第10条 纪录片");
    EXPECT_EQ(list.cell(9, 5), L"0000000000000000000000000000000000000010");
  }
  for (const SeenRequest& request : site.requests()) {
    EXPECT_EQ(request.header_values("Accept-Encoding"), std::vector<std::string>{"gzip, deflate"}) << request.target;
  }
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

// A page that takes a few seconds to arrive: the status line says how much
// has come while it does, then the page's hits and the final count.
TEST(ProgramOnASlowPage, TheStatusTellsHowMuchHasCome) {
  const std::string page = result_page(fixture_hits(1)) + "<!--" + std::string(1300 * 1024, 'x') + "-->";
  FixtureHttpServer site{FixtureHttpServer::Handler([&](const std::string&, FixtureConnection& connection) {
    if (!connection.send("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n")) return;
    const size_t piece = 48 * 1024;
    for (size_t sent = 0; sent < page.size() && !connection.stopping(); sent += piece) {
      if (!connection.send(page.substr(sent, piece))) return;
      Sleep(100);
    }
  })};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site), started, ui));
  search_for(ui, L"abc");
  std::vector<std::wstring> seen;
  ASSERT_TRUE(wait_until(
      [&] {
        const std::wstring status = text_of(ui.status);
        if (seen.empty() || seen.back() != status) seen.push_back(status);
        return status == kDone;
      },
      kStepLimitMs))
      << "status: " << testing::PrintToString(text_of(ui.status));
  const auto shown = [&](const std::wstring& start, const std::wstring& unit) {
    return std::any_of(seen.begin(), seen.end(), [&](const std::wstring& status) {
      return status.rfind(start, 0) == 0 && status.size() > start.size() + unit.size() &&
             status.compare(status.size() - unit.size(), unit.size(), unit) == 0;
    });
  };
  EXPECT_TRUE(shown(L"正在搜索....（已收到 ", L" KB）")) << testing::PrintToString(seen);
  EXPECT_TRUE(shown(L"正在搜索....（已收到 1.", L" MB）")) << testing::PrintToString(seen);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(*started, ui.window));
}

// A site that streams a page without end: reading stops at 256 MB, the hits
// at its start are shown, the status says the page is incomplete, and the
// program stays well within 1 GB of memory meanwhile.
TEST(ProgramOnAnEndlessPage, StopsAtTheSizeLimitShowsItsHitsAndStaysWithinMemory) {
  FixtureHttpServer site{FixtureHttpServer::Handler([](const std::string&, FixtureConnection& connection) {
    std::vector<PageHit> hits = fixture_hits(1);
    for (int page = 2; page <= 5; ++page) {
      for (const PageHit& hit : fixture_hits(page)) hits.push_back(hit);
    }
    if (!connection.send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + result_page(hits))) return;
    const std::string filler(64 * 1024, 'x');
    for (size_t sent = 0; sent < (size_t{1} << 30) && !connection.stopping(); sent += filler.size()) {
      if (!connection.send(filler)) return;
    }
  })};
  ASSERT_TRUE(site.listening());
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
  ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site), started, ui));
  ProgramUnderTest& program = *started;
  HWND main = ui.window;

  SendMessageW(ui.keyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
  PostMessageW(ui.search, BM_CLICK, 0, 0);
  ASSERT_TRUE(wait_until([&] { return text_of(ui.status) == L"页面不完整共获取【10】条信息"; }, 60000))
      << "status: " << testing::PrintToString(text_of(ui.status));
  EXPECT_EQ(RemoteList(program.process(), ui.list).rows(), 10);
  PROCESS_MEMORY_COUNTERS counters{};
  ASSERT_TRUE(K32GetProcessMemoryInfo(program.process(), &counters, sizeof counters));
  EXPECT_GT(counters.PeakWorkingSetSize, size_t{256} << 20) << "the body seems not to have been read";
  EXPECT_LT(counters.PeakWorkingSetSize, size_t{1} << 30);
  std::printf("peak working set %zu MB, peak private bytes %zu MB\n", counters.PeakWorkingSetSize >> 20,
              counters.PeakPagefileUsage >> 20);
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, main));
}

}  // namespace
