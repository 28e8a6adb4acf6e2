#pragma once
// The result list's popup menu 菜单: 磁力下载, separator, 复制磁力, separator,
// 全部导出, separator, 复制磁力链接, 打开网页. One table holds each item: its
// command (controls.h), text, routine and when it is greyed. Built each time
// it is shown; a chosen item comes back to the window as WM_COMMAND, which
// runs its routine through the same table.
#include <windows.h>

#include "actions/result_view.h"

// The menu with its items greyed as `view` stands now.
HMENU build_result_menu(ResultView& view);
// Shows the menu at screen point (x, y) for `owner`, and returns once it has
// closed; a chosen item reaches `owner` afterwards.
void show_result_menu_at(HWND owner, ResultView& view, int x, int y);
// Runs the routine of the item with `command`, unless it is greyed as `view`
// stands now (the list may have changed since the menu showed); false when
// no item has that command.
bool run_menu_command(unsigned command, ResultView& view);
