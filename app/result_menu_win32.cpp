#include "app/result_menu_win32.h"

#include <array>

#include "app/controls.h"
#include "win32/handles_win32.h"
#include "win32/wide_text_win32.h"

namespace {

struct MenuItemSpec {
  UINT command;  // 0: a separator
  const char* text;
};

const std::array<MenuItemSpec, 5> kMenuItems = {{
    {kMenuOpenMagnet, "磁力下载"},
    {0, nullptr},
    {kMenuCopyHash, "复制磁力"},
    {0, nullptr},
    {kMenuExportAll, "全部导出"},
}};

}  // namespace

HMENU build_result_menu() {
  HMENU menu = CreatePopupMenu();
  for (const MenuItemSpec& item : kMenuItems) {
    if (item.command == 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, MF_STRING, item.command, to_wide(item.text).c_str());
    }
  }
  return menu;
}

void show_result_menu_at(HWND owner, int x, int y) {
  UniqueMenu menu(build_result_menu());
  if (!menu) return;
  TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
}
