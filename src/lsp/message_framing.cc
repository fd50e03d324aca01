/*
 * Splits a byte stream into message bodies and puts the header in front of bodies to be sent. Next
 * drives the reading: ReadLine gives it header lines, Take the counted body, and both draw on
 * buffer_, which Fill tops up from the source. at_ marks the first byte not yet consumed, so what
 * was read beyond one message stays for the next call. After the source reports its end or an
 * error, Fill asks it no more.
 */
#include "lsp/message_framing.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace trevica {
namespace {

constexpr std::size_t kBlock = 1 << 16;
constexpr std::string_view kContentLength = "content-length:";

// Folds the letters of |text| alone, so |prefix| must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The decimal value of |text| (spaces around allowed); false when it is
// not a decimal number. Values past 2^62 stand as 2^62.
bool DecimalValue(std::string_view text, std::uint64_t* value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  if (text.empty()) return false;
  std::uint64_t v = 0;
  constexpr std::uint64_t kCap = std::uint64_t{1} << 62;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = std::min(kCap, v * 10 + static_cast<std::uint64_t>(c - '0'));
  }
  *value = v;
  return true;
}

}  // namespace

MessageReader::MessageReader(Source source, std::uint64_t most_body_bytes)
    : source_(std::move(source)), most_body_bytes_(most_body_bytes) {}

// Consumed bytes are cut off when nothing else is left or more than a block of them has piled up,
// so a short line does not cost a move of the buffer. Pointers into buffer_ are stale after a
// call.
bool MessageReader::Fill() {
  if (ended_) return false;
  if (at_ == buffer_.size()) {
    buffer_.clear();
    at_ = 0;
  } else if (at_ > kBlock) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kBlock);
  const long got = source_(buffer_.data() + old, kBlock);
  if (got <= 0) {
    buffer_.resize(old);
    ended_ = true;
    return false;
  }
  buffer_.resize(old + static_cast<std::size_t>(got));
  return true;
}

bool MessageReader::ReadLine(std::string* line) {
  line->clear();
  for (;;) {
    const char* start = buffer_.data() + at_;
    const std::size_t left = buffer_.size() - at_;
    const void* nl = std::memchr(start, '\n', left);
    const std::size_t take =
        nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start)
           : left;
    if (line->size() < kMostHeaderLine)
      line->append(start, std::min(take, kMostHeaderLine - line->size()));
    at_ += take;
    if (nl) {
      ++at_;
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    // What the buffer held is already in |line|; the loop goes on with fresh bytes. A last line
    // that lacks its LF is not delivered.
    if (!Fill()) return false;
  }
}

bool MessageReader::Take(std::uint64_t size, std::string* out) {
  if (out) {
    out->clear();
    out->reserve(static_cast<std::size_t>(size));
  }
  while (size > 0) {
    if (at_ == buffer_.size() && !Fill()) return false;
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::uint64_t>(size, buffer_.size() - at_));
    if (out) out->append(buffer_.data() + at_, n);
    at_ += n;
    size -= n;
    // A large body is read straight into its place.
    if (out && size >= kBlock && at_ == buffer_.size()) {
      // With 200000 bytes announced and a first block of 65536 that holds the 26 header bytes,
      // 65510 come from the buffer and 134490 are read here. No more than the rest is asked for,
      // so the next header stays in the source.
      const std::size_t old = out->size();
      out->resize(old + static_cast<std::size_t>(size));
      std::size_t got_all = 0;
      while (got_all < size) {
        const long got = source_(out->data() + old + got_all,
                                 static_cast<std::size_t>(size) - got_all);
        if (got <= 0) {
          ended_ = true;
          return false;
        }
        got_all += static_cast<std::size_t>(got);
      }
      return true;
    }
  }
  return true;
}

MessageReader::Outcome MessageReader::Next(std::string* body) {
  std::string line;
  for (;;) {
    if (!ReadLine(&line)) return Outcome::kEnd;
    if (resync_) {
      if (!StartsWithNoCase(line, kContentLength)) continue;
      resync_ = false;
    } else if (line.empty()) {
      continue;  // blank lines between messages
    }
    // A header block: |line| and the lines up to an empty one.
    bool has_length = false;
    bool bad = false;
    std::uint64_t length = 0;
    for (;;) {
      // When the length is given twice, the later line counts.
      if (StartsWithNoCase(line, kContentLength)) {
        std::uint64_t value;
        if (DecimalValue(std::string_view(line).substr(kContentLength.size()),
                         &value)) {
          has_length = true;
          length = value;
        } else {
          bad = true;
        }
      } else if (line.find(':') == std::string::npos) {
        bad = true;
      }
      if (bad) break;
      if (!ReadLine(&line)) return Outcome::kEnd;
      if (line.empty()) break;
    }
    if (bad || !has_length) {
      ++dropped_headers_;
      // A bad line leaves its block half read; the other lines of the block are passed over too.
      resync_ = true;
      continue;
    }
    if (length > most_body_bytes_) {
      // The body has to be consumed even if unwanted, or its bytes would be taken for header
      // lines.
      if (!Take(length, nullptr)) return Outcome::kEnd;
      return Outcome::kTooLarge;
    }
    if (!Take(length, body)) return Outcome::kEnd;
    return Outcome::kMessage;
  }
}

std::string FrameMessage(std::string_view body) {
  std::string out =
      "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out.append(body);
  return out;
}

}  // namespace trevica
