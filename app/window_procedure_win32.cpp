// The main window as a window: its class, its creation, and its procedure,
// the one switch over its messages, each case handing on to a named handler.
#include "app/window_procedure_win32.h"

#include <commctrl.h>

#include <new>
#include <vector>

#include "app/app_messages_win32.h"
#include "app/resource_ids.h"
#include "app/client_reports_win32.h"
#include "app/search_reports_win32.h"
#include "app/startup_close_win32.h"
#include "app/window_handlers_win32.h"
#include "win32/dpi_win32.h"
#include "win32/wide_text_win32.h"

namespace {

constexpr wchar_t kWindowClass[] = L"QuenlitMainWindow";

LRESULT handle_message(MainWindow& main, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE:
      scale_non_client_area(window);
      break;
    case WM_CREATE:
      return on_create(main, window) ? 0 : -1;
    case WM_COMMAND:
      on_command(main, wparam);
      return 0;
    case WM_NOTIFY:
      on_notify(main, wparam, *reinterpret_cast<NMHDR*>(lparam));
      return 0;
    case WM_CONTEXTMENU:
      if (on_context_menu(main, wparam, lparam)) return 0;
      break;
    case WM_DPICHANGED:
      on_dpi_changed(main, window, wparam, *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_CTLCOLORSTATIC: {
      LRESULT brush = 0;
      if (on_ctl_color_static(main, reinterpret_cast<HWND>(lparam), reinterpret_cast<HDC>(wparam), brush)) {
        return brush;
      }
      break;
    }
    case WM_ACTIVATE:
      if (on_activate(main, window, wparam)) return 0;
      break;
    case WM_TIMER:
      if (main.results.on_timer(wparam)) return 0;
      break;
    case WM_CLOSE:
      on_close(window);
      return 0;
    case WM_DESTROY:
      on_destroy(main);
      return 0;
    case WM_NCDESTROY:
      on_nc_destroy(main);
      break;
    // From WM_DESTROY on the window has no handle for jobs (main.handle() is
    // null): what a job still sends, and the suggestions not yet attached, are dropped.
    case WM_APP_ATTACH_SUGGESTIONS:
      if (main.handle()) on_attach_suggestions(main);
      return 0;
    case WM_APP_ADD_HITS:
      return main.handle() ? on_add_hits(main, wparam, *reinterpret_cast<std::vector<ResultHit>*>(lparam)) : 0;
    case WM_APP_PAGE_ARRIVING:
      return main.handle() ? on_page_arriving(main, wparam, static_cast<std::size_t>(lparam)) : 0;
    case WM_APP_PAGE_ENDED:
      return main.handle() ? on_page_ended(main, wparam, *reinterpret_cast<const PageEnd*>(lparam)) : 0;
    case WM_APP_CLIENT_SENT:
      return main.handle() ? on_client_sent(main, *reinterpret_cast<const ClientSent*>(lparam)) : 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The window's MainWindow: handed to CreateWindowExW, kept with the window
// from WM_NCCREATE, the first message that carries it, to WM_NCDESTROY, the
// last. Null for the few messages that come before (WM_GETMINMAXINFO).
MainWindow* main_window_of(HWND window, UINT message, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* main = static_cast<MainWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(main));
    return main;
  }
  return reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Nothing may leave a window procedure. The handlers that run out of memory
// tell it themselves; what is left over of any other ends its message here
// (a window that cannot make its controls is not made).
LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MainWindow* main = main_window_of(window, message, lparam);
  if (!main) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  try {
    return handle_message(*main, window, message, wparam, lparam);
  } catch (const std::bad_alloc&) {
    return message == WM_CREATE ? -1 : 0;
  }
}

bool register_window_class(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = main_window_proc;
  window_class.hInstance = instance;
  // One 32 x 32 picture serves as both the large and the small icon.
  window_class.hIcon =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_QUENLIT), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  window_class.hIconSm = window_class.hIcon;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  return RegisterClassExW(&window_class) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The window's size at `dpi`, centred on the whole screen.
RECT centred_window_rect(UINT dpi) {
  const int width = scale_to_dpi(kWindowWidth, dpi);
  const int height = scale_to_dpi(kWindowHeight, dpi);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  return RECT{left, top, left + width, top + height};
}

}  // namespace

HWND create_main_window(HINSTANCE instance, MainWindow& main) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  if (!register_window_class(instance)) return nullptr;
  // Sized for the system's DPI, which is the primary display's, where the
  // window opens; for the rare display set apart from it, sized again.
  const UINT dpi = system_dpi();
  RECT place = centred_window_rect(dpi);
  HWND window = CreateWindowExW(0, kWindowClass, to_wide(kWindowCaption).c_str(),
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
                                place.left, place.top, place.right - place.left, place.bottom - place.top, nullptr,
                                nullptr, instance, &main);
  if (!window) return nullptr;
  if (main.controls.dpi() != dpi) {
    place = centred_window_rect(main.controls.dpi());
    SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  handle_window_created(main);
  return window;
}
