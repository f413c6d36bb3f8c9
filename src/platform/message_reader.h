// Messages framed as the Debug Adapter Protocol frames them: header lines ending in
// "\r\n", an empty line, then exactly Content-Length bytes of body. Bytes come in as they
// arrive; whole bodies come out. Anything else is a broken stream that cannot be resumed:
// the reader says why and the connection is closed.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t MAX_MESSAGE_BODY = 1 << 20;  // no request of a debugging client is near it
constexpr size_t MAX_MESSAGE_HEADER = 1024;

class MESSAGE_READER {
 public:
  enum RESULT { NEED_MORE, MESSAGE, BROKEN };

  void feed(const char* bytes, size_t length);
  // The next whole body into `body`; BROKEN with the reason in `why` for a bad header or
  // an oversized message (and every later call answers BROKEN too).
  RESULT next(std::string* body, std::string* why);
  size_t buffered() const { return buffer.size() - start; }

 private:
  bool read_header(size_t end, std::string* why);

  std::string buffer;
  size_t start = 0;        // where unread bytes begin
  size_t body_length = 0;  // of the message whose header was read
  bool have_header = false;
  std::string broken;  // the reason, once broken
};

// A body framed for sending.
std::string frame_message(const std::string& body);
