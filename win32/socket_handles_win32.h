#pragma once
// Owning types for Winsock's handles, which are not pointers.
#include <winsock2.h>

#include <utility>

// Winsock started for the rest of the run (once, from any thread); false when it cannot be.
bool winsock_started();

class UniqueSocket {
public:
  UniqueSocket() = default;
  explicit UniqueSocket(SOCKET socket) : socket_(socket) {}
  UniqueSocket(UniqueSocket&& other) noexcept : socket_(std::exchange(other.socket_, INVALID_SOCKET)) {}
  UniqueSocket& operator=(UniqueSocket&& other) noexcept {
    if (this != &other) {
      reset();
      socket_ = std::exchange(other.socket_, INVALID_SOCKET);
    }
    return *this;
  }
  ~UniqueSocket() { reset(); }
  SOCKET get() const { return socket_; }
  explicit operator bool() const { return socket_ != INVALID_SOCKET; }
  void reset() {
    if (socket_ != INVALID_SOCKET) closesocket(std::exchange(socket_, INVALID_SOCKET));
  }

private:
  SOCKET socket_ = INVALID_SOCKET;
};

// A Winsock event (WSACreateEvent), closed with WSACloseEvent.
class UniqueNetworkEvent {
public:
  UniqueNetworkEvent() = default;
  explicit UniqueNetworkEvent(WSAEVENT event) : event_(event) {}
  UniqueNetworkEvent(UniqueNetworkEvent&& other) noexcept : event_(std::exchange(other.event_, WSA_INVALID_EVENT)) {}
  UniqueNetworkEvent& operator=(UniqueNetworkEvent&& other) noexcept {
    if (this != &other) {
      reset();
      event_ = std::exchange(other.event_, WSA_INVALID_EVENT);
    }
    return *this;
  }
  ~UniqueNetworkEvent() { reset(); }
  WSAEVENT get() const { return event_; }
  explicit operator bool() const { return event_ != WSA_INVALID_EVENT; }
  void reset() {
    if (event_ != WSA_INVALID_EVENT) WSACloseEvent(std::exchange(event_, WSA_INVALID_EVENT));
  }

private:
  WSAEVENT event_ = WSA_INVALID_EVENT;
};
