/*
 * Answers DPI questions through user32 functions looked up by name, each cached in a
 * function-local static on its first call. Where a lookup gives null, a fallback is used instead.
 * A window's DPI falls back to the system's, which falls back to the screen's LOGPIXELSY and then
 * to 96. Metrics are rescaled from the system DPI.
 */
#include "win32/dpi_win32.h"

#include "win32/handles_win32.h"

namespace {

// A user32 function that older systems lack, or null there.
template <typename Function>
Function user32_function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name))) : nullptr;
}

using GetDpiForSystemFunction = UINT(WINAPI*)();
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);

// The screen's LOGPIXELSY: the system's DPI before Windows 10.
UINT screen_dpi() {
  UniqueWindowDc screen(nullptr);
  const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

// For example, 15 pixels at 144 DPI is 15 * 144 / 96 = 22.5, which MulDiv rounds to 23.
int scale_to_dpi(int length, UINT dpi) { return MulDiv(length, static_cast<int>(dpi), static_cast<int>(kDesignDpi)); }

UINT system_dpi() {
  static const auto get_dpi_for_system = user32_function<GetDpiForSystemFunction>("GetDpiForSystem");
  const UINT dpi = get_dpi_for_system ? get_dpi_for_system() : 0;
  return dpi != 0 ? dpi : screen_dpi();
}

UINT window_dpi(HWND window) {
  static const auto get_dpi_for_window = user32_function<GetDpiForWindowFunction>("GetDpiForWindow");
  // A null window skips GetDpiForWindow; a zero answer, as for an invalid handle, falls back to
  // the system DPI.
  const UINT dpi = get_dpi_for_window && window ? get_dpi_for_window(window) : 0;
  return dpi != 0 ? dpi : system_dpi();
}

int system_metric_for_dpi(int index, UINT dpi) {
  static const auto get_metric_for_dpi = user32_function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
  if (get_metric_for_dpi) return get_metric_for_dpi(index, dpi);
  // Without GetSystemMetricsForDpi, the metric at the system DPI is rescaled: 20 at 96 DPI becomes
  // 30 at 144.
  return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(system_dpi()));
}

void scale_non_client_area(HWND window) {
  static const auto enable_scaling = user32_function<EnableNonClientDpiScalingFunction>("EnableNonClientDpiScaling");
  if (enable_scaling) enable_scaling(window);
}
