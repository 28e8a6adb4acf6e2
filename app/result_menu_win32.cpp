/*
 * Builds the result list's popup menu from one table and runs its commands through the same table.
 * build_result_menu walks kMenuItems in order and greys any item whose test holds for the view.
 * show_result_menu_at builds a fresh menu for each showing and owns it through UniqueMenu.
 * run_menu_command looks up the chosen command later and checks the greying again.
 */
#include "app/result_menu_win32.h"

#include "actions/result_actions_win32.h"
#include "app/controls.h"
#include "win32/handles_win32.h"
#include "win32/wide_text_win32.h"

namespace {

struct MenuItem {
  unsigned command;  // 0: a separator
  const char* text;
  void (*run)(ResultView& view);
  bool (*greyed)(ResultView& view);  // null: never greyed
};

// The menu, in order; a new item is one row.
const MenuItem kMenuItems[] = {
    {kMenuOpenMagnet, "磁力下载", open_selected_magnet, nullptr},
    {0, nullptr, nullptr, nullptr},
    {kMenuCopyHash, "复制磁力", copy_selected_hash, nullptr},
    {0, nullptr, nullptr, nullptr},
    {kMenuExportAll, "全部导出", export_collected_text, nullptr},
    {0, nullptr, nullptr, nullptr},
    {kMenuCopyMagnetLink, "复制磁力链接", copy_selected_magnet_link, no_row_selected},
    {kMenuOpenHitPage, "打开网页", open_selected_hit_page, no_hit_page_to_open},
};

// A null test leaves the item enabled, and the && keeps a null pointer from being called.
bool is_greyed(const MenuItem& item, ResultView& view) { return item.greyed && item.greyed(view); }

}  // namespace

HMENU build_result_menu(ResultView& view) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  for (const MenuItem& item : kMenuItems) {
    // Command 0 marks a separator row.
    if (item.command == 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      const UINT state = is_greyed(item, view) ? MF_GRAYED : MF_ENABLED;
      AppendMenuW(menu, MF_STRING | state, item.command, to_wide(item.text).c_str());
    }
  }
  return menu;
}

void show_result_menu_at(HWND owner, ResultView& view, int x, int y) {
  UniqueMenu menu(build_result_menu(view));
  if (!menu) return;
  TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
}

bool run_menu_command(unsigned command, ResultView& view) {
  for (const MenuItem& item : kMenuItems) {
    if (item.command != 0 && item.command == command) {
      if (!is_greyed(item, view)) item.run(view);
      // A known command answers true even when it is greyed and nothing runs.
      return true;
    }
  }
  return false;
}
