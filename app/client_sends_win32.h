#pragma once
// Sending hits to the user's download client ([download] in quenlit.ini),
// each on a thread of its own, so that the window never waits for a client
// (each request has the client's time limit). The session the client keeps
// for the run (qBittorrent's login, Transmission's session id) and the link
// to the window are held by each send's thread too: a send that outlives the
// window ends without telling anyone. One send at a time: a second waits
// until the first has been told (its menu item is greyed meanwhile).
#include <memory>

#include "app/window_link_win32.h"
#include "search/download/client_outcome.h"
#include "search/download/client_session.h"
#include "search/settings/site.h"
#include "text/text.h"

// How a send ended, handed to the window (WM_APP_CLIENT_SENT).
struct ClientSent {
  Text title;  // of the hit sent
  ClientSendResult result;
};

class ClientSends {
public:
  ClientSends(std::shared_ptr<WindowLink> link, const SearchSettings& settings);

  // On the window's thread.
  bool sending() const { return sending_; }
  // Starts sending the full magnet link of the hit of `hash` and `title`;
  // false (nothing sent) when no thread could be had for it.
  bool start(const Text& hash, const Text& title);
  // The send's report has come (or none will).
  void ended() { sending_ = false; }

  const DownloadClientSettings& settings() const { return session_->settings(); }

private:
  const std::shared_ptr<WindowLink> link_;
  const std::shared_ptr<DownloadClientSession> session_;
  const std::vector<Text> trackers_;
  bool sending_ = false;
};
