/*
 * Draws the chart of one program in memory and cuts out the lines that belong to one unit.
 * ChartSubtree has WriteModernChart print into a KeptLines console, brings the kept lines to
 * UTF-8, looks for the unit's node by name, and then takes lines for as long as they are indented
 * deeper than that node. Indent and DropChars both count characters, not bytes, so they agree on
 * where a column lies.
 */
#include "lsp/chart_subtree.h"

#include <string_view>

#include "chart/chart_writer.h"
#include "chart/modern_chart.h"
#include "lsp/name_sites.h"
#include "lsp/text_lines.h"
#include "modern/modern_scan.h"
#include "textio/console.h"
#include "textio/cp932_to_utf8.h"

namespace trevica {
namespace {

// Keeps the chart's lines as the console would show them.
class KeptLines final : public Console {
 public:
  void Line(std::string_view text) override { lines.emplace_back(text); }
  void Hint(std::string_view) override {}
  void MoveLinesToErrorStream() override {}
  bool Document(std::string_view) override { return true; }
  std::vector<std::string> lines;
};

std::string Utf8(std::string_view text) {
  // The choice is made for one line at a time: text that passes the check is returned unchanged,
  // other text is converted from CP932.
  Utf8Check check;
  check.Feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  if (check.Complete()) return std::string(text);
  std::string out;
  Cp932ToUtf8().Convert(text, &out);
  return out;
}

// The characters of |line| before its name: connectors and spaces.
std::size_t Indent(std::string_view line, std::size_t* bytes) {
  std::size_t chars = 0, i = 0;
  // A connector is three bytes but one column: "├─ A" gives 3 characters and 7 bytes.
  while (i < line.size()) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == ' ') {
      ++i;
    } else if (c == 0xE2 && i + 2 < line.size() &&
               static_cast<unsigned char>(line[i + 1]) == 0x94) {
      i += 3;  // a box-drawing character, U+2500 to U+257F
    } else {
      break;
    }
    ++chars;
  }
  *bytes = i;
  return chars;
}

// |line| without its first |chars| characters.
std::string_view DropChars(std::string_view line, std::size_t chars) {
  std::size_t i = 0;
  for (; chars > 0 && i < line.size(); --chars) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    i += c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
  }
  // A character cut off at the end of the line can carry i past it, and substr would throw there.
  return line.substr(std::min(i, line.size()));
}

}  // namespace

std::vector<std::string> ChartSubtree(const FileModel& file, int program,
                                      int unit, std::size_t most) {
  FileModel one;
  one.source = file.source;
  one.encoding = file.encoding;
  one.copybook_files = file.copybook_files;
  one.programs.push_back(file.programs[static_cast<std::size_t>(program)]);
  KeptLines kept;
  ChartWriter writer;
  writer.Discard();
  WriteModernChart(one, "", ModernChartOptions(), &kept, &writer);
  const std::string name =
      NameText(file, file.programs[static_cast<std::size_t>(program)]
                         .units[static_cast<std::size_t>(unit)]
                         .name);
  std::vector<std::string> out;
  std::size_t node_indent = 0;
  // The first line is the program's heading.
  for (std::size_t i = 1; i < kept.lines.size() && out.size() < most; ++i) {
    const std::string line = Utf8(kept.lines[i]);
    std::size_t bytes = 0;
    const std::size_t indent = Indent(line, &bytes);
    if (out.empty()) {
      const std::string_view rest = std::string_view(line).substr(bytes);
      // The whole name must match, not the start of a longer word; a line with "[see" is passed
      // over and the search goes on.
      if (rest.substr(0, name.size()) != name ||
          (rest.size() > name.size() &&
           IsWordByte(static_cast<unsigned char>(rest[name.size()]))) ||
          rest.find("[see") != std::string_view::npos)
        continue;
      node_indent = indent;
      out.emplace_back(rest);
      continue;
    }
    // An equal indent is a sibling and a smaller one lies outside the parent, so either ends the
    // subtree.
    if (indent <= node_indent) break;
    out.emplace_back(DropChars(line, node_indent));
  }
  return out;
}

}  // namespace trevica
