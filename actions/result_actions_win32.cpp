#include "actions/result_actions_win32.h"

#include <windows.h>

#include "search/page/hit_page.h"
#include "search/page/info_hash.h"
#include "search/page/magnet_link.h"
#include "win32/clipboard_win32.h"
#include "win32/file_replace_win32.h"
#include "win32/message_box_win32.h"
#include "win32/shell_open_win32.h"
#include "win32/wide_text_win32.h"

namespace {

// The hash cell is the page's text: only a real info-hash goes into a link,
// or a quote in it would add arguments to the command line of the program
// that opens it. Anything else is told.
void tell_invalid_hash(const char* what_cannot_be_done) {
  message_box(Text("这条结果的特征码无效，") + what_cannot_be_done, "提示", MB_OK | MB_ICONINFORMATION);
}

// The selected row's full magnet link; nothing when its hash is no info-hash.
std::optional<Text> full_link_of(ResultView& view, const SelectedRow& row) {
  return full_magnet_link(row.hash, row.title, view.settings().trackers);
}

// The site that gave the row, when the settings have it and its layout names
// a hit's own page; null otherwise.
const Site* site_with_hit_pages(ResultView& view, const SelectedRow& row) {
  const std::vector<Site>& sites = view.settings().sites;
  if (row.site >= sites.size() || sites[row.site].layout.detail_path.empty()) return nullptr;
  return &sites[row.site];
}

}  // namespace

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
    // With no row selected the link holds no text of the page at all: the
    // short link with an empty hash, as ever.
    const std::optional<SelectedRow> row = view.selected_row();
    const std::optional<Text> link = row ? full_link_of(view, *row) : magnet_link(Text());
    if (link) {
      open_with_shell(*link);
    } else {
      tell_invalid_hash("不能下载");
    }
  } else {
    message_box("没有获得数据不能下载", "提示", MB_OK);
  }
  // Read again: a worker may have refilled the list meanwhile.
  copy_selected_hash(view);
}

void copy_selected_magnet_link(ResultView& view) {
  const std::optional<SelectedRow> row = view.selected_row();
  if (!row) return;
  if (const std::optional<Text> link = full_link_of(view, *row)) {
    copy_to_clipboard(*link);
  } else {
    tell_invalid_hash("不能复制磁力链接");
  }
}

void open_selected_hit_page(ResultView& view) {
  const std::optional<SelectedRow> row = view.selected_row();
  if (!row) return;
  const Site* site = site_with_hit_pages(view, *row);
  if (!site) return;
  if (!is_info_hash(row->hash)) {
    tell_invalid_hash("不能打开网页");
    return;
  }
  // The settings checked the path when they were read; an address that
  // would leave the site is not opened all the same.
  if (const std::optional<Text> address =
          hit_page_address(view.answering_address(row->site), site->layout.detail_path, row->hash)) {
    open_with_shell(*address);
  }
}

void send_selected_to_client(ResultView& view) {
  const std::optional<SelectedRow> row = view.selected_row();
  if (!row || view.sending_to_client()) return;
  if (!is_info_hash(row->hash)) {
    tell_invalid_hash("不能发送到下载工具");
    return;
  }
  view.send_to_client(*row);
}

bool no_row_selected(ResultView& view) { return !view.selected_row(); }

bool download_client_set(ResultView& view) { return view.settings().download.kind.has_value(); }

bool no_row_or_sending(ResultView& view) { return !view.selected_row() || view.sending_to_client(); }

bool no_hit_page_to_open(ResultView& view) {
  const std::optional<SelectedRow> row = view.selected_row();
  return !row || !site_with_hit_pages(view, *row);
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
