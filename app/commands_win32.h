#pragma once
// The search and page commands and the keyword box's handlers, on `window`:
// each settles the page number and starts one search; nothing here waits for
// a worker.

class MainWindow;

void search_command(MainWindow& window);
void next_page_command(MainWindow& window);
void previous_page_command(MainWindow& window);
void handle_keyword_key(MainWindow& window, unsigned virtual_key, bool shift, bool ctrl, bool alt);
void handle_keyword_edit(MainWindow& window);
