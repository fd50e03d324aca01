/*
 * Checks the message reader on well-formed, broken and cut input, and that framed messages read
 * back. ReadAll feeds a string through a source that hands out a bounded number of bytes at a
 * time. The same bodies must come out wherever the reads happen to split a header or a body.
 */
#include "lsp/message_framing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace trevica {
namespace {

// What a reader of |input|, handed |chunk| bytes at a time, gives: each
// body, "<large>" for one passed over, until the end.
std::vector<std::string> ReadAll(const std::string& input, std::size_t chunk,
                                 std::uint64_t most = 1 << 20) {
  std::size_t at = 0;
  MessageReader reader(
      [&](char* buf, std::size_t size) -> long {
        // Gives 0 once the input is used up, which the reader takes as its end.
        const std::size_t n = std::min({size, chunk, input.size() - at});
        std::memcpy(buf, input.data() + at, n);
        at += n;
        return static_cast<long>(n);
      },
      most);
  std::vector<std::string> out;
  std::string body;
  for (;;) {
    const MessageReader::Outcome o = reader.Next(&body);
    if (o == MessageReader::Outcome::kEnd) break;
    // A body passed over leaves |body| as it was, so the mark stands in its place.
    out.push_back(o == MessageReader::Outcome::kTooLarge ? "<large>" : body);
  }
  return out;
}

// The length of 30 in the table covers 2 + 2 + 17 + 4 + 2 + 3 bytes: the first body, the whole
// second message and three x. The x left over has no colon, so it is dropped as a bad header and
// reading resumes at the last Content-Length.
TEST(MessageReaderTest, ReadsBodiesAndResynchronisesAfterBadHeaders) {
  // Longer than the reader's block of 65536 bytes, so with the largest chunk the rest is read
  // straight into the body.
  const std::string big(200000, 'b');
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> bodies;
  } cases[] = {
      {"two messages",
       "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]",
       {"{}", "[1]"}},
      {"other headers, any case, LF alone",
       "Content-Type: application/vscode-jsonrpc\r\ncontent-length:  4 \n\nnull",
       {"null"}},
      {"a block without a length is dropped up to the next Content-Length",
       "Content-Type: x\r\n\r\nbody\r\nmore: text\r\nContent-Length: 2\r\n\r\nok",
       {"ok"}},
      {"a length that is not decimal",
       "Content-Length: 0x10\r\n\r\n0123456789abcdef\nContent-Length: 1\r\n\r\n7",
       {"7"}},
      {"a line that is no header",
       "garbage\r\nContent-Length: 1\r\n\r\n1",
       {"1"}},
      {"a length that is too long takes the next message with it",
       "Content-Length: 30\r\n\r\n{}\r\nContent-Length: 2\r\n\r\n[]xxxx\n"
       "Content-Length: 1\r\n\r\n5",
       {"{}\r\nContent-Length: 2\r\n\r\n[]xxx", "5"}},
      {"a body cut short by the end", "Content-Length: 10\r\n\r\nabc", {}},
      {"a header cut short by the end", "Content-Length: 10\r\n", {}},
      {"a large body", "Content-Length: 200000\r\n\r\n" + big, {big}},
      {"a body over the bound is passed over",
       "Content-Length: 2000000\r\n\r\n" + std::string(2000000, 'x') +
           "Content-Length: 1\r\n\r\n1",
       {"<large>", "1"}},
      {"an endless header line is cut, not kept",
       std::string(100000, 'h') + "\r\nContent-Length: 1\r\n\r\n1",
       {"1"}},
      {"a length beyond any file",
       "Content-Length: 99999999999999999999999\r\n\r\nx",
       {}},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
      if (chunk == 1 && c.input.size() > 10000) continue;
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      EXPECT_EQ(ReadAll(c.input, chunk), c.bodies);
    }
  }
}

// The empty body must come back as a message of its own, not as the end of the input.
TEST(MessageReaderTest, FramedMessagesReadBack) {
  const std::string body = "{\"jsonrpc\":\"2.0\"}";
  EXPECT_EQ(ReadAll(FrameMessage(body) + FrameMessage(""), 3),
            (std::vector<std::string>{body, ""}));
}

}  // namespace
}  // namespace trevica
