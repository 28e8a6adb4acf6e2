#pragma once
// What the window does with the report of a send to the download client
// (client_sends_win32.h), on the window's thread: a success shows in the
// status line at once, with the hit's title in its tip, and asks for no
// click; a failure is told in a message that names the client, its address
// and the cause. A reply that is not a clear success is never told as one.
#include <windows.h>

#include "app/client_sends_win32.h"
#include "app/main_window_win32.h"

// WM_APP_CLIENT_SENT.
LRESULT on_client_sent(MainWindow& window, const ClientSent& sent);
