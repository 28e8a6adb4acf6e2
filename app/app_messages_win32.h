#pragma once
// The main window's private messages. Workers send them (SendMessage), so each
// change is carried out whole on the window's thread while the worker waits;
// the window's thread itself never waits on a worker. wParam of each is the
// sending search's ticket number: the window carries out only the newest
// search's changes.
#include <windows.h>

#include "text/text.h"

enum AppMessage : UINT {
  WM_APP_CLEAR_LIST = WM_APP + 1,  // remove all rows
  WM_APP_ROW_COUNT,                // result: number of rows
  WM_APP_SET_STATUS,               // lParam: const Text*, the status line's new text
  WM_APP_ADD_HITS,                 // lParam: std::vector<ResultHit>*, hits taken over in order, each whole;
                                   // result: 1 when they were taken over, kStaleSearch when
                                   // a newer search owns the window, kWindowOutOfMemory when
                                   // memory ran out (the hits before stay, each whole)
  WM_APP_NAME_SITES,               // lParam: const SiteCell*, a row's new site cell
};

// A row (from 0) that several sites gave, and the names of them all.
struct SiteCell {
  int row;
  const Text* sites;
};

constexpr LRESULT kStaleSearch = 2;
constexpr LRESULT kWindowOutOfMemory = 3;
