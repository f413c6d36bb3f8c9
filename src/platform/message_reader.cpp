// Content-Length framing.
#include "platform/message_reader.h"

#include <strings.h>

#include <cctype>

namespace {

// The value of a "Content-Length" line: digits only, within the body limit.
bool read_length(const std::string& value, size_t* length) {
  // Spaces may lead and trail the digits, but an empty or all-space value is refused. Nothing but
  // digits may come between, so "12 3" fails in the trailing-space loop.
  size_t i = 0;
  while (i < value.size() && value[i] == ' ') ++i;
  if (i == value.size()) return false;
  size_t n = 0;
  for (; i < value.size(); ++i) {
    if (value[i] == ' ') break;
    if (!std::isdigit(static_cast<unsigned char>(value[i]))) return false;
    n = n * 10 + static_cast<size_t>(value[i] - '0');
    // Stopping once past the limit keeps `n` from overflowing on a long run of digits. The
    // oversized value is still returned as a number, so `read_header` reports it as too long
    // rather than as not a number.
    if (n > MAX_MESSAGE_BODY) {
      *length = n;
      return true;
    }
  }
  for (; i < value.size(); ++i) {
    if (value[i] != ' ') return false;
  }
  *length = n;
  return true;
}

}  // namespace

void MESSAGE_READER::feed(const char* bytes, size_t length) {
  if (!broken.empty()) return;
  // Once everything fed so far has been read, the buffer starts over instead of growing without
  // end.
  if (start > 0 && start == buffer.size()) {
    buffer.clear();
    start = 0;
  }
  buffer.append(bytes, length);
}

// The header block is buffer[start, end): lines ending in "\r\n".
bool MESSAGE_READER::read_header(size_t end, std::string* why) {
  bool have_length = false;
  for (size_t line = start; line < end;) {
    // The last header line ends where the blank line's "\r\n\r\n" begins, so `eol` equals `end`
    // there. `line` then moves past `end` and the loop stops; `eol` is never allowed beyond `end`.
    size_t eol = buffer.find("\r\n", line);
    if (eol == std::string::npos || eol > end) eol = end;
    std::string text = buffer.substr(line, eol - line);
    line = eol + 2;
    size_t colon = text.find(':');
    if (colon == std::string::npos) {
      *why = "a header line without a colon";
      return false;
    }
    // Only a name of exactly fourteen characters matching Content-Length in any case counts. The
    // `colon == 14` test keeps a prefix such as "Content" from matching. Other headers are
    // skipped, and a repeated Content-Length leaves the last value.
    if (strncasecmp(text.c_str(), "Content-Length", colon) != 0 || colon != 14) continue;
    if (!read_length(text.substr(colon + 1), &body_length)) {
      *why = "Content-Length is not a number";
      return false;
    }
    have_length = true;
  }
  if (!have_length) {
    *why = "a message without Content-Length";
    return false;
  }
  // `read_length` hands back values above the limit instead of refusing them, so the size is
  // judged here.
  if (body_length > MAX_MESSAGE_BODY) {
    *why = "a message longer than the " + std::to_string(MAX_MESSAGE_BODY) + " bytes allowed";
    return false;
  }
  return true;
}

MESSAGE_READER::RESULT MESSAGE_READER::next(std::string* body, std::string* why) {
  if (!broken.empty()) {
    *why = broken;
    return BROKEN;
  }
  if (!have_header) {
    // The header ends at the first blank line. Until one arrives, more bytes are awaited, unless
    // more than MAX_MESSAGE_HEADER unread bytes are already held, which can no longer hold a valid
    // header.
    size_t end = buffer.find("\r\n\r\n", start);
    if (end == std::string::npos) {
      if (buffered() <= MAX_MESSAGE_HEADER) return NEED_MORE;
      broken = "a header longer than " + std::to_string(MAX_MESSAGE_HEADER) + " bytes";
    } else if (end - start > MAX_MESSAGE_HEADER) {
      broken = "a header longer than " + std::to_string(MAX_MESSAGE_HEADER) + " bytes";
    } else if (!read_header(end, &broken)) {
      if (broken.empty()) broken = "a bad header";
    }
    // A broken stream drops its buffer. The reason stays in `broken`, so `feed()` ignores later
    // bytes and every later `next()` answers BROKEN.
    if (!broken.empty()) {
      buffer.clear();
      start = 0;
      *why = broken;
      return BROKEN;
    }
    have_header = true;
    // `start` skips the header and its four-byte terminator. `have_header` keeps the header read
    // while the body is still arriving, so it is not parsed again on the next call.
    start = end + 4;
  }
  // With "Content-Length: 5\r\n\r\nhello" buffered, the body is "hello" and `start` moves to where
  // the next header would begin.
  if (buffered() < body_length) return NEED_MORE;
  body->assign(buffer, start, body_length);
  start += body_length;
  have_header = false;
  if (start == buffer.size()) {
    buffer.clear();
    start = 0;
  }
  return MESSAGE;
}

std::string frame_message(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
