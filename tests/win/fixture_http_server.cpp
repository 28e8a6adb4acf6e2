/*
 * Runs a small HTTP server on the loopback address inside the test process, with the socket
 * functions it needs looked up from ws2_32.dll at run time and shared through one lazily built
 * table. The constructor binds a free port, listens and starts an acceptor thread. That thread
 * polls the listener every 20 ms so that it sees `stopping_`, and it starts one thread per
 * accepted connection, which runs `serve`. `serve` reads the head and the body, records the
 * request under `lock_` and hands the connection to the handler. The destructor sets `stopping_`,
 * joins the acceptor, closes the listener and then joins every connection thread.
 */
#include <winsock2.h>
#include <windows.h>

#include "tests/win/fixture_http_server.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The test program is not linked with ws2_32's import library, so the few
// socket calls the server needs are looked up at run time.
struct Winsock {
  decltype(&::WSAStartup) startup = nullptr;
  decltype(&::socket) socket = nullptr;
  decltype(&::bind) bind = nullptr;
  decltype(&::listen) listen = nullptr;
  decltype(&::getsockname) getsockname = nullptr;
  decltype(&::accept) accept = nullptr;
  decltype(&::select) select = nullptr;
  decltype(&::recv) recv = nullptr;
  decltype(&::send) send = nullptr;
  decltype(&::shutdown) shutdown = nullptr;
  decltype(&::closesocket) closesocket = nullptr;
  decltype(&::setsockopt) setsockopt = nullptr;
  bool ready = false;

  // `ready` is true only if every lookup and WSAStartup succeed; the `&&` chain stops at the first
  // name that is not found, leaving the later pointers null.
  Winsock() {
    HMODULE dll = LoadLibraryW(L"ws2_32.dll");
    if (!dll) return;
    auto get = [dll](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
      return fn != nullptr;
    };
    ready = get(startup, "WSAStartup") && get(socket, "socket") && get(bind, "bind") && get(listen, "listen") &&
            get(getsockname, "getsockname") && get(accept, "accept") && get(select, "select") &&
            get(recv, "recv") && get(send, "send") && get(shutdown, "shutdown") &&
            get(closesocket, "closesocket") && get(setsockopt, "setsockopt");
    WSADATA data;
    // WSAStartup is called only when every lookup worked, and it asks for Winsock 2.2.
    ready = ready && startup(MAKEWORD(2, 2), &data) == 0;
  }
};

// A function-local static is built once, on the first call, and C++11 makes that first
// construction safe across threads.
const Winsock& winsock() {
  static const Winsock instance;
  return instance;
}

// Swaps the two bytes, which gives network order on a little-endian host; 8080 (0x1F90) becomes
// 0x901F, and swapping again gives back 8080, so it also turns `sin_port` back into a port.
u_short to_network(u_short port) { return static_cast<u_short>((port >> 8) | (port << 8)); }

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = to_network(static_cast<u_short>(port));
  // The four bytes are written in order, so the address is already in network order.
  address.sin_addr.S_un.S_un_b = {127, 0, 0, 1};
  return address;
}

