// The main window on displays scaled to 96, 120 and 144 DPI: its size, its
// controls' places and sizes, the list's columns and the fonts are the 96 DPI
// figures scaled (MulDiv, halves rounded away from zero), when it opens and
// when it moves to a display of another scale. ctest runs these cases in a
// Wine prefix of each DPI (tests/CMakeLists.txt).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "app/window_controls_win32.h"
#include "search/page/result_rows.h"
#include "tests/win/actions_test_support.h"
#include "tests/win/window_test_support.h"
#include "win32/list_cells_win32.h"

namespace {

struct ControlPlace {
  Control control;
  int x, y, width, height;  // a negative height: a single-line box's least height
};

struct DpiLayout {
  UINT dpi;
  int width, height;  // the window, frame included
  int left, top;      // on a 1024 x 768 screen
  ControlPlace controls[7];
  int columns[kColumnCount];
  LONG px14_height;  // the 14-pixel font's lfHeight
  // With several sites: the site column (7) shows after 热度, the title
  // column narrower by as much; both sets sum alike.
  int site_columns[kColumnCount];
  int site_left;  // where the site column's header begins
};

const DpiLayout kLayouts[] = {
    {96, 629, 356, 197, 206,
     {{Control::StatusLabel, 218, 297, 182, 16},
      {Control::PagePrefixLabel, 5, 297, 19, 15},
      {Control::NextPage, 540, 293, 72, 20},
      {Control::PageBox, 30, 294, 34, -18},
      {Control::SearchButton, 486, 6, 130, 27},
      {Control::KeywordBox, 8, 5, 464, -27},
      {Control::ResultList, 0, 37, 632, 251}},
     {30, 355, 80, 100, 50, 0, 0},
     -14,
     {30, 275, 80, 100, 50, 0, 0, 80},
     535},
    {120, 786, 445, 119, 161,
     {{Control::StatusLabel, 273, 371, 228, 20},
      {Control::PagePrefixLabel, 6, 371, 24, 19},
      {Control::NextPage, 675, 366, 90, 25},
      {Control::PageBox, 38, 368, 43, -23},
      {Control::SearchButton, 608, 8, 163, 34},
      {Control::KeywordBox, 10, 6, 580, -34},
      {Control::ResultList, 0, 46, 790, 314}},
     {38, 444, 100, 125, 63, 0, 0},
     -18,
     {38, 344, 100, 125, 63, 0, 0, 100},
     670},
    {144, 944, 534, 40, 117,
     {{Control::StatusLabel, 327, 446, 273, 24},
      {Control::PagePrefixLabel, 8, 446, 29, 23},
      {Control::NextPage, 810, 440, 108, 30},
      {Control::PageBox, 45, 441, 51, -27},
      {Control::SearchButton, 729, 9, 195, 41},
      {Control::KeywordBox, 12, 8, 696, -41},
      {Control::ResultList, 0, 56, 948, 377}},
     {45, 533, 120, 150, 75, 0, 0},
     -21,
     {45, 413, 120, 150, 75, 0, 0, 120},
     803},
};

// The DPI of the test's display, as the screen's device context gives it.
UINT display_dpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

const DpiLayout* layout_at(UINT dpi) {
  for (const DpiLayout& layout : kLayouts) {
    if (layout.dpi == dpi) return &layout;
  }
  return nullptr;
}

HFONT font_of(Control control) {
  return reinterpret_cast<HFONT>(SendMessageW(control_handle(control), WM_GETFONT, 0, 0));
}

LOGFONTW logical_font(HFONT font) {
  LOGFONTW described{};
  GetObjectW(font, sizeof described, &described);
  return described;
}

int column_width(int column) {
  return static_cast<int>(SendMessageW(control_handle(Control::ResultList), LVM_GETCOLUMNWIDTH, column, 0));
}

// The controls, the columns and the 14-pixel font as `layout` has them.
void expect_controls_laid_out(const DpiLayout& layout) {
  SCOPED_TRACE(layout.dpi);
  for (const ControlPlace& e : layout.controls) {
    SCOPED_TRACE(static_cast<int>(e.control));
    expect_place(control_handle(e.control), e.x, e.y, e.width, e.height);
  }
  for (int i = 0; i < kColumnCount; ++i) EXPECT_EQ(column_width(i), layout.columns[i]) << "column " << i;
  for (Control c : {Control::SearchButton, Control::ResultList}) {
    EXPECT_EQ(logical_font(font_of(c)).lfHeight, layout.px14_height);
  }
}

void expect_window_size(HWND window, const DpiLayout& layout) {
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, layout.width);
  EXPECT_EQ(r.bottom - r.top, layout.height);
}

