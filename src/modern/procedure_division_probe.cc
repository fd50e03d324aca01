/*
 * Each line is gathered across block edges and judged by itself once its newline or the end of the
 * data arrives. Nothing passes from one line to the next, so both words of the header must stand
 * on the same line, and a format directive changes nothing.
 */
#include "modern/procedure_division_probe.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trevica {
namespace {

constexpr std::size_t kLineHeld = 4096;

char Upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool EndsWord(char c) { return Blank(c) || c == '.' || c == ',' || c == ';'; }

// Whether the word |word| (upper case) starts at |at| of |line|, ending
// at a separator or the line's end.
bool WordAt(std::string_view line, std::size_t at, std::string_view word) {
  if (at + word.size() > line.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Upper(line[at + i]) != word[i]) return false;
  return at + word.size() == line.size() || EndsWord(line[at + word.size()]);
}

bool HoldsHeader(std::string_view line) {
  if (line.size() >= 7 && (line[6] == '*' || line[6] == '/')) return false;
  std::size_t first = 0;
  while (first < line.size() && Blank(line[first])) ++first;
  if (line.substr(first, 2) == "*>") return false;
  for (std::size_t at = first; at < line.size(); ++at) {
    // A match must begin the line or follow a separator, so the tail of a longer name such as
    // X-PROCEDURE does not count.
    if (at > 0 && !EndsWord(line[at - 1])) continue;
    if (!WordAt(line, at, "PROCEDURE")) continue;
    std::size_t next = at + 9;
    // WordAt also accepts a period or comma after the word, but here only a blank may follow:
    // `PROCEDURE.` is passed over.
    if (next >= line.size() || !Blank(line[next])) continue;
    while (next < line.size() && Blank(line[next])) ++next;
    if (WordAt(line, next, "DIVISION")) return true;
  }
  return false;
}

}  // namespace

bool HasProcedureDivisionHeader(FileSystem* fs, int handle) {
  std::vector<char> block(64 * 1024);
  std::string line;
  line.reserve(kLineHeld);
  for (;;) {
    int err = 0;
    const long n = fs->Read(handle, block.data(), block.size(), &err);
    // The last line may lack a newline, so what is held is still tested here; with nothing held
    // the answer is false.
    if (n <= 0) return HoldsHeader(line);
    for (long i = 0; i < n; ++i) {
      const char c = block[static_cast<std::size_t>(i)];
      if (c == '\n') {
        if (HoldsHeader(line)) return true;
        line.clear();
      } else if (line.size() < kLineHeld) {
        line.push_back(c);
      }
    }
  }
}

}  // namespace trevica
