/*
 * Tests two things: how the message reader splits length-prefixed bodies out of a byte stream, and
 * how the loopback TCP listener and streams pass bytes. Bytes framed with frame_message are fed to
 * a MESSAGE_READER in slices, and after each slice next is drained until it asks for more. A
 * broken stream must end the list with its reason. The socket tests pair a listener with a client
 * from connect_loopback and pass bytes between the two ends.
 */
#include "platform/message_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/socket.h"

namespace {

// Every body the bytes hold, fed in pieces of `piece` bytes; "BROKEN: why" ends the list.
std::vector<std::string> read_all(const std::string& bytes, size_t piece) {
  MESSAGE_READER reader;
  std::vector<std::string> out;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    reader.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    std::string body, why;
    // One slice can hold several whole bodies, so next is called until it reports NEED_MORE. With
    // slices of 1000, all three test messages come out of a single feed.
    for (;;) {
      MESSAGE_READER::RESULT got = reader.next(&body, &why);
      if (got == MESSAGE_READER::NEED_MORE) break;
      if (got == MESSAGE_READER::BROKEN) {
        out.push_back("BROKEN: " + why);
        // Reading stops at the first BROKEN result, so the reason is always the last element and
        // nothing is fed after it.
        return out;
      }
      out.push_back(body);
    }
  }
  return out;
}

TEST(MessageReaderTest, FramesWholeBodiesHoweverTheBytesArrive) {
  std::string two = frame_message("{\"a\":1}") + frame_message("") + frame_message("xyz");
  // Slices of 1 and 2 cut the headers and bodies at every byte boundary, while 1000 hands
  // everything over at once. Each split must yield the same three bodies, the empty one included.
  for (size_t piece : {1, 2, 5, 1000}) {
    EXPECT_EQ(read_all(two, piece), (std::vector<std::string>{"{\"a\":1}", "", "xyz"}))
        << "in pieces of " << piece;
  }
  // Other header lines and any letter case of the length's name are fine.
  EXPECT_EQ(read_all("content-length: 2\r\nContent-Type: x\r\n\r\nab", 3),
            (std::vector<std::string>{"ab"}));
}

TEST(MessageReaderTest, ABrokenStreamSaysWhy) {
  const struct {
    std::string bytes;
    const char* why;
  } cases[] = {
      {"Content-Type: x\r\n\r\nab", "a message without Content-Length"},
      {"Content-Length: -1\r\n\r\n", "Content-Length is not a number"},
      {"Content-Length: 1x\r\n\r\n", "Content-Length is not a number"},
      {"Content-Length:\r\n\r\n", "Content-Length is not a number"},
      {"no colon\r\n\r\n", "a header line without a colon"},
      {"Content-Length: 99999999999999999999999\r\n\r\n",
       "a message longer than the 1048576 bytes allowed"},
      {"Content-Length: 1048577\r\n\r\n", "a message longer than the 1048576 bytes allowed"},
      {std::string(2000, 'x'), "a header longer than 1024 bytes"},
  };
  // Each stream goes in as 7-byte slices. An overflowing length is reported as too long, not as
  // "not a number". The 2000 bytes with no line end at all hit the header limit.
  for (const auto& c : cases) {
    std::vector<std::string> got = read_all(c.bytes, 7);
    ASSERT_FALSE(got.empty()) << c.bytes;
    EXPECT_EQ(got.back(), std::string("BROKEN: ") + c.why) << c.bytes;
  }
  // A body at the limit is still a message.
  std::string largest(MAX_MESSAGE_BODY, 'b');
  // A body of exactly MAX_MESSAGE_BODY bytes still comes through whole, while the case one byte
  // longer is refused above.
  EXPECT_EQ(read_all(frame_message(largest), 65536), (std::vector<std::string>{largest}));
}

TEST(SocketTest, LoopbackListenerAcceptsAndStreamsCarryBytesBothWays) {
  TCP_LISTENER listener;
  std::string why;
  ASSERT_TRUE(listener.listen(0, &why)) << why;
  ASSERT_GT(listener.port(), 0);
  EXPECT_FALSE(listener.accept().is_open());  // nobody yet, and no waiting for one

  TCP_STREAM client = connect_loopback(listener.port(), &why);
  ASSERT_TRUE(client.is_open()) << why;
  // accept does not wait, so the test first waits, up to 10000, for a connection to be pending.
  ASSERT_TRUE(listener.wait_acceptable(10000));
  TCP_STREAM server = listener.accept();
  ASSERT_TRUE(server.is_open());

  ASSERT_TRUE(client.send("hello"));
  std::string got;
  while (got.size() < 5 && server.wait_readable(10000)) ASSERT_TRUE(server.receive(&got));
  EXPECT_EQ(got, "hello");

  client.close();  // the peer left: the next receive says so and closes
  got.clear();
  server.wait_readable(10000);
  EXPECT_FALSE(server.receive(&got));
  EXPECT_FALSE(server.is_open());
  EXPECT_FALSE(server.send("late"));  // no SIGPIPE, just false
}

TEST(SocketTest, APortInUseIsRefusedWithTheReason) {
  TCP_LISTENER first, second;
  std::string why;
  ASSERT_TRUE(first.listen(0, &why)) << why;
  EXPECT_FALSE(second.listen(first.port(), &why));
  EXPECT_FALSE(why.empty());
  // 70000 lies above the largest TCP port, 65535, and is refused with a fixed reason.
  EXPECT_FALSE(second.listen(70000, &why));
  EXPECT_EQ(why, "port out of range");
}

}  // namespace
