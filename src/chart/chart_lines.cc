/*
 * Formats the lines of a chart and the parts they are put together from. The heading and
 * statistics lines reset the record they are given, while the tag prefix is added to a record its
 * caller has already reset. The functions that take a string append to it with no limit on length.
 */
#include "chart/chart_lines.h"

#include <charconv>

#include "chart/chart_writer.h"
#include "legacy/link_table.h"
#include "textio/console.h"

namespace trevica {

namespace {
// "0012/1000": the used links of the table and its capacity.
void AppendLinkUse(int link_count, ChartRecord* record) {
  record->AppendNumber(static_cast<std::uint64_t>(link_count), 4);
  record->Append("/");
  record->AppendNumber(LinkTable::kCapacity, 4);
}
}  // namespace

void BuildHeadingLine(std::string_view source_name, int link_count,
                      ChartRecord* record) {
  record->Reset();
  record->Append(source_name);
  record->Append(" ====== Used number of LINK-TBL =");
  AppendLinkUse(link_count, record);
}

void BuildStatisticsLine(int link_count, ChartRecord* record) {
  record->Reset();
  record->Append("======= Used number of LINK-TBL =");
  AppendLinkUse(link_count, record);
}

// A name of 150 bytes or more fills the buffer and gets no space. No NUL is stored, so only the
// returned length marks the end.
std::string_view MakeTagHead(std::string_view source_name, char* buffer) {
  std::size_t n = source_name.copy(buffer, ChartRecord::kSize);
  if (n < ChartRecord::kSize) buffer[n++] = ' ';
  return {buffer, n};
}

void AppendTagPrefix(std::string_view tag_head, std::uint64_t line,
                     ChartRecord* record) {
  record->Append(tag_head);
  AppendTagLineNumber(line, record);
}

void AppendNumber(std::uint64_t value, int min_digits, std::string* out) {
  // The largest 64-bit value has 20 digits, so the conversion always fits.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // Zeros go out ahead of the digits: 42 with min_digits 5 gets three of them, 00042.
  for (int n = static_cast<int>(end - digits); n < min_digits; ++n)
    out->push_back('0');
  out->append(digits, end);
}

void AppendDeepLevel(std::size_t level, std::string* out) {
  // Level 100 adds nothing, level 101 adds " [level 101]".
  if (level <= kDeepestIndentedLevel) return;
  out->append(" [level ");
  AppendNumber(level, 1, out);
  out->push_back(']');
}

void AppendSeeReference(std::uint64_t line, std::string* out) {
  out->append(" [see ");
  AppendNumber(line, 5, out);
  out->push_back(']');
}

}  // namespace trevica
