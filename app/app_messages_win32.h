#pragma once
// The main window's private messages. Jobs on threads of their own send them
// through the window's link (window_link_win32.h, SendMessage), so each
// change is carried out whole on the window's thread while the job waits;
// the window's thread itself never waits on a job. Each kind of job has its
// messages here and their handlers behind a case of the window procedure.
// The search pages' messages carry the sending search's ticket number in
// wParam: the window shows only the newest search's rows and status, and
// collects every search's records (search_reports_win32.h).
#include <windows.h>

#include <cstddef>

#include "search/run/site_end.h"

enum AppMessage : UINT {
  WM_APP_ADD_HITS = WM_APP + 1,  // lParam: std::vector<ResultHit>*, hits taken over in order, each whole;
                                 // result: 1 when they were taken over (as rows and records, or as
                                 // records alone for an overtaken search), kWindowOutOfMemory when
                                 // memory ran out (the hits before stay, each whole)
  WM_APP_PAGE_ARRIVING,          // lParam: how many bytes of a slow page have come
  WM_APP_PAGE_ENDED,             // lParam: const PageEnd*, how a site's page of the search ended
  // The window's own, posted once when it is created: the keyword box's
  // suggestions are attached after the window first shows, so that they add
  // nothing to the time until it does (some 5 ms under Wine).
  WM_APP_ATTACH_SUGGESTIONS,
  // A send to the download client has ended (client_sends_win32.h). lParam:
  // const ClientSent*.
  WM_APP_CLIENT_SENT,
};

// Site `site`'s page in place `page` of the search's batch, and how it ended.
struct PageEnd {
  std::size_t page;
  std::size_t site;
  SiteEnd end;
};

constexpr LRESULT kWindowOutOfMemory = 3;
