#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/win/window_test_support.h"
#include "win32/handles_win32.h"
#include "win32/list_bands_win32.h"
#include "win32/list_length_win32.h"

namespace {

LRESULT CALLBACK plain_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// A shown top-level window holding a virtual report list as the program's:
// columns a little wider than the list, so both scroll bars can come.
class ListWindow {
public:
  explicit ListWindow(bool list_visible = true) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = plain_window_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"ListLengthTestWindow";
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&window_class);
    top_.reset(CreateWindowW(L"ListLengthTestWindow", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 660, 340, nullptr,
                             nullptr, window_class.hInstance, nullptr));
    list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | (list_visible ? WS_VISIBLE : 0) | WS_CLIPCHILDREN | LVS_REPORT | LVS_OWNERDATA,
                            0, 37, 632, 251, top_.get(), nullptr, window_class.hInstance, nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 615;
    SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    UpdateWindow(top_.get());
    pump_messages(20);
  }
  HWND list() const { return list_; }

private:
  UniqueWindow top_;
  HWND list_ = nullptr;
};

int item_count(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

POINT middle_of_row(HWND list, int row) {
  RECT bounds{};
  bounds.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
  return POINT{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
}

bool waits_for_paint_at(HWND list, POINT point) {
  UniqueRegion pending(CreateRectRgn(0, 0, 0, 0));
  return GetUpdateRgn(list, pending.get(), FALSE) > NULLREGION && PtInRegion(pending.get(), point.x, point.y);
}

TEST(ListLength, TheListStaysShownAndItsScrollBarFollowsTheLength) {
  ListWindow window;
  HWND list = window.list();
  const int per_page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GT(per_page, 3);
  for (const int rows : {3, 1000, 10000, 10001, per_page - 1, 0, 2}) {
    SCOPED_TRACE(rows);
    set_list_length(list, rows);
    pump_messages(20);
    const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_EQ(item_count(list), rows);
    EXPECT_EQ((style & WS_VSCROLL) != 0, rows > per_page);
    if (style & WS_VSCROLL) {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_RANGE;
      ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
      EXPECT_EQ(info.nMax, rows - 1);
    }
  }
}

TEST(ListLength, AHiddenListStaysHidden) {
  ListWindow window(false);
  set_list_length(window.list(), 50);
  EXPECT_EQ(item_count(window.list()), 50);
  EXPECT_FALSE(GetWindowLongPtrW(window.list(), GWL_STYLE) & WS_VISIBLE);
}

// New rows in view are painted, and so is whatever waited to be painted
// before; rows below the view cost no paint of the rows in view.
TEST(ListLength, PaintsWhatChangedAndWhatWaitedAndNothingElse) {
  ListWindow window;
  HWND list = window.list();
  set_list_length(list, 2);
  pump_messages(20);
  ASSERT_FALSE(GetUpdateRect(list, nullptr, FALSE));

  RECT waiting{0, 200, 20, 210};
  InvalidateRect(list, &waiting, FALSE);
  EXPECT_FALSE(set_list_length(list, 4));
  EXPECT_TRUE(waits_for_paint_at(list, POINT{10, 205}));
  EXPECT_TRUE(waits_for_paint_at(list, middle_of_row(list, 2)));
  EXPECT_TRUE(waits_for_paint_at(list, middle_of_row(list, 3)));
  EXPECT_FALSE(waits_for_paint_at(list, middle_of_row(list, 1)));

  // Scroll bars that come leave the frame to the caller, and the rows that
  // were in view are not drawn again.
  pump_messages(20);
  EXPECT_TRUE(set_list_length(list, 1000));
  EXPECT_TRUE(waits_for_paint_at(list, middle_of_row(list, 4)));
  EXPECT_FALSE(waits_for_paint_at(list, middle_of_row(list, 3)));
  paint_list_frame(list, ListFramePart::VerticalScrollBar);
  paint_list_frame(list, ListFramePart::Rest);
  pump_messages(20);
  ASSERT_FALSE(GetUpdateRect(list, nullptr, FALSE));
  EXPECT_FALSE(set_list_length(list, 2000));
  EXPECT_FALSE(GetUpdateRect(list, nullptr, FALSE));

  set_list_length(list, 0);
  EXPECT_TRUE(waits_for_paint_at(list, middle_of_row(list, 0)));
}

// A paint draws a band of rows at a time, from the top; the rest wait for the
// following paints, and are all drawn in the end.
TEST(ListBands, APaintDrawsABandOfRowsAndTheRestFollow) {
  ListWindow window;
  HWND list = window.list();
  set_list_length(list, 1000);
  paint_rows_in_bands(list, 3);
  pump_messages(50);
  ASSERT_FALSE(GetUpdateRect(list, nullptr, FALSE));

  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);  // one paint
  EXPECT_FALSE(waits_for_paint_at(list, middle_of_row(list, 0)));
  EXPECT_FALSE(waits_for_paint_at(list, middle_of_row(list, 1)));
  EXPECT_TRUE(waits_for_paint_at(list, middle_of_row(list, 5)));
  EXPECT_TRUE(waits_for_paint_at(list, middle_of_row(list, 9)));
  EXPECT_TRUE(pump_until([&] { return !GetUpdateRect(list, nullptr, FALSE); }, 2000));
}

}  // namespace
