// A small TCP layer over POSIX sockets for the debugger: a listener on the loopback
// address only and the one connection it accepts. Everything is non-blocking; the main
// loop polls it between frames, so nothing here ever waits longer than it is told to.
#pragma once

#include <string>

// A stream socket: bytes in and out without blocking. Writes that the system cannot take
// yet are kept and sent by later calls.
class TCP_STREAM {
 public:
  TCP_STREAM() = default;
  explicit TCP_STREAM(int fd) : fd(fd) {}
  ~TCP_STREAM() { close(); }
  TCP_STREAM(const TCP_STREAM&) = delete;
  TCP_STREAM& operator=(const TCP_STREAM&) = delete;
  TCP_STREAM(TCP_STREAM&& other) noexcept { *this = std::move(other); }
  TCP_STREAM& operator=(TCP_STREAM&& other) noexcept;

  bool is_open() const { return fd >= 0; }
  // Appends what has arrived to `in`; false when the peer closed or the socket failed
  // (the stream is closed then).
  bool receive(std::string* in);
  // Queues the bytes and sends as much as the system takes now; false once closed.
  bool send(const std::string& bytes);
  bool flush();                                     // sends queued bytes; false once closed
  size_t pending() const { return queued.size(); }  // bytes not yet taken by the system
  // Waits at most `ms` milliseconds for bytes to read; true when some may be read.
  bool wait_readable(int ms) const;
  void close();

 private:
  int fd = -1;
  std::string queued;
};

// A connection to a port of this machine's loopback address, non-blocking once made (the
// client side, for tests and tools); closed with the reason when it cannot be made.
TCP_STREAM connect_loopback(int port, std::string* why);

// A listening socket on 127.0.0.1: the debugger is never reachable from another machine.
class TCP_LISTENER {
 public:
  TCP_LISTENER() = default;
  ~TCP_LISTENER() { close(); }
  TCP_LISTENER(const TCP_LISTENER&) = delete;
  TCP_LISTENER& operator=(const TCP_LISTENER&) = delete;

  // Port 0 lets the system choose; port() then tells which. False with the reason.
  bool listen(int port, std::string* why);
  int port() const { return bound_port; }
  bool is_open() const { return fd >= 0; }
  // A waiting connection, or a closed stream when there is none.
  TCP_STREAM accept();
  bool wait_acceptable(int ms) const;  // waits at most `ms` for a connection
  void close();

 private:
  int fd = -1;
  int bound_port = 0;
};
