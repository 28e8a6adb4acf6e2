#pragma once
// The result list's popup menu 菜单: 磁力下载, separator, 复制磁力, separator,
// 全部导出. Built each time it is shown; its items come back to the window
// as WM_COMMAND with the ids of controls.h.
#include <windows.h>

HMENU build_result_menu();
// Shows the menu at screen point (x, y) for `owner`, and returns once it has
// closed; a chosen item reaches `owner` afterwards.
void show_result_menu_at(HWND owner, int x, int y);
