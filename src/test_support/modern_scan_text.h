// Test helpers for the --modern reader: scan a text, and show the model of
// a program as text so that a test compares it whole.
#ifndef TREVICA_TEST_SUPPORT_MODERN_SCAN_TEXT_H_
#define TREVICA_TEST_SUPPORT_MODERN_SCAN_TEXT_H_

#include <string>

#include "core/program_model.h"
#include "modern/modern_scan.h"
#include "test_support/memory_file_system.h"

namespace trevica {

// One line per unit ("NAME kind line", a paragraph of a section indented,
// " exit-only" after one whose body is EXIT alone),
// then one per link ("FROM verb TO[ THRU T] -> RESOLVED @line xcount",
// RESOLVED the unit as NAME@LINE or "-"), then "roots: A B ...".
inline std::string DescribeProgram(const Program& p) {
  std::string out = "program " + p.name + "\n";
  auto name = [&](int u) {
    return u < 0 ? std::string("-") : p.units[static_cast<std::size_t>(u)].name;
  };
  auto at = [&](int u) {
    return u < 0
               ? std::string("-")
               : name(u) + "@" +
                     std::to_string(p.units[static_cast<std::size_t>(u)].line);
  };
  for (const Unit& u : p.units) {
    out += (u.section >= 0 ? "  " : "") + u.name + " " +
           std::string(UnitKindName(u.kind)) + " " + std::to_string(u.line) +
           (u.exit_only ? " exit-only" : "") + "\n";
  }
  for (const Link& l : p.links) {
    out += "  " + name(l.from) + " " + std::string(LinkVerbName(l.verb)) + " " +
           std::string(l.to);
    if (!l.thru.empty()) out += " THRU " + std::string(l.thru);
    out += " -> " + at(l.to_unit);
    if (!l.thru.empty()) out += ".." + at(l.thru_unit);
    out +=
        " @" + std::to_string(l.line) + " x" + std::to_string(l.count) + "\n";
  }
  out += "roots:";
  for (int r : p.roots) out += " " + name(r);
  out += "\n";
  return out;
}

// One line per call of a program ("call TO @SITE... = LITERAL via, ..." or
// "= unresolved" through a data name; SITE a line, or file:line), of every
// call or only of those through a data name.
inline std::string DescribeCalls(const Program& p, bool every = true) {
  std::string out;
  for (const ProgramCall& c : p.calls) {
    if (!every && !c.through_name) continue;
    out +=
        "  call " + std::string(p.links[static_cast<std::size_t>(c.link)].to);
    for (const CallSite& site : p.sites_of(c))
      out += " @" + (site.file != 0 ? std::to_string(site.file) + ":" : "") +
             std::to_string(site.line);
    if (c.through_name) {
      out += " =";
      if (c.values.empty()) out += " unresolved";
      for (std::size_t i = 0; i < c.values.size(); ++i)
        out += (i == 0 ? " " : ", ") + std::string(c.values[i].literal) + " " +
               std::string(ValueViaName(c.values[i].via));
    }
    out += "\n";
  }
  return out;
}

// The status and encoding, then each program with its calls through data
// names.
inline std::string DescribeFile(const FileModel& f) {
  std::string out =
      std::string(FileStatusName(f.status)) +
      (f.encoding == TextEncoding::kUtf8 ? " utf-8\n" : " cp932\n");
  for (const Program& p : f.programs)
    out += DescribeProgram(p) + DescribeCalls(p, false);
  return out;
}

// DescribeFile with every call of a program and its sites.
inline std::string DescribeFileAndCalls(const FileModel& f) {
  std::string out = DescribeFile(f);
  for (const Program& p : f.programs) out += DescribeCalls(p);
  return out;
}

// DescribeFileAndCalls, then what the reading found of where control
// goes: per program "flow exact|approximate" and a line per unit ("NAME
// flow BITS", then "falls" and "reached" when they hold).
inline std::string DescribeWithFlow(const FileModel& f) {
  std::string out = DescribeFileAndCalls(f);
  for (const Program& p : f.programs) {
    out += "flow of " + p.name + (p.flow_exact ? " exact" : " approximate") +
           (p.exit_program_returns ? " exit-returns" : "") + "\n";
    for (const Unit& u : p.units)
      out += "  " + u.name + " flow " + std::to_string(u.flow) +
             (u.falls_through ? " falls" : "") +
             (u.reachable ? " reached" : "") + "\n";
    for (const SqlHandler& h : p.sql_handlers)
      out += "  sql " + std::to_string(h.to_unit) + " " +
             std::to_string(h.first) + ".." + std::to_string(h.last) + "\n";
  }
  return out;
}

// Scans |source| as the file |name| read in pieces of |chunk| bytes.
inline FileModel ScanText(const std::string& source,
                          const ModernOptions& options = {},
                          const std::string& name = "PROG.CBL",
                          std::size_t chunk = static_cast<std::size_t>(-1)) {
  MemoryFileSystem fs;
  fs.AddFile(name, source);
  fs.set_read_chunk(chunk);
  int err = 0;
  int h = fs.OpenRead(name, &err);
  FileModel file;
  ModernScanner scanner;
  scanner.Scan(&fs, h, name, options, &file);
  fs.Close(h, &err);
  return file;
}

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_MODERN_SCAN_TEXT_H_
