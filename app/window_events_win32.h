#pragma once
// The table that binds every control event of the main window to its routine
// (window_events_win32.cpp), and the dispatch through it.
#include <windows.h>

#include "app/controls_win32.h"
#include "app/main_window_win32.h"

// How an event reaches the main window: a WM_COMMAND from a control or a menu
// item, a WM_NOTIFY from a control, a message to the control itself (seen
// before the control handles it; the control still gets it afterwards), or
// the WM_CONTEXTMENU that Shift+F10 or the menu key in a control brings.
enum class EventVia { Command, Notify, ControlMessage, MenuKey };

// What a routine may need of the event: the message's wParam, and the window
// (the result actions read it as their ResultView).
struct EventContext {
  WPARAM wparam;
  MainWindow& window;
};

// Runs the routine bound to event `code` (a notification code, or a message)
// of `source` (a control id or a menu command). Returns false when no routine
// is bound to it.
bool dispatch_event(EventVia via, int source, UINT code, const EventContext& context);
// Whether any message to the control itself is bound (it is then subclassed).
bool has_control_message_events(Control control);
