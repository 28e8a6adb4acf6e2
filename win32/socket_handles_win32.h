#pragma once
// Owning types for Winsock's handles, which are not pointers.
#include <winsock2.h>

#include <utility>

#include "win32/handles_win32.h"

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

// A Winsock event (WSACreateEvent), closed with WSACloseEvent; a handle, so
// the owning type of the other handles serves it.
using UniqueNetworkEvent = UniqueResource<WSAEVENT, WSACloseEvent>;
