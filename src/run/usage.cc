/*
 * Writes the program's fixed console texts: the banner, the usage text and the option help. The
 * first two are tables of FixedLine that Show pads with spaces to a set width, so trailing spaces
 * are part of the output; the help lines go to the console as they stand. Nothing is kept between
 * calls, and lines come out in the order of their table.
 */
#include "run/usage.h"

#include <string>
#include <string_view>

#include "run/version.h"
#include "textio/console.h"
#include "textio/sjis_text.h"

namespace trevica {

namespace {

// One console line: |leading| spaces, the text, then spaces up to |width|.
struct FixedLine {
  // The size in bytes of the whole line, |leading| included. It is a minimum, not a limit.
  std::size_t width;
  std::size_t leading;
  std::string_view text;
};

void Show(Console* console, const FixedLine& line) {
  std::string out(line.leading, ' ');
  out += line.text;
  // The test also keeps the subtraction from wrapping around when the text is already longer than
  // |width|; such a line goes out uncut. "for example" after 7 spaces makes 18 bytes, so 61 spaces
  // follow to reach 79.
  if (out.size() < line.width) out.append(line.width - out.size(), ' ');
  console->Line(out);
}

// One short of the width of 79 it is shown with, so a single space follows the dashes.
constexpr std::string_view kDashes =
    "----------------------------------------"
    "--------------------------------------";  // 78

}  // namespace

void ShowBanner(Console* console) {
  // The table below only views these bytes, so the string has to live until the loop is done. The
  // fixed words take 71 bytes, which leaves room for a version of up to 8 characters in a line of
  // 79; a longer one would make the line outgrow the other two.
  const std::string title = "TREVICA(COBOL Source Analyzer) version " +
                            std::string(kVersion) +
                            "  Linux edition, free software  ";
  const FixedLine banner[] = {
      {79, 0, title},
      {79, 36, "Reports: the project's issue tracker"},
      {79, 36, "Manual: man trevica, or trevica /?"},
  };
  for (const FixedLine& line : banner) Show(console, line);
}

void ShowUsage(Console* console) {
  // The widths differ from line to line and belong to the text: the "/H" line has 25 spaces and 42
  // bytes of text, so its width of 68 adds one space at the end. The usage test holds its own copy
  // of these lines, to be changed along with them.
  static constexpr FixedLine kUsage[] = {
      {68, 0, sjis::kUsageLine1},
      {79, 0, kDashes},
      {69, 25, "Target-file-name : COBOL Program Source File"},
      {68, 25, "/T               : add TAG Jump information"},
      {68, 25, "/H               : hide Section or Program"},
      {79, 25, "xxxxxxxxxx       : Section-name or Program-name(max:5)"},
      {78, 25, ".L               : Low rank is hide from this section"},
      {79, 7, "for example"},
      {79, 13, "1) C:\\PJ1\\SRC>TREVICA PROG0*.SRC /T /H:SUB98.L,SUB99"},
      {79, 13, "2) C:\\PJ1>TREVICA SRC\\PROG0*.SRC /T /H:SUB98.L,SUB99"},
      {45, 0, " >>>> Output File Name : Target-file-name.HRC"},
  };
  for (const FixedLine& line : kUsage) Show(console, line);
}

void ShowLinuxHelp(Console* console) {
  // These lines are not padded. The usage test holds each to at most 79 bytes and searches the
  // text for the options by their exact spelling, so rewording an entry can break it.
  static constexpr std::string_view kHelp[] = {
      "",
      "Linux edition: any number of targets, with /T and /H anywhere among them.",
      "Both trevica '*.cbl' /T (trevica expands the pattern) and trevica *.cbl /T",
      "(the shell does) work, and so does find . -name '*.cbl' -exec trevica {} +",
      "  --modern         read paragraphs, THRU ranges, any case, free format, UTF-8",
      "  --free           with --modern: read every source as free format",
      "  --brief          draw each section once; later nodes refer to its line",
      "  --copy-path=DIR  with --modern: look for copybooks in DIR too (-I DIR, -IDIR",
      "                   as well), then in the directories of COBCPY (a:b:c)",
      "  --copy-ext=LIST  the copybook name endings to try, in order (default:",
      "                   ,.cpy,.CPY,.cbl,.CBL,.cob,.COB,.copy,.COPY; empty: as is)",
      "  --graph=FORMAT   json, dot, mermaid or svg on standard output, no charts",
      "  --callers=NAME   show what performs or calls NAME, up to the roots",
      "  --root=NAME      keep what NAME reaches (PROG:NAME in program PROG; again",
      "                   for more roots), with --modern, --graph or --callers",
      "  --depth=N        keep N levels below the roots (above NAME with --callers)",
      "  --output-dir=DIR write each chart under DIR at its source's path",
      "  --no-chart       write no chart file; the console shows the charts",
      "  --unreachable    with --modern: list FILE:LINE: of the code nothing reaches",
      "  --lsp            a language server on standard input and output, for",
      "                   editors (--log=FILE: its log); see man trevica",
      "  -R, --recursive  walk directory targets to any depth, for the files whose",
      "                   extension is cbl cob cobol ccp pco sqb cbx (any case)",
      "  --include=GLOB   a walk also takes the files GLOB matches; --exclude=GLOB",
      "                   leaves them (or a directory) out; the last match decides",
      "  --level=program  with --graph or --callers: programs and the JCL jobs and",
      "                   procedures that start them (jcl prc proc files read too)",
      "  --               every later argument is a target",
      "  --version        the banner only",
      "See man trevica for the whole story.",
  };
  for (std::string_view line : kHelp) console->Line(line);
}

}  // namespace trevica