// Binds a fresh socket to 127.0.0.1:`port` (0: any free port); gives the port.
SOCKET bind_loopback(int port, int* bound_port) {
  const Winsock& ws = winsock();
  if (!ws.ready) return INVALID_SOCKET;
  SOCKET s = ws.socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return s;
  sockaddr_in address = loopback(port);
  // `length` is both input and output for getsockname.
  int length = sizeof address;
  if (ws.bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ws.getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ws.closesocket(s);
    return INVALID_SOCKET;
  }
  *bound_port = to_network(address.sin_port);
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The target is everything between the first and the last space of the request line: "GET /x
// HTTP/1.0" gives first=3 and last=6, so the target is "/x". A line with a single space leaves
// method, target and version empty.
SeenRequest parse_head(const std::string& head) {
  SeenRequest request;
  request.head = head;
  size_t line_end = head.find("\r\n");
  const std::string line = head.substr(0, line_end);
  const size_t first = line.find(' ');
  const size_t last = line.rfind(' ');
  if (first != std::string::npos && last != first) {
    request.method = line.substr(0, first);
    request.target = line.substr(first + 1, last - first - 1);
    request.version = line.substr(last + 1);
  }
  // The head passed in ends with "\r\n", so after the last header `line_end + 2` equals the size
  // and the loop stops. Lines without a colon are skipped, and only leading spaces are cut from a
  // value.
  while (line_end != std::string::npos && line_end + 2 < head.size()) {
    const size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    const std::string header = head.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
    const size_t colon = header.find(':');
    if (colon == std::string::npos) continue;
    size_t value = colon + 1;
    while (value < header.size() && header[value] == ' ') ++value;
    request.headers.emplace_back(header.substr(0, colon), header.substr(value));
  }
  return request;
}

class SocketConnection : public FixtureConnection {
public:
  SocketConnection(SOCKET socket, const std::atomic<bool>& stopping) : socket_(socket), stopping_(stopping) {}
  // send may write only part of the bytes, so it loops; an error, a closed peer or the send
  // timeout makes it return false.
  bool send(const std::string& bytes) override {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const int n = winsock().send(socket_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  bool stopping() const override { return stopping_.load(); }
  bool wait_until_client_gone(int milliseconds) override {
    // Unsigned subtraction keeps `left` right across the wrap of GetTickCount: with until=5 and
    // now=0xFFFFFFFE, the difference is 7.
    const DWORD until = GetTickCount() + static_cast<DWORD>(milliseconds);
    for (;;) {
      const long left = static_cast<long>(until - GetTickCount());
      if (left <= 0 || stopping()) return false;
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(socket_, &readable);
      // Each wait lasts at most 20 ms, so `stopping()` is checked often.
      timeval wait{0, static_cast<long>(std::min(left, 20L)) * 1000};
      if (winsock().select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
      char buffer[4096];
      // A recv of 0 (orderly close) or an error means the client is gone; any data that arrives is
      // dropped and the wait goes on.
      if (winsock().recv(socket_, buffer, sizeof buffer, 0) <= 0) return true;
    }
  }

private:
  SOCKET socket_;
  const std::atomic<bool>& stopping_;
};

}  // namespace

// Names are compared after ASCII lowercasing of both sides.
std::vector<std::string> SeenRequest::header_values(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& header : headers) {
    if (lower(header.first) == lower(name)) values.push_back(header.second);
  }
  return values;
}

// The Responder's whole result is sent once; whether that send worked is ignored.
FixtureHttpServer::FixtureHttpServer(Responder responder)
    : FixtureHttpServer(Handler([responder = std::move(responder)](const std::string& target,
                                                                   FixtureConnection& connection) {
        connection.send(responder(target));
      })) {}

// If binding or listening fails, `listener_` stays INVALID_SOCKET and `port_` stays 0, so
// `listening()` is false and no thread starts.
FixtureHttpServer::FixtureHttpServer(Handler handler) : handler_(std::move(handler)), listener_(INVALID_SOCKET) {
  int port = 0;
  SOCKET s = bind_loopback(0, &port);
  if (s == INVALID_SOCKET) return;
  if (winsock().listen(s, SOMAXCONN) != 0) {
    winsock().closesocket(s);
    return;
  }
  listener_ = s;
  port_ = port;
  // The thread starts only after `listener_` and `port_` are set, because `accept_loop` reads
  // `listener_`.
  acceptor_ = std::thread([this] { accept_loop(); });
}

// The acceptor is joined before `connections_` is swapped out, so no thread can be added after the
// swap. Handlers that poll `stopping()` then return, which lets their joins finish.
FixtureHttpServer::~FixtureHttpServer() {
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  if (listener_ != INVALID_SOCKET) winsock().closesocket(listener_);
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> hold(lock_);
    connections.swap(connections_);
  }
  for (std::thread& t : connections) t.join();
}

std::string FixtureHttpServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<SeenRequest> FixtureHttpServer::requests() const {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_;
}

size_t FixtureHttpServer::request_count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_.size();
}

