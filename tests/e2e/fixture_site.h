#pragma once
// The fixture site (tests/win/fixture_pages.h) as the real program shows it,
// shared by the end-to-end tests: the quenlit.ini that points the program at
// it, the status and rows of a search of it, its first page's records in the
// export, and the program started on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/main_window_steps.h"
#include "tests/e2e/program_under_test.h"
#include "tests/win/fixture_http_server.h"
#include "tests/win/fixture_pages.h"

// The status once a search of one fixture page (two hits) is done.
extern const std::wstring kDone;

// The rows of the fixture site's page 1, as the list shows them.
extern const std::vector<ListRow> kFixturePage1Rows;

// The records of the fixture site's page 1 in the export file: code page 936
// bytes, "\r\n" after each line.
extern const std::string kFixturePage1Export;

// A quenlit.ini whose one site is `site`.
std::string settings_for(const FixtureHttpServer& site);

// The program started on the fixture site, its window found.
class ProgramOnTestSite : public testing::Test {
protected:
  void SetUp() override;

  FixtureHttpServer site{serve_fixture_pages};
  std::unique_ptr<ProgramUnderTest> started;
  HWND main = nullptr;
  MainWindow ui;
};
