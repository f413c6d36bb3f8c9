// POSIX sockets, non-blocking, loopback only.
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool make_non_blocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// A closed descriptor never waits. The answer is true only when poll reports the descriptor ready
// within `ms`; a timeout or an error gives false.
bool wait_for(int fd, int ms) {
  if (fd < 0) return false;
  struct pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

}  // namespace

// Any descriptor this stream held is closed first, which also clears its queue. The swap then
// hands over the other stream's unsent bytes and leaves it closed with an empty queue.
TCP_STREAM& TCP_STREAM::operator=(TCP_STREAM&& other) noexcept {
  if (this != &other) {
    close();
    fd = other.fd;
    queued.swap(other.queued);
    other.fd = -1;
  }
  return *this;
}

bool TCP_STREAM::receive(std::string* in) {
  if (fd < 0) return false;
  char buffer[4096];
  // Reads repeat until the socket has nothing more for now, so one call takes everything that has
  // arrived.
  for (;;) {
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      in->append(buffer, static_cast<size_t>(got));
      continue;
    }
    // EAGAIN means the arrived data is used up, the normal way out, and the stream stays open.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (got < 0 && errno == EINTR) continue;
    close();  // 0: the peer closed; anything else: the connection failed
    return false;
  }
}

bool TCP_STREAM::send(const std::string& bytes) {
  if (fd < 0) return false;
  queued += bytes;
  return flush();
}

bool TCP_STREAM::flush() {
  if (fd < 0) return false;
  // Partial sends are counted, and only the sent prefix is erased at the end. What the system
  // would not take stays queued, in order, for the next `flush()`.
  size_t sent = 0;
  while (sent < queued.size()) {
    // MSG_NOSIGNAL: a vanished client must not end the game with SIGPIPE.
    ssize_t n = ::send(fd, queued.data() + sent, queued.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The system's buffer is full: the rest stays queued and the call still answers true.
      break;
    } else {
      close();
      return false;
    }
  }
  queued.erase(0, sent);
  return true;
}

bool TCP_STREAM::wait_readable(int ms) const {
  return wait_for(fd, ms);
}

void TCP_STREAM::close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  queued.clear();
}

// Any earlier socket is closed first, so a failure below leaves the listener closed with `port()`
// 0.
bool TCP_LISTENER::listen(int port, std::string* why) {
  close();
  if (port < 0 || port > 65535) {
    *why = "port out of range";
    return false;
  }
  fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  int yes = 1;
  // The option's result is not checked; binding can still fail below.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);  // a restarted game rebinds
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t length = sizeof address;
  // A backlog of 1 lets one client wait at a time. `getsockname` reads back the port actually
  // bound, which is how port 0 learns the one the system chose.
  if (bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 1) != 0 || !make_non_blocking(fd) ||
      getsockname(fd, reinterpret_cast<struct sockaddr*>(&address), &length) != 0) {
    *why = std::strerror(errno);
    close();
    return false;
  }
  bound_port = ntohs(address.sin_port);
  return true;
}

TCP_STREAM TCP_LISTENER::accept() {
  if (fd < 0) return TCP_STREAM();
  // The accepted descriptor is already non-blocking and closed across exec. No waiting connection,
  // or any error, gives a closed stream.
  int client = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (client < 0) return TCP_STREAM();
  int yes = 1;
  setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);  // small replies, at once
  return TCP_STREAM(client);
}

bool TCP_LISTENER::wait_acceptable(int ms) const {
  return wait_for(fd, ms);
}

void TCP_LISTENER::close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  bound_port = 0;
}

TCP_STREAM connect_loopback(int port, std::string* why) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *why = std::strerror(errno);
    return TCP_STREAM();
  }
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  // `connect` runs while the socket still blocks, so a refused port fails right here. Only a made
  // connection becomes non-blocking, and a failure closes the descriptor.
  if (connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 ||
      !make_non_blocking(fd)) {
    *why = std::strerror(errno);
    ::close(fd);
    return TCP_STREAM();
  }
  return TCP_STREAM(fd);
}
