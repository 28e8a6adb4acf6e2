#pragma once
// How a job on a thread of its own reaches the main window: the window's
// handle while it is open. The window and every job it starts hold the link
// by shared ownership (std::shared_ptr), so a job that outlives the window
// (closing never waits for one) still holds it whole and finds no window to
// send to. Each kind of job sends its own private messages
// (app_messages_win32.h), which the window procedure hands to their handlers.
#include <windows.h>

#include <atomic>

class WindowLink {
public:
  // On the window's thread: the window has been created, or is being
  // destroyed (nothing reaches it from then on).
  void open(HWND window) { window_.store(window); }
  void close() { window_.store(nullptr); }

  // The window while it is open, else null. Any thread.
  HWND window() const { return window_.load(); }
  // Sends `message` to the window and waits until it has been carried out
  // whole on the window's thread; its answer, or 0 (nothing done) once the
  // window has closed. Any thread but the window's own.
  LRESULT send(UINT message, WPARAM wparam, LPARAM lparam) const;

private:
  std::atomic<HWND> window_{nullptr};
};
