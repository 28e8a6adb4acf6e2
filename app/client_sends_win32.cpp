#include "app/client_sends_win32.h"

#include <new>
#include <thread>
#include <utility>

#include "app/app_messages_win32.h"
#include "win32/http_fetch_win32.h"

ClientSends::ClientSends(std::shared_ptr<WindowLink> link, const SearchSettings& settings)
    : link_(std::move(link)),
      session_(std::make_shared<DownloadClientSession>(settings.download)),
      trackers_(settings.trackers) {}

bool ClientSends::start(const Text& hash, const Text& title) {
  try {
    std::thread([link = link_, session = session_, trackers = trackers_, hash, title] {
      // Nothing leaves the thread: send() throws nothing, and a title that
      // cannot be copied for the report (memory ran out) is left out of it.
      ClientSent sent;
      sent.result = session->send(hash, title, trackers, open_http_transport);
      try {
        sent.title = title;
      } catch (const std::bad_alloc&) {
      }
      link->send(WM_APP_CLIENT_SENT, 0, reinterpret_cast<LPARAM>(&sent));
    }).detach();
  } catch (...) {
    return false;
  }
  sending_ = true;
  return true;
}
