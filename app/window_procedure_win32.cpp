// The main window as a window: its class, its creation, and its procedure,
// the one switch over its messages, each case handing on to a named handler.
#include "app/window_procedure_win32.h"

#include <commctrl.h>
#include <windowsx.h>

#include <new>
#include <vector>

#include "app/app_messages_win32.h"
#include "app/focus_memory_win32.h"
#include "app/keyword_history_win32.h"
#include "app/main_window_win32.h"
#include "app/resource_ids.h"
#include "app/result_list_win32.h"
#include "app/startup_close_win32.h"
#include "app/status_line_win32.h"
#include "app/window_controls_win32.h"
#include "app/window_events_win32.h"
#include "search/search_status.h"
#include "win32/dpi_win32.h"
#include "win32/wide_text_win32.h"

namespace {

constexpr wchar_t kWindowClass[] = L"QuenlitMainWindow";

// Set once the window is being destroyed: late worker requests are dropped.
bool g_closing = false;

// --- the handlers, in the order of the window procedure's cases -------------

// Messages to a control that the event table binds are seen here first.
LRESULT CALLBACK control_events_proc(HWND child, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  dispatch_event(EventVia::ControlMessage, GetDlgCtrlID(child), message, {wparam, result_view()});
  return DefSubclassProc(child, message, wparam, lparam);
}

// The status line's tip breaks only the lines its text breaks, unless one is
// wider than the window.
int status_tip_width(UINT dpi) { return scale_to_dpi(kWindowWidth, dpi); }

// The controls, laid out for the display the window is on, the status line's
// tip, the result list, and the hooks of the controls whose own messages the event table binds.
// False when a control cannot be created.
bool on_create(HWND window) {
  main_window_created(window);
  g_closing = false;
  const UINT dpi = window_dpi(window);
  if (!create_window_controls(window, dpi)) return false;
  if (!create_status_tip(window, control_handle(Control::StatusLabel), status_tip_width(dpi))) return false;
  main_result_list().attach(window, control_handle(Control::ResultList), main_window_settings(), dpi);
  for (int i = 0; i < static_cast<int>(Control::Count); ++i) {
    const Control control = static_cast<Control>(i);
    // The keyword box's hook comes with its suggestions, below.
    if (control == Control::KeywordBox) continue;
    if (has_control_message_events(control)) SetWindowSubclass(control_handle(control), control_events_proc, 1, 0);
  }
  // Before any input reaches the box: posted messages come first.
  PostMessageW(window, WM_APP_ATTACH_SUGGESTIONS, 0, 0);
  return true;
}

// The keyword box's suggestions, once the window has shown, and then the
// box's hook of the event table, so that the table sees the box's keys
// before the suggestions do: Enter searches for the keyword the box shows (a
// chosen suggestion is put in the box as it is chosen), and is not lost
// where the suggestions take it to close their list.
void on_attach_suggestions() {
  HWND box = control_handle(Control::KeywordBox);
  if (!box) return;
  attach_keyword_suggestions(box);
  SetWindowSubclass(box, control_events_proc, 1, 0);
}

// A button, an edit box's change or a menu item: the event table's.
void on_command(WPARAM wparam) {
  dispatch_event(EventVia::Command, LOWORD(wparam), HIWORD(wparam), {wparam, result_view()});
}

// Shift+F10 or the menu key in a control: the event table's. (A press of the
// mouse's right button brings a point instead, and is left as it was.)
bool on_context_menu(WPARAM wparam, LPARAM lparam) {
  if (GET_X_LPARAM(lparam) != -1 || GET_Y_LPARAM(lparam) != -1) return false;
  const int source = GetDlgCtrlID(reinterpret_cast<HWND>(wparam));
  return dispatch_event(EventVia::MenuKey, source, WM_CONTEXTMENU, {wparam, result_view()});
}

// Moved to a display of another scale: the place and size the system
// suggests, and the controls, their fonts and the list's columns laid out
// anew for the new DPI. Rows and texts stay.
void on_dpi_changed(HWND window, WPARAM wparam, const RECT& suggested) {
  const UINT dpi = HIWORD(wparam);
  lay_out_window_controls(window, dpi);
  main_result_list().scale_columns(dpi);
  set_status_tip_width(status_tip_width(dpi));
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The result list's own requests for cell texts, else the event table's.
void on_notify(WPARAM wparam, NMHDR& header) {
  if (main_result_list().on_notify(header)) return;
  dispatch_event(EventVia::Notify, static_cast<int>(header.idFrom), header.code, {wparam, result_view()});
}

// Only the status line's colours are the window's own; false for another label.
bool on_ctl_color_static(HWND label, HDC dc, LRESULT& brush) {
  if (label != control_handle(Control::StatusLabel)) return false;
  brush = status_line_colours(dc);
  return true;
}

// True when the focus has been given back (the system then places none).
bool on_activate(HWND window, WPARAM wparam) {
  if (LOWORD(wparam) == WA_INACTIVE) {
    remember_focus(window);
    return false;
  }
  return restore_focus(window);
}

void on_close(HWND window) {
  if (handle_close_request(window)) DestroyWindow(window);
}

void on_destroy() {
  g_closing = true;
  detach_keyword_suggestions();
  PostQuitMessage(0);
}

void on_nc_destroy() {
  main_window_gone();
  forget_window_controls();
  forget_status_tip();
  forget_focus();
}

// The workers' requests (app_messages_win32.h). Once the window is closing
// nothing more is taken over; the sender counts the hits it could not hand over.
bool owns_window(WPARAM ticket) { return search_tickets().is_newest(ticket); }

// The newest search, when `ticket` is its; null for any other.
SearchBatch* newest_search_of(WPARAM ticket) {
  SearchBatch* search = newest_search();
  return search && owns_window(ticket) && search->ticket()->number == ticket ? search : nullptr;
}

// The row count is settled only for a final status: what it names is what
// the list shows.
void show_search_status(const SearchBatch& search) {
  show_status_line(control_handle(Control::StatusLabel),
                   search.status(search.running() ? 0 : main_result_list().settle_row_count()));
}

// Memory ran out while the window took over a change of the search with
// `ticket`: when it is the newest, it ends there (what it has not started
// never starts) and the status says why. Nothing may leave a window
// procedure.
void search_ran_out_of_memory(WPARAM ticket) {
  if (!owns_window(ticket)) return;
  HWND status_label = control_handle(Control::StatusLabel);
  SearchBatch* search = newest_search_of(ticket);
  try {
    if (!search) {
      show_status_text(status_label, kOutOfMemoryStatus);
      return;
    }
    search->ran_out_of_memory();
    search->ticket()->stale.stop();
    show_search_status(*search);
  } catch (const std::bad_alloc&) {
    try {
      show_status_text(status_label, kOutOfMemoryStatus);
    } catch (const std::bad_alloc&) {
    }
  }
}

// The newest search's hits become rows and records; an overtaken search's
// add their records alone. Memory that runs out while the hits are taken
// ends the change there: the hits taken before are whole, the collected text
// stays, and the status says why the rest did not come.
LRESULT on_add_hits(WPARAM ticket, std::vector<ResultHit>& hits) {
  try {
    if (owns_window(ticket)) {
      main_result_list().add_hits(hits);
    } else {
      main_result_list().add_records(hits);
    }
  } catch (const std::bad_alloc&) {
    search_ran_out_of_memory(ticket);
    return kWindowOutOfMemory;
  }
  return 1;  // taken over
}

// How much of a slow page has come. Memory that runs out for the text
// leaves the status as it was: the page still comes.
LRESULT on_page_arriving(WPARAM ticket, std::size_t bytes) {
  if (SearchBatch* search = newest_search_of(ticket)) {
    search->arriving(bytes);
    try {
      show_search_status(*search);
    } catch (const std::bad_alloc&) {
    }
  }
  return 0;
}

// A page that ran out of memory ends the whole search: its pages and sites
// that have not started never start. So does memory that runs out for the
// status it makes.
LRESULT on_page_ended(WPARAM ticket, const PageEnd& ended) {
  SearchBatch* search = newest_search_of(ticket);
  if (!search) return 0;
  search->ended(ended.page, ended.site, ended.end);
  if (ended.end.failure == ReadingFailure::kOutOfMemory) {
    search_ran_out_of_memory(ticket);
    return 0;
  }
  try {
    show_search_status(*search);
  } catch (const std::bad_alloc&) {
    search_ran_out_of_memory(ticket);
  }
  return 0;
}

LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE:
      scale_non_client_area(window);
      break;
    case WM_CREATE:
      return on_create(window) ? 0 : -1;
    case WM_COMMAND:
      on_command(wparam);
      return 0;
    case WM_NOTIFY:
      on_notify(wparam, *reinterpret_cast<NMHDR*>(lparam));
      return 0;
    case WM_CONTEXTMENU:
      if (on_context_menu(wparam, lparam)) return 0;
      break;
    case WM_DPICHANGED:
      on_dpi_changed(window, wparam, *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_CTLCOLORSTATIC: {
      LRESULT brush = 0;
      if (on_ctl_color_static(reinterpret_cast<HWND>(lparam), reinterpret_cast<HDC>(wparam), brush)) return brush;
      break;
    }
    case WM_ACTIVATE:
      if (on_activate(window, wparam)) return 0;
      break;
    case WM_TIMER:
      if (main_result_list().on_timer(wparam)) return 0;
      break;
    case WM_CLOSE:
      on_close(window);
      return 0;
    case WM_DESTROY:
      on_destroy();
      return 0;
    case WM_NCDESTROY:
      on_nc_destroy();
      break;
    // A worker's rows and status are shown only while its search is the
    // newest: a command on this thread makes the searches before it stale,
    // so nothing of theirs shows after it.
    case WM_APP_ATTACH_SUGGESTIONS:
      if (!g_closing) on_attach_suggestions();
      return 0;
    case WM_APP_ADD_HITS:
      return g_closing ? 0 : on_add_hits(wparam, *reinterpret_cast<std::vector<ResultHit>*>(lparam));
    case WM_APP_PAGE_ARRIVING:
      return g_closing ? 0 : on_page_arriving(wparam, static_cast<std::size_t>(lparam));
    case WM_APP_PAGE_ENDED:
      return g_closing ? 0 : on_page_ended(wparam, *reinterpret_cast<const PageEnd*>(lparam));
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Nothing may leave a window procedure. The handlers that run out of memory
// tell it themselves; what is left over of any other ends its message here
// (a window that cannot make its controls is not made).
LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    return handle_message(window, message, wparam, lparam);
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

HWND create_main_window(HINSTANCE instance, std::shared_ptr<const SearchSettings> settings) {
  main_window_settings_given(std::move(settings));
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
                                nullptr, instance, nullptr);
  if (!window) return nullptr;
  if (window_controls_dpi() != dpi) {
    place = centred_window_rect(window_controls_dpi());
    SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  handle_window_created();
  return window;
}
