// The base protocol's framing: a header block of "Name: value" lines,
// each ended by CR LF, an empty line, then the number of bytes of the
// body that Content-Length gives. The reader is robust against what a
// broken or hostile client may send: a header block without a decimal
// Content-Length is dropped and the reader looks for the next line that
// begins "Content-Length:", a header line longer than a bound is cut, and
// a body longer than kMostBodyBytes is passed over without being kept.
#ifndef TREVICA_LSP_MESSAGE_FRAMING_H_
#define TREVICA_LSP_MESSAGE_FRAMING_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace trevica {

class MessageReader {
 public:
  // The largest body read and handled.
  static constexpr std::uint64_t kMostBodyBytes = std::uint64_t{256} << 20;
  // The longest header line kept; the rest of a longer one is passed over.
  static constexpr std::size_t kMostHeaderLine = 4096;

  // Reads up to |size| bytes into |buf|: the count, 0 at the end of the
  // input, below 0 on an error (which ends the input too).
  using Source = std::function<long(char* buf, std::size_t size)>;

  explicit MessageReader(Source source,
                         std::uint64_t most_body_bytes = kMostBodyBytes);

  enum class Outcome {
    kMessage,   // |*body| holds a whole body
    kTooLarge,  // a body over the bound was passed over
    kEnd,       // the input ended (a message cut short is dropped)
  };
  Outcome Next(std::string* body);

  // Header blocks dropped so far for want of a decimal Content-Length.
  std::uint64_t dropped_headers() const { return dropped_headers_; }

 private:
  // The next line without its line end (LF, CR LF); false at the end.
  bool ReadLine(std::string* line);
  bool Fill();
  // Takes |size| bytes into |out| (or passes over them when null); false
  // when the input ended first.
  bool Take(std::uint64_t size, std::string* out);

  Source source_;
  std::uint64_t most_body_bytes_;
  std::string buffer_;
  std::size_t at_ = 0;
  bool ended_ = false;
  // A header block was dropped: lines are passed over until one that
  // begins "Content-Length:".
  bool resync_ = false;
  std::uint64_t dropped_headers_ = 0;
};

// A message as it is written: its header and |body|.
std::string FrameMessage(std::string_view body);

}  // namespace trevica

#endif  // TREVICA_LSP_MESSAGE_FRAMING_H_
