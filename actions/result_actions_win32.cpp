#include "actions/result_actions_win32.h"

#include <windows.h>

#include "search/page/info_hash.h"
#include "search/page/magnet_link.h"
#include "win32/clipboard_win32.h"
#include "win32/file_replace_win32.h"
#include "win32/message_box_win32.h"
#include "win32/shell_open_win32.h"
#include "win32/wide_text_win32.h"

void show_result_menu(ResultView& view) {
  POINT at{};
  GetCursorPos(&at);
  view.show_menu(at.x + 3, at.y + 3);
}

void show_result_menu_from_keyboard(ResultView& view) {
  const ScreenPoint at = view.keyboard_menu_point();
  view.show_menu(at.x, at.y);
}

void copy_selected_hash(ResultView& view) { copy_to_clipboard(view.selected_hash().value_or(Text())); }

void open_selected_magnet(ResultView& view) {
  if (view.row_count() > 0) {
    const std::optional<Text> hash = view.selected_hash();
    // The hash cell is the page's text: only a real info-hash goes into a
    // link for the shell, or a quote in it would add arguments to the command
    // line of the program that opens magnet links. With no row selected the
    // link holds no text of the page at all.
    if (!hash || is_info_hash(*hash)) {
      open_with_shell(magnet_link(hash.value_or(Text())));
    } else {
      message_box("这条结果的特征码无效，不能下载", "提示", MB_OK | MB_ICONINFORMATION);
    }
  } else {
    message_box("没有获得数据不能下载", "提示", MB_OK);
  }
  // Read again: a worker may have refilled the list meanwhile.
  copy_selected_hash(view);
}

std::wstring export_path() { return program_file_path(to_wide("种子文本.txt")); }

void export_collected_text(ResultView& view) {
  const std::wstring path = export_path();
  if (const DWORD error = replace_file_contents(path, view.collected_text())) {
    message_box("写出失败：" + file_write_failure_reason(error), "提示", MB_OK | MB_ICONWARNING);
    return;
  }
  if (message_box("写出成功！是否立即查看？", "提示", MB_YESNO | MB_ICONQUESTION) == IDYES) open_with_shell(path);
}
