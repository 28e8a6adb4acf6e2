// Search and page commands: each settles the page number and starts one
// worker; nothing here waits for a worker.
#include <windows.h>

#include <new>

#include "app/commands_win32.h"
#include "app/focus_memory_win32.h"
#include "app/keyword_history_win32.h"
#include "app/main_window_win32.h"
#include "app/page_numbers.h"
#include "app/program_state.h"
#include "app/search_worker_win32.h"
#include "app/status_line_win32.h"
#include "app/window_controls_win32.h"
#include "search/search_status.h"
#include "win32/message_box_win32.h"

namespace {

bool require_keyword() {
  // Any byte is a keyword, blanks included.
  if (!control_text(Control::KeywordBox).empty()) return true;
  message_box("请输入要搜索的内容", "提示", MB_OK | MB_ICONINFORMATION);
  focus_control(Control::KeywordBox);
  return false;
}

// Nothing may leave a command: memory that runs out while it is carried out
// ends it there, and the status line says so. (A page that was taken into a
// batch and could not be asked for ends the batch: search_worker_win32.)
template <typename Command>
void carry_out(Command command) {
  try {
    command();
  } catch (const std::bad_alloc&) {
    try {
      show_status_text(control_handle(Control::StatusLabel), kOutOfMemoryStatus);
    } catch (const std::bad_alloc&) {
    }
  }
}

// The search gets the page and keyword as they are now, so a later command
// never changes what an earlier page fetches. A search command's keyword is
// remembered for the keyword box's suggestions.
void search_now(SearchCommand command) {
  const Text keyword = control_text(Control::KeywordBox);
  start_search(command, page_counter, keyword, main_window_settings());
  if (command == SearchCommand::kSearch) remember_keyword(keyword);
}

}  // namespace

void search_command() {
  carry_out([] {
    if (!require_keyword()) return;
    page_counter = page_from_number(text_to_number(control_text(Control::PageBox)));
    search_now(SearchCommand::kSearch);
  });
}

void next_page_command() {
  carry_out([] {
    if (!require_keyword()) return;
    set_control_text(Control::PageBox, next_page_text(control_text(Control::PageBox)));
    page_counter = text_to_integer(control_text(Control::PageBox));
    search_now(SearchCommand::kPage);
  });
}

void previous_page_command() {
  carry_out([] {
    if (!require_keyword()) return;
    const auto previous = previous_page_text(control_text(Control::PageBox));
    if (!previous) return;
    set_control_text(Control::PageBox, *previous);
    page_counter = text_to_integer(control_text(Control::PageBox));
    search_now(SearchCommand::kPage);
  });
}

void handle_keyword_key(unsigned virtual_key, bool, bool, bool) {
  // Enter searches whatever Shift, Ctrl or Alt are held; the key still goes on to the box.
  if (virtual_key == VK_RETURN) search_command();
}

void handle_keyword_edit() {
  carry_out([] { set_control_text(Control::PageBox, "1"); });
}
