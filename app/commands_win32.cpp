// Search and page commands: each settles the page number and starts one
// worker; nothing here waits for a worker.
#include <windows.h>

#include <new>

#include "app/commands_win32.h"
#include "app/main_window_win32.h"
#include "app/page_numbers.h"
#include "app/search_start_win32.h"
#include "search/results/search_status.h"
#include "search/settings/no_site.h"
#include "win32/file_replace_win32.h"
#include "win32/message_box_win32.h"
#include "win32/wide_text_win32.h"

namespace {

bool require_keyword(MainWindow& window) {
  // Any byte is a keyword, blanks included.
  if (!window.controls.text_of(Control::KeywordBox).empty()) return true;
  message_box("请输入要搜索的内容", "提示", MB_OK | MB_ICONINFORMATION);
  window.focus_control(Control::KeywordBox);
  return false;
}

// With no search site set, a search sends nothing (a name that can never
// resolve would only end in "无法连接网站") and says where one is set.
bool require_site(MainWindow& window) {
  if (!no_search_site_set(*window.shared_settings())) return true;
  window.status.show_text(kNoSiteStatus);
  message_box(no_site_message(from_wide(program_file_path(L"quenlit.ini"))), "提示", MB_OK | MB_ICONINFORMATION);
  return false;
}

// Nothing may leave a command: memory that runs out while it is carried out
// ends it there, and the status line says so. (A page that was taken into a
// batch and could not be asked for ends the batch: search_start_win32.)
template <typename Command>
void carry_out(MainWindow& window, Command command) {
  try {
    command();
  } catch (const std::bad_alloc&) {
    window.status.show_out_of_memory();
  }
}

// The search gets the page and keyword as they are now, so a later command
// never changes what an earlier page fetches. A search command's keyword is
// remembered for the keyword box's suggestions.
void search_now(MainWindow& window, SearchCommand command) {
  const Text keyword = window.controls.text_of(Control::KeywordBox);
  start_search(window, command, window.searches.page_counter(), keyword, window.shared_settings());
  if (command == SearchCommand::kSearch) window.keywords.remember(keyword);
}

}  // namespace

void search_command(MainWindow& window) {
  carry_out(window, [&] {
    if (!require_keyword(window) || !require_site(window)) return;
    window.searches.set_page_counter(page_from_number(text_to_number(window.controls.text_of(Control::PageBox))));
    search_now(window, SearchCommand::kSearch);
  });
}

void next_page_command(MainWindow& window) {
  carry_out(window, [&] {
    if (!require_keyword(window) || !require_site(window)) return;
    window.controls.set_text_of(Control::PageBox, next_page_text(window.controls.text_of(Control::PageBox)));
    window.searches.set_page_counter(text_to_integer(window.controls.text_of(Control::PageBox)));
    search_now(window, SearchCommand::kPage);
  });
}

void previous_page_command(MainWindow& window) {
  carry_out(window, [&] {
    if (!require_keyword(window) || !require_site(window)) return;
    const auto previous = previous_page_text(window.controls.text_of(Control::PageBox));
    if (!previous) return;
    window.controls.set_text_of(Control::PageBox, *previous);
    window.searches.set_page_counter(text_to_integer(window.controls.text_of(Control::PageBox)));
    search_now(window, SearchCommand::kPage);
  });
}

void handle_keyword_key(MainWindow& window, unsigned virtual_key, bool, bool, bool) {
  // Enter searches whatever Shift, Ctrl or Alt are held; the key still goes on to the box.
  if (virtual_key == VK_RETURN) search_command(window);
}

void handle_keyword_edit(MainWindow& window) {
  carry_out(window, [&] { window.controls.set_text_of(Control::PageBox, "1"); });
}
