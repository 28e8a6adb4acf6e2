#include "app/window_events_win32.h"

#include <commctrl.h>

#include <new>

#include "actions/result_actions_win32.h"
#include "actions/result_menu_win32.h"
#include "app/commands_win32.h"
#include "win32/message_box_win32.h"

namespace {

const char kOutOfMemoryMessage[] = "内存不足，这次操作没有完成";

struct EventBinding {
  EventVia via;
  int source;  // a control id or a menu command
  UINT code;   // a notification code, or a message
  void (*handler)(const EventContext& context);
};

bool held(int virtual_key) { return GetKeyState(virtual_key) < 0; }

// A key pressed in the keyword box. With Alt held it arrives as a system key.
// The handler gives no verdict: the key goes on to the box as usual.
void keyword_key(const EventContext& context) {
  handle_keyword_key(context.window, static_cast<unsigned>(context.wparam), held(VK_SHIFT), held(VK_CONTROL),
                     held(VK_MENU));
}

// A key pressed in the result list: Ctrl+C copies the selected row's
// info-hash, as 复制磁力 does. The key goes on to the list as usual.
void result_list_key(const EventContext& context) {
  if (context.wparam == 'C' && held(VK_CONTROL) && !held(VK_SHIFT) && !held(VK_MENU)) {
    copy_selected_hash(context.window);
  }
}

// Every control event the window handles and its routine; no other event of
// any control has one. (The popup menu's commands are bound in its own table,
// actions/result_menu_win32.h.)
const EventBinding kEvents[] = {
    {EventVia::Command, control_id(Control::SearchButton), BN_CLICKED, [](const EventContext& c) { search_command(c.window); }},
    {EventVia::Command, control_id(Control::NextPage), BN_CLICKED, [](const EventContext& c) { next_page_command(c.window); }},
    {EventVia::Command, control_id(Control::PreviousPage), BN_CLICKED,
     [](const EventContext& c) { previous_page_command(c.window); }},
    {EventVia::ControlMessage, control_id(Control::KeywordBox), WM_KEYDOWN, keyword_key},
    {EventVia::ControlMessage, control_id(Control::KeywordBox), WM_SYSKEYDOWN, keyword_key},
    {EventVia::Command, control_id(Control::KeywordBox), EN_CHANGE, [](const EventContext& c) { handle_keyword_edit(c.window); }},
    // The menu comes first; the list receives the press once the menu has closed.
    {EventVia::ControlMessage, control_id(Control::ResultList), WM_RBUTTONDOWN,
     [](const EventContext& c) { show_result_menu(c.window); }},
    {EventVia::Notify, control_id(Control::ResultList), NM_DBLCLK,
     [](const EventContext& c) { copy_selected_hash(c.window); }},
    // The keys a Windows user expects of a list: the menu from the keyboard,
    // beside the selected row, and Ctrl+C.
    {EventVia::MenuKey, control_id(Control::ResultList), WM_CONTEXTMENU,
     [](const EventContext& c) { show_result_menu_from_keyboard(c.window); }},
    {EventVia::ControlMessage, control_id(Control::ResultList), WM_KEYDOWN, result_list_key},
    // A cut title's tip follows the mouse from cell to cell.
    {EventVia::ControlMessage, control_id(Control::ResultList), WM_MOUSEMOVE,
     [](const EventContext& c) { c.window.results.on_mouse_move(); }},
};

}  // namespace

namespace {

// Nothing may leave a window procedure: a routine that runs out of memory
// (an export of a collection that no longer fits twice, say) ends there, and
// the user is told it did not happen. The commands tell it in the status
// line themselves.
template <typename Routine>
void run_routine(Routine routine) {
  try {
    routine();
  } catch (const std::bad_alloc&) {
    try {
      message_box(kOutOfMemoryMessage, "提示", MB_OK | MB_ICONWARNING);
    } catch (const std::bad_alloc&) {
    }
  }
}

}  // namespace

bool dispatch_event(EventVia via, int source, UINT code, const EventContext& context) {
  // The popup menu's items: each one's routine is in the menu's own table.
  if (via == EventVia::Command && code == 0) {
    bool ran = true;  // an item's routine that ran out of memory ran
    run_routine([&] { ran = run_menu_command(static_cast<unsigned>(source), context.window); });
    if (ran) return true;
  }
  for (const EventBinding& event : kEvents) {
    if (event.via == via && event.source == source && event.code == code) {
      run_routine([&] { event.handler(context); });
      return true;
    }
  }
  return false;
}

bool has_control_message_events(Control control) {
  for (const EventBinding& event : kEvents) {
    if (event.via == EventVia::ControlMessage && event.source == control_id(control)) return true;
  }
  return false;
}
