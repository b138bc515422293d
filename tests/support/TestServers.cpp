/*
 * Holds a loopback port by keeping a bound socket open for the object's life.
 */
#include "support/TestServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

HeldPort::HeldPort(bool listening) {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) throw std::runtime_error("HeldPort: socket() failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in address is still 0, which asks bind for a free one; getsockname then writes the
  // chosen number back.
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      (listening && ::listen(socket_, 64) != 0)) {
    ::close(socket_);
    // The socket is closed first because the destructor does not run when the constructor throws.
    throw std::runtime_error("HeldPort: cannot bind or listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
}

HeldPort::~HeldPort() { ::close(socket_); }

}  // namespace testing_support
