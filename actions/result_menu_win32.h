#pragma once
// The result list's popup menu 菜单, listed once: QUENLIT_RESULT_MENU gives
// the menu's commands (MenuCommand) and the table the menu is built from and
// its chosen items are run through (result_menu_win32.cpp). Built each time
// it is shown, with the items that the settings offer, greyed as the list
// stands; a chosen item comes back to the window as WM_COMMAND, which runs
// its routine through the same table.
#include <windows.h>

#include "actions/result_view.h"

// V(command, text, routine, greyed, shown, group), in menu order: the
// routine (result_actions_win32.h) runs on the view; `greyed` says when the
// item has nothing to act on (never_greyed: always enabled), `shown` whether
// the settings offer it (always_shown: in every menu). A separator stands
// between two shown items of different groups, so an item that is not shown
// takes no separator with it.
#define QUENLIT_RESULT_MENU(V)                                                                      \
  V(kMenuOpenMagnet, "磁力下载", open_selected_magnet, never_greyed, always_shown, 1)                \
  V(kMenuSendToClient, "发送到下载工具", send_selected_to_client, no_row_or_sending, download_client_set, 1) \
  V(kMenuCopyHash, "复制磁力", copy_selected_hash, never_greyed, always_shown, 2)                    \
  V(kMenuExportAll, "全部导出", export_collected_text, never_greyed, always_shown, 3)                \
  V(kMenuCopyMagnetLink, "复制磁力链接", copy_selected_magnet_link, no_row_selected, always_shown, 4) \
  V(kMenuOpenHitPage, "打开网页", open_selected_hit_page, no_hit_page_to_open, always_shown, 4)

// The menu's commands, from 40001 in menu order.
enum MenuCommand : unsigned {
  kMenuCommandsBefore = 40000,
#define QUENLIT_RESULT_MENU_ENUM(command, text, routine, greyed, shown, group) command,
  QUENLIT_RESULT_MENU(QUENLIT_RESULT_MENU_ENUM)
#undef QUENLIT_RESULT_MENU_ENUM
};

// The menu as `view` stands now: its shown items, greyed where they have nothing to act on.
HMENU build_result_menu(ResultView& view);
// Shows the menu at screen point (x, y) for `owner`, and returns once it has
// closed; a chosen item reaches `owner` afterwards.
void show_result_menu_at(HWND owner, ResultView& view, int x, int y);
// Runs the routine of the item with `command`, unless it is not shown or is
// greyed as `view` stands now (the list may have changed since the menu
// showed); false when no item has that command.
bool run_menu_command(unsigned command, ResultView& view);
