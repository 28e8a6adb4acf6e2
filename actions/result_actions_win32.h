#pragma once
// The result list's actions: its popup menu, copying the info-hash or the
// full magnet link, handing the magnet link or the hit's own page to the
// shell, sending it to the user's download client and exporting everything
// collected.
#include <string>

#include "actions/result_view.h"

// Beside the mouse pointer (a right-button press over the list).
void show_result_menu(ResultView& view);
// Beside the selected row (Shift+F10 or the menu key in the list).
void show_result_menu_from_keyboard(ResultView& view);
void copy_selected_hash(ResultView& view);
void open_selected_magnet(ResultView& view);
void export_collected_text(ResultView& view);
// The selected row's full magnet link onto the clipboard.
void copy_selected_magnet_link(ResultView& view);
// The selected row's own page on the site that gave it, to the shell.
void open_selected_hit_page(ResultView& view);
// The selected row's full magnet link to the user's download client.
void send_selected_to_client(ResultView& view);

// Whether the actions on one row have no row to act on, and whether the
// selected row's site has no page of a hit to open (its layout's detail path
// is empty): their menu items are greyed then.
bool no_row_selected(ResultView& view);
bool no_hit_page_to_open(ResultView& view);
// Whether the settings name a download client, and whether a send to it has
// no row to act on or is under way already.
bool download_client_set(ResultView& view);
bool no_row_or_sending(ResultView& view);

// The folder of the program's executable and "\种子文本.txt"; empty when the
// executable's path cannot be had.
std::wstring export_path();
