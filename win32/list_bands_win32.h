#pragma once
// Painting a list view's rows: a few at a time, or once where nobody sees.
#include <windows.h>

// From now on a paint of `list` that would draw more than `rows` rows draws
// the top `rows` of them; the rest wait for the list's next paint, and the
// window's thread answers in between. Under Wine a screenful of rows whose
// characters were not drawn before takes 20 ms and more to paint.
void paint_rows_in_bands(HWND list, int rows);

// Has the window draw its client area into a bitmap that is then thrown
// away (WM_PRINTCLIENT): whatever its first drawing sets up is set up.
void draw_client_unseen(HWND window);
