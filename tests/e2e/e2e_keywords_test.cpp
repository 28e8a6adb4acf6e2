// The keyword box's memory across runs of the real program, in 搜索记录.txt
// beside it (UTF-8 with its byte-order mark, one keyword a line, newest
// first): what each run leaves there, keep= in quenlit.ini, and a file that
// another program holds at start-up.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/fixture_site.h"
#include "tests/e2e/main_window_steps.h"
#include "tests/e2e/program_under_test.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/fixture_pages.h"

namespace {

const std::wstring kHistoryFile = L"搜索记录.txt";
const std::string kHistoryMark = "\xEF\xBB\xBF";
const std::string kJiluUtf8 = "\xE7\xBA\xAA\xE5\xBD\x95\xE7\x89\x87";  // 纪录片

// Searches for `keyword` and waits until the site has had `requests` in all
// and the search is done.
void search_and_wait(const FixtureHttpServer& site, const MainWindow& ui, const std::wstring& keyword,
                     size_t requests) {
  search_for(ui, keyword);
  ASSERT_TRUE(wait_until([&] { return site.request_count() == requests && text_of(ui.status) == kDone; },
                         kStepLimitMs))
      << "status: " << testing::PrintToString(text_of(ui.status));
}

void restart_program(ProgramUnderTest& program, MainWindow& ui) {
  ASSERT_TRUE(program.restart()) << "the program did not start again";
  HWND main = program.wait_for_window(kCaption, kStartLimitMs);
  ASSERT_NE(main, nullptr) << "the main window did not show again";
  ui = MainWindow(main);
  ASSERT_TRUE(ui.complete()) << "a control is missing";
}

// The program on the test site, started with `extra` settings after the site's.
class ProgramKeepingKeywords : public testing::Test {
protected:
  void start(const std::string& extra = "") {
    ASSERT_TRUE(site.listening());
    ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site) + extra, started, ui));
  }

  FixtureHttpServer site{serve_fixture_pages};
  std::unique_ptr<ProgramUnderTest> started;
  MainWindow ui;
};

TEST_F(ProgramKeepingKeywords, ThreeSearchesAndARestartLeaveEachOnceNewestFirst) {
  ASSERT_NO_FATAL_FAILURE(start());
  ProgramUnderTest& program = *started;
  EXPECT_FALSE(program.has_file(kHistoryFile)) << "a file before any search";

  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"abc", 1));
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"纪录片", 2));
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"abc", 3));
  // A page command keeps nothing.
  PostMessageW(ui.next, BM_CLICK, 0, 0);
  ASSERT_TRUE(wait_until([&] { return site.request_count() == 4 && text_of(ui.status) == kDone; }, kStepLimitMs));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  std::string kept;
  ASSERT_TRUE(program.read_file(kHistoryFile, &kept)) << "no 搜索记录.txt";
  EXPECT_EQ(kept, kHistoryMark + "abc\r\n" + kJiluUtf8 + "\r\n");

  // The next run goes on from the file: a new keyword comes first, the
  // earlier ones after it.
  ASSERT_NO_FATAL_FAILURE(restart_program(program, ui));
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"a b", 5));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  ASSERT_TRUE(program.read_file(kHistoryFile, &kept));
  EXPECT_EQ(kept, kHistoryMark + "a b\r\nabc\r\n" + kJiluUtf8 + "\r\n");
}

TEST_F(ProgramKeepingKeywords, KeepZeroRemovesTheFileAndKeepsNothing) {
  ASSERT_NO_FATAL_FAILURE(start());
  ProgramUnderTest& program = *started;
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"abc", 1));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  ASSERT_TRUE(program.has_file(kHistoryFile));

  ASSERT_TRUE(program.write_file(L"quenlit.ini", settings_for(site) + "[history]\r\nkeep=0\r\n"));
  ASSERT_NO_FATAL_FAILURE(restart_program(program, ui));
  EXPECT_EQ(program.find_top_level(L"#32770"), nullptr) << "keep=0 got a message";
  EXPECT_TRUE(wait_until([&] { return !program.has_file(kHistoryFile); }, kStepLimitMs)) << "the file stayed";
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"纪录片", 2));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  EXPECT_FALSE(program.has_file(kHistoryFile)) << "keep=0 wrote the file";
}

// A keep of 2: the oldest goes.
TEST_F(ProgramKeepingKeywords, KeepTwoKeepsTheTwoNewest) {
  ASSERT_NO_FATAL_FAILURE(start("[history]\r\nkeep=2\r\n"));
  ProgramUnderTest& program = *started;
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"one", 1));
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"two", 2));
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"three", 3));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  std::string kept;
  ASSERT_TRUE(program.read_file(kHistoryFile, &kept));
  EXPECT_EQ(kept, kHistoryMark + "three\r\ntwo\r\n");
}

// Another program (a sync or backup tool) holds 搜索记录.txt without sharing
// while quenlit starts, and lets it go before the search: the file is left
// as it was, every keyword in it kept for the next run.
TEST_F(ProgramKeepingKeywords, AFileHeldWithoutSharingAtStartUpKeepsEveryKeyword) {
  ASSERT_NO_FATAL_FAILURE(start());
  ProgramUnderTest& program = *started;
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  const std::string kept_before = kHistoryMark + "one\r\n" + kJiluUtf8 + "\r\nthree\r\n";
  ASSERT_TRUE(program.write_file(kHistoryFile, kept_before));
  {
    const std::wstring path = program.folder() + kHistoryFile;
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::unique_ptr<void, decltype(&CloseHandle)> holder(held, CloseHandle);
    ASSERT_NO_FATAL_FAILURE(restart_program(program, ui));
  }
  ASSERT_NO_FATAL_FAILURE(search_and_wait(site, ui, L"新词", 1));
  ASSERT_NO_FATAL_FAILURE(close_answering_yes(program, ui.window));
  std::string kept;
  ASSERT_TRUE(program.read_file(kHistoryFile, &kept));
  EXPECT_EQ(kept, kept_before);
}

}  // namespace