std::string FixtureHttpServer::response(int status, const std::string& reason, const std::string& body,
                                        const std::string& content_type) {
  // Connection: close together with an exact Content-Length lets the client find the end of the
  // body either way.
  return "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + content_type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Returns 0 if no port could be bound.
int FixtureHttpServer::unused_port() {
  int port = 0;
  SOCKET s = bind_loopback(0, &port);
  if (s == INVALID_SOCKET) return 0;
  winsock().closesocket(s);
  return port;
}

// The first argument of select is ignored on Windows.
void FixtureHttpServer::accept_loop() {
  const Winsock& ws = winsock();
  while (!stopping_) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(static_cast<SOCKET>(listener_), &readable);
    timeval wait{0, 20 * 1000};
    if (ws.select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
    SOCKET connection = ws.accept(static_cast<SOCKET>(listener_), nullptr, nullptr);
    if (connection == INVALID_SOCKET) continue;
    std::lock_guard<std::mutex> hold(lock_);
    // Threads are only joined in the destructor, so `connections_` grows by one with each
    // connection.
    connections_.emplace_back([this, connection] { serve(connection); });
  }
}

// Each recv gives up after 10 s of silence, which also bounds the drain at the end.
void FixtureHttpServer::serve(std::uintptr_t connection_value) {
  const Winsock& ws = winsock();
  const SOCKET connection = static_cast<SOCKET>(connection_value);
  const DWORD timeout_ms = 10000;
  ws.setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout_ms), sizeof timeout_ms);
  // A client that stops reading does not hold a streaming handler for good.
  ws.setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout_ms), sizeof timeout_ms);
  std::string received;
  char buffer[4096];
  // Reads until the blank line or 1 MB (1 << 20), or stops at once if the first byte is 0x16.
  while (received.find("\r\n\r\n") == std::string::npos && received.size() < 1 << 20) {
    const int got = ws.recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    received.append(buffer, static_cast<size_t>(got));
    if (received[0] == '\x16') break;  // a TLS handshake record: no HTTP head follows
  }
  if (!received.empty() && received[0] == '\x16') ++tls_handshakes_;
  const size_t end = received.find("\r\n\r\n");
  if (end != std::string::npos) {
    // `end + 2` keeps the "\r\n" of the last header line, which `parse_head` relies on.
    SeenRequest request = parse_head(received.substr(0, end + 2));
    const std::vector<std::string> lengths = request.header_values("Content-Length");
    // Only the first Content-Length counts; strtoul gives 0 for text that is not a number, and the
    // value is capped at 1 MB.
    const size_t length = lengths.empty() ? 0 : std::min<size_t>(std::strtoul(lengths[0].c_str(), nullptr, 10), 1 << 20);
    // With end=40 and length=10 the loop needs 54 bytes. A close or a timeout stops it early, and
    // `substr` then takes only what arrived.
    while (received.size() < end + 4 + length) {
      const int got = ws.recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received.append(buffer, static_cast<size_t>(got));
    }
    request.body = received.substr(end + 4, length);
    // The target is copied before `request` is moved into `requests_`.
    const std::string target = request.target;
    {
      std::lock_guard<std::mutex> hold(lock_);
      requests_.push_back(std::move(request));
    }
    // The delay comes after recording, so `request_count` already includes the request while its
    // answer is held back.
    if (delay_ms_ > 0) Sleep(static_cast<DWORD>(delay_ms_.load()));
    SocketConnection answer(connection, stopping_);
    // The handler runs without `lock_` held, so other connections can record their requests at the
    // same time.
    handler_(target, answer);
  }
  // The drain ends when the client closes, on an error or after the 10 s receive timeout.
  ws.shutdown(connection, SD_SEND);
  // Let the client read to the end before the socket goes.
  while (ws.recv(connection, buffer, sizeof buffer, 0) > 0) {
  }
  ws.closesocket(connection);
}
