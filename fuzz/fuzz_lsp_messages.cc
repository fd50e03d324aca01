// Fuzz target of the language server's reading of its input: the bytes
// are the input stream, handed over in pieces whose sizes the first byte
// chooses; every body the framing gives is read as JSON, and a value read
// is written and read again, which must give the same value.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lsp/json.h"
#include "lsp/message_framing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = 1 + data[0] % 64;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t left = size - 1;
  std::size_t at = 0;
  // A small bound, so that the passing over of a body too long is reached.
  trevica::MessageReader reader(
      [&](char* buf, std::size_t want) -> long {
        std::size_t n = want < chunk ? want : chunk;
        if (n > left - at) n = left - at;
        std::memcpy(buf, bytes + at, n);
        at += n;
        return static_cast<long>(n);
      },
      4096);
  std::string body;
  trevica::JsonLimits limits;
  limits.most_depth = 64;
  limits.most_values = 4096;
  for (;;) {
    const auto outcome = reader.Next(&body);
    if (outcome == trevica::MessageReader::Outcome::kEnd) break;
    if (outcome != trevica::MessageReader::Outcome::kMessage) continue;
    trevica::Json value;
    std::string error;
    if (!trevica::ParseJson(body, &value, &error, limits)) continue;
    const std::string written = value.Write();
    trevica::Json again;
    if (!trevica::ParseJson(written, &again, &error, limits) ||
        again.Write() != written)
      std::abort();
  }
  return 0;
}
