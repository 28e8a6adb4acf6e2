#pragma once
// Start-up: the search site and its page layout, from quenlit.ini beside the
// program.

// Reads quenlit.ini from the program's folder, if there is one, and puts its
// sound settings in force. A file with problems (one that cannot be read, or
// values that are not sound) gets one message box naming each problem with
// its line; every key with a problem keeps its default, and the rest of the
// file is used as given. Runs once, before the main window opens.
void load_site_settings();
