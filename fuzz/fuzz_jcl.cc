// Feeds arbitrary bytes to the JCL reader and through a whole run of the
// program graph (--level=program) with them as a member of JCL.
//
// Input layout: byte 0 holds flags (bit 0: the member is a procedure
// member, .prc; bit 1: the reader is fed in pieces of
// 1 + ((flags >> 4) & 7) bytes, and the run's file system hands out reads
// of that size; bit 2: a second member, after the first 0xFE 0xFE pair,
// and a COBOL program SRC/P.cbl calling PAYCALC; bit 3: --modern; bit 7:
// the graph as DOT instead of JSON, with --callers=PAYCALC); the rest is
// the member SRC/A.jcl (or A.prc).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "jcl/jcl_reader.h"
#include "null_console.h"
#include "run/driver.h"
#include "test_support/memory_file_system.h"

namespace {

constexpr unsigned kProcedure = 0x01;
constexpr unsigned kPieces = 0x02;
constexpr unsigned kTwoMembers = 0x04;
constexpr unsigned kModern = 0x08;
constexpr unsigned kDot = 0x80;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const unsigned flags = static_cast<unsigned char>(in[0]);
  in.remove_prefix(1);
  const std::size_t piece = 1 + ((flags >> 4) & 7);

  // The reader on its own, fed whole or in pieces.
  trevica::JclReader reader("A.jcl", "A", (flags & kProcedure) != 0);
  if (flags & kPieces) {
    for (std::size_t at = 0; at < in.size(); at += piece)
      reader.Feed(in.substr(at, piece));
  } else {
    reader.Feed(in);
  }
  reader.Finish();
  trevica::LooksLikeJcl(in);

  // A whole run over the member.
  trevica::MemoryFileSystem fs;
  fs.AddDirectory("SRC");
  const std::string name = (flags & kProcedure) ? "SRC/A.prc" : "SRC/A.jcl";
  if (flags & kTwoMembers) {
    const std::size_t cut = in.find("\xFE\xFE");
    fs.AddFile(name, std::string(in.substr(0, cut)));
    fs.AddFile("SRC/B.jcl", cut == std::string_view::npos
                                ? std::string()
                                : std::string(in.substr(cut + 2)));
    fs.AddFile("SRC/P.cbl",
               "       IDENTIFICATION DIVISION.\n"
               "       PROGRAM-ID. P.\n"
               "       PROCEDURE DIVISION.\n"
               "       M SECTION.\n"
               "           CALL 'PAYCALC'.\n");
  } else {
    fs.AddFile(name, std::string(in));
  }
  if (flags & kPieces) fs.set_read_chunk(piece);
  const char* argv[] = {"trevica",
                        "-R",
                        "--level=program",
                        (flags & kDot) ? "--graph=dot" : "--graph=json",
                        (flags & kDot) ? "--callers=PAYCALC" : "--brief",
                        (flags & kModern) ? "--modern" : "--",
                        "SRC",
                        nullptr};
  trevica::NullConsole console;
  trevica::RunTrevica(7, argv, &fs, &console);
  return 0;
}
