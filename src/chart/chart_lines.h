// Layout of the chart heading line and of the tag prefix that begins every
// root and node line under /T.
#ifndef TREVICA_CHART_CHART_LINES_H_
#define TREVICA_CHART_CHART_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "chart/chart_record.h"
#include "chart/chart_writer.h"
#include "textio/console.h"

namespace trevica {

class HideFilter;
class LinkTable;

// What the chart of one source file is drawn from and where it goes.
struct ChartContext {
  const LinkTable* table = nullptr;
  std::string_view source_name;  // bare name, as the search found it
  std::string_view tag_head;     // MakeTagHead of the source name
  bool tag_jump = false;
  const HideFilter* hide = nullptr;
  Console* console = nullptr;
  bool console_shows_lines = true;  // the console's ShowsLines, per file
  ChartWriter* writer = nullptr;
  // --brief: a section is expanded once per chart; a later node for it
  // refers to the line of its first drawing.
  bool brief = false;
};

// The heading line of the chart file,
// "PROG.CBL ====== Used number of LINK-TBL =0012/1000".
void BuildHeadingLine(std::string_view source_name, int link_count,
                      ChartRecord* record);

// The statistics line of the console,
// "======= Used number of LINK-TBL =0012/1000".
void BuildStatisticsLine(int link_count, ChartRecord* record);

// The part of the tag prefix that is the same on every line of a file: the
// source name and one space, cut where a chart record ends. |buffer| holds
// ChartRecord::kSize bytes; the result points into it.
std::string_view MakeTagHead(std::string_view source_name, char* buffer);

// "PROG.CBL 00012  ": the tag head, then the line number in at least five
// digits, two spaces.
void AppendTagPrefix(std::string_view tag_head, std::uint64_t line,
                     ChartRecord* record);
// The rest of the tag prefix after the tag head: "00012  ".
inline void AppendTagLineNumber(std::uint64_t line, ChartRecord* record) {
  record->AppendNumber(line, 5);
  record->AppendSpaces(2);
}

// |value| as decimal digits, at least |min_digits| of them, for a line of
// any length.
void AppendNumber(std::uint64_t value, int min_digits, std::string* out);

// "(+n)" after a node that stands for n + 1 statements or entries: the
// digit up to 9, "*" beyond; |repeat| is at least 1.
struct RepeatSuffix {
  char text[4];
  std::string_view view() const { return std::string_view(text, 4); }
};
constexpr RepeatSuffix MakeRepeatSuffix(std::uint32_t repeat) {
  return {{'(', '+', repeat <= 9 ? static_cast<char>('0' + repeat) : '*', ')'}};
}

// " [see NNNNN]": a later node's reference to the line on which its unit
// was first drawn and expanded, the number in at least five digits.
void AppendSeeReference(std::uint64_t line, std::string* out);
inline void AppendSeeReference(std::uint64_t line, ChartRecord* record) {
  record->Append(" [see ");
  record->AppendNumber(line, 5);
  record->Append("]");
}

// Deep trees: the indentation of the charts of --modern and of the callers
// views grows to the level kDeepestIndentedLevel and no further, so that a
// chain of n units draws in lines of bounded length (a file linear in n,
// not quadratic). A node line deeper than that is drawn at that level's
// indentation and ends in " [level N]", after its other suffixes.
inline constexpr std::size_t kDeepestIndentedLevel = 100;
// The columns of indentation before the connector of a node at |level|
// (1 for the nodes right below a root).
constexpr std::size_t IndentColumns(std::size_t level) {
  return level == 0
             ? 0
             : (level < kDeepestIndentedLevel ? level : kDeepestIndentedLevel) -
                   1;
}
// " [level N]" for a node line at |level| when it is deeper than
// kDeepestIndentedLevel; nothing otherwise.
void AppendDeepLevel(std::size_t level, std::string* out);

// Shows a root or node line on the console as all 150 bytes, then writes it
// to the chart file. False when the chart file has failed.
inline bool EmitChartLine(const ChartContext& ctx, const ChartRecord& record) {
  if (ctx.console_shows_lines) ctx.console->Line(record.View());
  return ctx.writer->Write(record);
}

}  // namespace trevica

#endif  // TREVICA_CHART_CHART_LINES_H_
