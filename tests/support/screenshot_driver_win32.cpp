// Fills the open quenlit window for a screenshot (scripts/screenshot.sh): types
// a keyword into the keyword box, presses 搜索 and waits until the search has
// finished and its rows are in the list. Runs in the program's Wine desktop.
//     screenshot_driver.exe KEYWORD
#include <windows.h>

#include <commctrl.h>

#include "app/controls_win32.h"

namespace {

// Waits for `done` up to `milliseconds`; false when it never held.
template <typename Done>
bool wait_for(Done done, int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (done()) return true;
    Sleep(50);
  }
  return done();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HWND window = nullptr;
  if (!wait_for([&] { return (window = FindWindowW(L"QuenlitMainWindow", nullptr)) != nullptr; }, 30000)) return 1;
  HWND keyword = GetDlgItem(window, control_id(Control::KeywordBox));
  HWND search = GetDlgItem(window, control_id(Control::SearchButton));
  HWND list = GetDlgItem(window, control_id(Control::ResultList));
  HWND status = GetDlgItem(window, control_id(Control::StatusLabel));
  if (!keyword || !search || !list || !status) return 1;
  SendMessageW(keyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[1]));
  SendMessageW(search, BM_CLICK, 0, 0);
  // The final status names the row count: 搜索完毕共获取【n】条信息.
  const bool finished = wait_for(
      [&] {
        wchar_t text[64] = {};
        GetWindowTextW(status, text, 64);
        return wcsstr(text, L"搜索完毕") != nullptr && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0;
      },
      30000);
  return finished ? 0 : 1;
}
