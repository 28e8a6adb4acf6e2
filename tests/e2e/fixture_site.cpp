/*
 * Holds what a search of the fixture site's first page shows and writes, and the fixture that
 * starts the program on that site. SetUp checks that the server listens, starts the program with a
 * settings file naming only that server, and keeps the main window's handle for the tests.
 */
#include "tests/e2e/fixture_site.h"

// Narrow literals are code page 936 bytes: the export file's encoding.
const std::wstring kDone = L"搜索完毕共获取【2】条信息";

const std::vector<ListRow> kFixturePage1Rows = {{L"1", L"abc 纪录片 第1页 第1条", L"1.31 GB", L"2019-03-11", L"101"},
                                                {L"2", L"abc 纪录片 第1页 第2条", L"1.32 GB", L"2019-03-12", L"102"}};

const std::string kFixturePage1Export =
    "片名 abc 纪录片 第1页 第1条创建日期:2019-03-11  文件大小:1.31 GB\r\n"
    "磁力链接 magnet:?xt=urn:btih:0000000100000001c0ffee00c0ffee00c0ffee00&xl\r\n"
    "迅雷链接 magnet:?xt=urn:btih:0000000100000001c0ffee00c0ffee00c0ffee00&xl\r\n"
    "片名 abc 纪录片 第1页 第2条创建日期:2019-03-12  文件大小:1.32 GB\r\n"
    "磁力链接 magnet:?xt=urn:btih:0000000100000002c0ffee00c0ffee00c0ffee00&xl\r\n"
    "迅雷链接 magnet:?xt=urn:btih:0000000100000002c0ffee00c0ffee00c0ffee00&xl\r\n";

std::string settings_for(const FixtureHttpServer& site) { return "[site]\r\naddress=" + site.host() + "\r\n"; }

void ProgramOnTestSite::SetUp() {
  ASSERT_TRUE(site.listening());
  ASSERT_NO_FATAL_FAILURE(start_program(settings_for(site), started, ui));
  // main is a copy of ui.window for tests that want the bare handle; if start_program failed, main
  // keeps its null initializer.
  main = ui.window;
}
