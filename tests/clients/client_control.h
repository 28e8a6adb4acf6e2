#pragma once
// The real download clients that tests/clients/client_daemons.py runs
// around a Windows test program: their addresses and logins from the
// environment it sets, and its control port, which tells whether a client
// lists a torrent and stops, starts or freezes a client or ends its logins
// (tests/clients/README.md).
#include <string>

// The wrapper's variable "QUENLIT_CLIENTS_" + `name` ("" when not set).
std::string clients_setting(const std::string& name);

struct LocalAnswer {
  int status = 0;    // 0: no answer (refused, closed without one, or none within the time)
  std::string head;  // status line and headers
  std::string body;
};

// Sends `request` (a whole HTTP/1.0 request) to 127.0.0.1:`port` and reads
// the answer until the server closes, for at most `seconds` in all.
LocalAnswer ask_local_http(int port, const std::string& request, int seconds);

// The control port's one-line answer to /`action`?client=`client``more`
// (`more`: further "&name=value"), without its line end; "" when the
// action failed or the port gave no answer.
std::string client_control(const std::string& action, const std::string& client, const std::string& more = "");

// True once `client` lists the torrent of info-hash `hash` (40 hex digits),
// asked again for up to `wait_seconds`.
bool client_lists(const std::string& client, const std::string& hash, int wait_seconds);
