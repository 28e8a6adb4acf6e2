#pragma once
// Helpers for driving the real main window in-process under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_win32.h"
#include "app/window_controls_win32.h"
#include "app/search_jobs_win32.h"
#include "app/window_procedure_win32.h"

// The MainWindow of the fixture that lives now (MainWindowFixture): the tests
// drive one window at a time, and reach its parts through it.
inline MainWindow*& window_under_test() {
  static MainWindow* window = nullptr;
  return window;
}
inline MainWindow& tested_window() { return *window_under_test(); }
// Its handle while it is open; null without a window. Any thread.
inline HWND main_window() { return window_under_test() ? window_under_test()->handle() : nullptr; }
// Its controls, their texts and everything it collected.
inline HWND control_handle(Control control) { return tested_window().controls.handle(control); }
inline Text control_text(Control control) { return tested_window().controls.text_of(control); }
inline Text collected_text() { return tested_window().results.collected_text(); }
// The window as a worker of the newest search (its first page of its first
// site) is handed it: what it hands over goes through the window's messages.
inline MainResultWindow newest_search_window() {
  MainWindow& window = tested_window();
  return MainResultWindow(window.searches.jobs(), window.searches.tickets().newest(), 0, 0);
}

// A window's text as the wide interfaces give it.
inline std::wstring wide_window_text(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A control's text as the wide interfaces give it: what the window really
// holds, read without the program's own code page conversion.
inline std::wstring wide_control_text(Control control) { return wide_window_text(control_handle(control)); }

// A control's place and size in its parent's client area.
inline RECT client_rect_of(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Checks a control's place and size in its parent. A negative height is a
// single-line box's least height: it grows with its font.
inline void expect_place(HWND child, int x, int y, int width, int height) {
  const RECT r = client_rect_of(child);
  EXPECT_EQ(r.left, x);
  EXPECT_EQ(r.top, y);
  EXPECT_EQ(r.right - r.left, width);
  if (height < 0) {
    EXPECT_GE(r.bottom - r.top, -height);
  } else {
    EXPECT_EQ(r.bottom - r.top, height);
  }
}

// Runs the window's thread's pending messages for a while.
inline void pump_messages(int milliseconds = 50) {
  const DWORD until = GetTickCount() + static_cast<DWORD>(milliseconds);
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(1);
  } while (static_cast<int>(until - GetTickCount()) > 0);
}

// Pumps until `done` holds or the time is up; returns whether it held.
inline bool pump_until(const std::function<bool()>& done, int milliseconds = 10000) {
  const DWORD until = GetTickCount() + static_cast<DWORD>(milliseconds);
  while (!done()) {
    if (static_cast<int>(until - GetTickCount()) <= 0) return false;
    pump_messages(5);
  }
  return true;
}

// A window of this process of class `window_class` that shows (a message
// box, a popup menu, a tip), or null.
inline HWND shown_window_of_class(const wchar_t* window_class) {
  struct Search {
    const wchar_t* window_class;
    HWND found;
  } search{window_class, nullptr};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        Search& search = *reinterpret_cast<Search*>(param);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t cls[64] = {};
        GetClassNameW(window, cls, 64);
        if (process != GetCurrentProcessId() || !IsWindowVisible(window) || std::wstring(cls) != search.window_class) {
          return TRUE;
        }
        search.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The main window for one test, and its MainWindow, which outlives the
// window's handle as wWinMain's does; the window is destroyed without asking
// at the end.
class MainWindowFixture {
public:
  // The window's searches carry `settings`; the built-in site's when none.
  explicit MainWindowFixture(std::shared_ptr<const SearchSettings> settings = nullptr) : main_(std::move(settings)) {
    window_under_test() = &main_;
    window_ = create_main_window(GetModuleHandleW(nullptr), main_);
    if (window_) ShowWindow(window_, SW_SHOWNORMAL);
    pump_messages(20);
  }
  ~MainWindowFixture() {
    if (IsWindow(window_)) DestroyWindow(window_);
    MSG msg;
    pump_messages(20);
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    if (window_under_test() == &main_) window_under_test() = nullptr;
  }
  MainWindowFixture(const MainWindowFixture&) = delete;
  MainWindowFixture& operator=(const MainWindowFixture&) = delete;
  // The window as created; it stays the same after the window has gone.
  HWND window() const { return window_; }
  MainWindow& main() { return main_; }

private:
  MainWindow main_;
  HWND window_ = nullptr;
};

struct SeenMessageBox {
  std::wstring title;
  std::wstring text;
  bool main_window_alive = false;  // whether the main window existed while it was open
  HICON icon = nullptr;            // the icon it showed (a shared system icon), or null
};

// Answers the message boxes of this process, one answer (IDYES, IDNO, IDOK...)
// per box in order, from a thread of its own, and records what they said.
class MessageBoxAnswerer {
public:
  explicit MessageBoxAnswerer(std::vector<int> answers)
      : answers_(std::move(answers)), thread_([this] { run(); }) {}
  ~MessageBoxAnswerer() {
    stop_ = true;
    thread_.join();
  }
  // Valid once the boxes have been answered (see answered()).
  const std::vector<SeenMessageBox>& seen() const { return seen_; }
  // Counted before the answer is given, so a box shown inside a SendMessage
  // is counted by the time that SendMessage returns.
  size_t answered() const { return answered_.load(); }
  // How many of the answered boxes have since gone.
  size_t closed() const { return closed_.load(); }

private:
  // The box's icon control is 20 on Windows and stc1 (0x440) under Wine.
  static HICON box_icon(HWND box) {
    for (int id : {20, 0x440}) {
      if (HWND icon = GetDlgItem(box, id)) return reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
    }
    return nullptr;
  }
  void run() {
    size_t next = 0;
    while (!stop_ && next < answers_.size()) {
      HWND box = shown_window_of_class(L"#32770");
      if (!box) {
        Sleep(10);
        continue;
      }
      SeenMessageBox seen;
      seen.title = wide_window_text(box);
      seen.text = wide_window_text(GetDlgItem(box, 0xFFFF));
      seen.main_window_alive = IsWindow(main_window()) != FALSE;
      seen.icon = box_icon(box);
      seen_.push_back(seen);
      HWND button = GetDlgItem(box, answers_[next]);
      const int answer = answers_[next];
      answered_ = ++next;
      PostMessageW(button ? button : box, button ? BM_CLICK : WM_COMMAND, button ? 0 : answer, 0);
      // Wait for this box to go before looking for the next one.
      for (int i = 0; i < 500 && IsWindow(box); ++i) Sleep(10);
      if (!IsWindow(box)) closed_ = next;
    }
  }

  std::vector<int> answers_;
  std::vector<SeenMessageBox> seen_;
  std::atomic<size_t> answered_{0};
  std::atomic<size_t> closed_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Asks the window to close and gives its question `answer`; returns the boxes
// seen (none when no question came in time).
inline std::vector<SeenMessageBox> request_close(HWND window, int answer) {
  MessageBoxAnswerer answerer({answer});
  SendMessageW(window, WM_CLOSE, 0, 0);
  if (!pump_until([&] { return answerer.answered() == 1; })) return {};
  return answerer.seen();
}