// The keyword box's client area as it draws itself, in pixels.
std::vector<COLORREF> keyword_box_pixels() {
  HWND box = control_handle(Control::KeywordBox);
  RECT client;
  GetClientRect(box, &client);
  HDC screen = GetDC(box);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(box, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(box, screen);
  return pixels;
}

// Chinese in the keyword box shows as its characters, not as boxes for
// missing glyphs: the same three characters in another order draw another
// picture, which three equal boxes would not.
TEST(WindowDpi, TheKeywordBoxDrawsChineseCharacters) {
  MainWindowFixture window;
  HWND box = control_handle(Control::KeywordBox);
  SetWindowTextW(box, L"");
  const std::vector<COLORREF> empty = keyword_box_pixels();
  SetWindowTextW(box, L"纪录片");
  const std::vector<COLORREF> first = keyword_box_pixels();
  SetWindowTextW(box, L"片纪录");
  const std::vector<COLORREF> second = keyword_box_pixels();
  EXPECT_NE(first, empty) << "nothing drawn";
  EXPECT_NE(first, second) << "the characters drew as boxes at " << display_dpi() << " DPI";
}

TEST(WindowDpi, OpensCentredAndLaidOutAtTheDisplaysScale) {
  const DpiLayout* layout = layout_at(display_dpi());
  ASSERT_TRUE(layout) << "no figures for a display of " << display_dpi() << " DPI";
  MainWindowFixture fixture;
  ASSERT_TRUE(fixture.window());
  expect_window_size(fixture.window(), *layout);
  RECT r;
  GetWindowRect(fixture.window(), &r);
  if (GetSystemMetrics(SM_CXSCREEN) == 1024 && GetSystemMetrics(SM_CYSCREEN) == 768) {
    EXPECT_EQ(r.left, layout->left);
    EXPECT_EQ(r.top, layout->top);
  } else {
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - layout->width) / 2);
  }
  expect_controls_laid_out(*layout);
  // At the system's own DPI the default GUI font is the system's own object.
  HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (Control c : {Control::StatusLabel, Control::PageBox, Control::KeywordBox, Control::NextPage}) {
    EXPECT_EQ(font_of(c), gui);
  }
}

// The display's scale and another one the window moves to, with their figures.
struct Scales {
  UINT first, second;
  const DpiLayout* before;  // null when there are none for the display
  const DpiLayout* after;
};

Scales this_scale_and_another() {
  const UINT first = display_dpi();
  const UINT second = first == 144 ? 120 : 144;
  return Scales{first, second, layout_at(first), layout_at(second)};
}

// What Windows sends a window moved to a display of `layout`'s scale: the DPI
// and the place and size it suggests, at `left`, `top`.
void move_to_scale(HWND window, const DpiLayout& layout, int left, int top) {
  RECT suggested{left, top, left + layout.width, top + layout.height};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(layout.dpi, layout.dpi), reinterpret_cast<LPARAM>(&suggested));
  pump_messages(20);
}

