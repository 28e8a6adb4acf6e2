/*
 * Talks HTTP/1.0 to loopback servers for the client tests. ask_local_http sends one request, reads
 * until the server closes under one overall deadline, and splits the head from the body.
 * client_control sends a GET to the control port named by QUENLIT_CLIENTS_CONTROL and keeps only a
 * 200 answer's body, without its trailing line ends. client_lists asks that port's /has action and
 * looks for "yes".
 */
#include <winsock2.h>
#include <windows.h>

#include "tests/clients/client_control.h"

#include <chrono>
#include <cstdlib>

#include "win32/socket_handles_win32.h"

namespace {

// Takes the three characters after the first space as the status, and gives 0 when the line does
// not start with HTTP/ or ends too soon. For "HTTP/1.1 200 OK" the space is at 8, the size 15 is
// at least 12, and "200" gives 200.
int status_of(const std::string& head) {
  // "HTTP/1.x NNN ..."
  const size_t space = head.find(' ');
  if (head.compare(0, 5, "HTTP/") != 0 || space == std::string::npos || head.size() < space + 4) return 0;
  return std::atoi(head.substr(space + 1, 3).c_str());
}

}  // namespace

std::string clients_setting(const std::string& name) {
  const char* value = std::getenv(("QUENLIT_CLIENTS_" + name).c_str());
  return value ? value : "";
}

LocalAnswer ask_local_http(int port, const std::string& request, int seconds) {
  LocalAnswer answer;
  if (!winsock_started()) return answer;
  const UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!s) return answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A connection to 127.0.0.1 is taken or refused at once.
  if (connect(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return answer;
  if (send(s.get(), request.data(), static_cast<int>(request.size()), 0) != static_cast<int>(request.size())) {
    return answer;
  }
  std::string bytes;
  char buffer[16384];
  for (;;) {
    using std::chrono::milliseconds;
    // The time left is worked out again on each pass, so `seconds` bounds the whole read rather
    // than each wait.
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return answer;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s.get(), &readable);
    // Splits the milliseconds into seconds and microseconds: 1500 left gives {1, 500000}.
    timeval wait{static_cast<long>(left.count() / 1000), static_cast<long>(left.count() % 1000 * 1000)};
    // Winsock ignores select's first argument. A timeout or an error, anything but one ready
    // socket, gives no answer.
    if (select(0, &readable, nullptr, nullptr, &wait) != 1) return answer;
    const int got = recv(s.get(), buffer, sizeof buffer, 0);
    if (got < 0) return answer;
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
    // Gives up once the answer passes 16 MiB (16 << 20 bytes).
    if (bytes.size() > (16u << 20)) return answer;
  }
  const size_t end = bytes.find("\r\n\r\n");
  if (end == std::string::npos) return answer;
  answer.head = bytes.substr(0, end);
  answer.body = bytes.substr(end + 4);
  answer.status = status_of(answer.head);
  return answer;
}

std::string client_control(const std::string& action, const std::string& client, const std::string& more) {
  // An unset or non-numeric port makes atoi give 0, so every control request answers "".
  const int port = std::atoi(clients_setting("CONTROL").c_str());
  if (port == 0) return "";
  // A start waits for the client's RPC (up to a minute), /has for its wait.
  const LocalAnswer answer =
      ask_local_http(port, "GET /" + action + "?client=" + client + more + " HTTP/1.0\r\n\r\n", 150);
  if (answer.status != 200) return "";
  std::string line = answer.body;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

bool client_lists(const std::string& client, const std::string& hash, int wait_seconds) {
  return client_control("has", client, "&hash=" + hash + "&wait=" + std::to_string(wait_seconds)) == "yes";
}
