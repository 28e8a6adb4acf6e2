/*
 * Builds the result list's popup menu from one table expanded from QUENLIT_RESULT_MENU, and runs a
 * chosen command through the same table. When a command arrives, its item's shown and greyed tests
 * are asked again, so the list as it stands then decides whether the routine runs, not the list as
 * it stood when the menu opened.
 */
#include "actions/result_menu_win32.h"

#include "actions/result_actions_win32.h"
#include "win32/handles_win32.h"
#include "win32/wide_text_win32.h"

namespace {

bool never_greyed(ResultView&) { return false; }
bool always_shown(ResultView&) { return true; }

struct MenuItem {
  unsigned command;
  const char* text;
  void (*run)(ResultView& view);
  bool (*greyed)(ResultView& view);
  bool (*shown)(ResultView& view);
  int group;
};

const MenuItem kMenuItems[] = {
#define QUENLIT_RESULT_MENU_ROW(command, text, routine, greyed, shown, group) \
  {command, text, routine, greyed, shown, group},
    QUENLIT_RESULT_MENU(QUENLIT_RESULT_MENU_ROW)
#undef QUENLIT_RESULT_MENU_ROW
};

}  // namespace

HMENU build_result_menu(ResultView& view) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  const MenuItem* previous = nullptr;
  for (const MenuItem& item : kMenuItems) {
    if (!item.shown(view)) continue;
    // A separator goes in only between two shown items of different groups. For example, with the
    // download client unset, open-magnet (group 1) is followed directly by copy-hash (group 2),
    // with one separator between them.
    if (previous && previous->group != item.group) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    const UINT state = item.greyed(view) ? MF_GRAYED : MF_ENABLED;
    AppendMenuW(menu, MF_STRING | state, item.command, to_wide(item.text).c_str());
    previous = &item;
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
    if (item.command == command) {
      // True even when the routine is skipped as hidden or greyed, because the command still
      // belongs to this menu.
      if (item.shown(view) && !item.greyed(view)) item.run(view);
      return true;
    }
  }
  return false;
}