// A display of another scale: Windows sends WM_DPICHANGED with the new DPI and
// the place and size it suggests. (Wine gives every display one DPI, so the
// test sends what Windows would.)
TEST(WindowDpi, MovingToAnotherScaleLaysItOutAgainAndKeepsRowsAndTexts) {
  const Scales scales = this_scale_and_another();
  ASSERT_TRUE(scales.before) << "no figures for a display of " << scales.first << " DPI";
  const UINT first = scales.first, second = scales.second;
  const DpiLayout *before = scales.before, *after = scales.after;
  MainWindowFixture fixture;
  HWND window = fixture.window();
  ASSERT_TRUE(window);
  add_hits({"aaaa", "0123456789abcdef0123456789abcdef01234567"});
  select_row(1);
  SetWindowTextW(control_handle(Control::KeywordBox), L"纪录片");
  HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const std::wstring stock_face = logical_font(stock).lfFaceName;
  // The default GUI font there: the stock font's face, its height scaled
  // (Wine's is 11 or 12 pixels high at 96 DPI, by the locale).
  const LONG gui_height = std::lround(logical_font(stock).lfHeight * static_cast<double>(second) / first);

  move_to_scale(window, *after, 100, 50);
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  expect_window_size(window, *after);
  expect_controls_laid_out(*after);
  for (Control c : {Control::StatusLabel, Control::PageBox, Control::KeywordBox, Control::NextPage}) {
    SCOPED_TRACE(static_cast<int>(c));
    const LOGFONTW font = logical_font(font_of(c));
    EXPECT_EQ(font.lfHeight, gui_height);
    EXPECT_EQ(std::wstring(font.lfFaceName), stock_face);
  }
  HWND list = control_handle(Control::ResultList);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(selected_row(list), 1);
  EXPECT_EQ(list_cell_text(list, 1, kColTitle), "片名2");
  EXPECT_EQ(wide_control_text(Control::KeywordBox), L"纪录片");
  EXPECT_EQ(wide_control_text(Control::PageBox), L"1");

  // And back: every figure as it was, the stock font again.
  move_to_scale(window, *before, before->left, before->top);
  expect_window_size(window, *before);
  expect_controls_laid_out(*before);
  for (Control c : {Control::StatusLabel, Control::PageBox, Control::KeywordBox, Control::NextPage}) {
    EXPECT_EQ(font_of(c), stock);
  }
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(list_cell_text(list, 1, kColHash), "0123456789abcdef0123456789abcdef01234567");
}

std::wstring list_column_title(HWND list, int column) {
  wchar_t title[32] = {};
  LVCOLUMNW described{};
  described.mask = LVCF_TEXT;
  described.pszText = title;
  described.cchTextMax = 32;
  SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&described));
  return title;
}

std::shared_ptr<const SearchSettings> two_sites() {
  Site first = built_in_site();
  first.name = "甲站";
  Site second = built_in_site();
  second.name = "乙站";
  return std::make_shared<const SearchSettings>(SearchSettings{{first, second}});
}

// The site column as `layout` has it: its widths, 网站 shown right after 热度
// (the hidden columns last), and where its header begins.
void expect_site_column(const DpiLayout& layout) {
  SCOPED_TRACE(layout.dpi);
  for (int i = 0; i < kColumnCount; ++i) EXPECT_EQ(column_width(i), layout.site_columns[i]) << "column " << i;
  HWND list = control_handle(Control::ResultList);
  int order[kColumnCount] = {};
  ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNORDERARRAY, kColumnCount, reinterpret_cast<LPARAM>(order)));
  const int expected_order[kColumnCount] = {0, 1, 2, 3, 4, 7, 5, 6};
  for (int i = 0; i < kColumnCount; ++i) EXPECT_EQ(order[i], expected_order[i]) << "place " << i;
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT item{};
  ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, kColSite, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.left, layout.site_left);
  EXPECT_EQ(item.right - item.left, layout.site_columns[kColSite]);
}

// Several sites: the site column, a row's site cell read through the list,
// and the columns scaled again on a display of another scale. (One site's
// columns are the cases above.)
TEST(WindowDpi, SeveralSitesShowTheSiteColumnAfterPopularity) {
  const Scales scales = this_scale_and_another();
  ASSERT_TRUE(scales.before) << "no figures for a display of " << scales.first << " DPI";
  const DpiLayout *before = scales.before, *after = scales.after;
  MainWindowFixture fixture(two_sites());
  HWND window = fixture.window();
  ASSERT_TRUE(window);
  expect_window_size(window, *before);
  expect_site_column(*before);
  HWND list = control_handle(Control::ResultList);
  EXPECT_EQ(list_column_title(list, kColSite), L"网站");

  // The same torrent from both sites: one row naming both.
  ResultHit hit = make_test_hit("片名1", "0123456789abcdef0123456789abcdef01234567");
  newest_search_window().add_hits({hit});
  hit.site = 1;
  newest_search_window().add_hits({hit});
  ASSERT_TRUE(pump_until([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }, 2000));
  EXPECT_EQ(list_cell_text(list, 0, kColSite), "甲站、乙站");

  move_to_scale(window, *after, 100, 50);
  expect_site_column(*after);
  EXPECT_EQ(list_cell_text(list, 0, kColSite), "甲站、乙站");
}

}  // namespace
