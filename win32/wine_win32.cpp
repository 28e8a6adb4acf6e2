/*
 * Looks in ntdll for Wine's wine_get_version export, checked once and kept for the run.
 */
#include "win32/wine_win32.h"

#include <windows.h>

bool running_under_wine() {
  static const bool wine = [] {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}
