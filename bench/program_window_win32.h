// The main window of a quenlit.exe that a benchmark started, found from
// outside the program: a visible top-level window of that process with the
// program's caption.
#pragma once

#include <windows.h>

#include <string>

namespace bench {

inline const wchar_t kProgramCaption[] = L"Quenlit BY：Dolventh";

// Null while the process shows no main window.
inline HWND program_main_window(DWORD process) {
  struct Search {
    DWORD process;
    HWND window = nullptr;
  } search{process};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* s = reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t caption[64] = {};
        GetWindowTextW(window, caption, 64);
        if (owner != s->process || !IsWindowVisible(window) || std::wstring(caption) != kProgramCaption) return TRUE;
        s->window = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.window;
}

}  // namespace bench
