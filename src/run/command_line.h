// The command line: the targets (file names or patterns) and the options
// /T and /H anywhere among them, the usage request as argument 1, and the
// long options of the Linux edition; with them the environment variable
// COBCPY, the copy paths after those of the command line.
#ifndef TREVICA_RUN_COMMAND_LINE_H_
#define TREVICA_RUN_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

#include "modern/copybook_search.h"
#include "run/directory_walk.h"

namespace trevica {

// The document --graph writes instead of charts.
enum class GraphFormat { kNone, kJson, kDot, kMermaid, kSvg };
// What --graph and --callers draw: units (sections, paragraphs) or the
// programs of the run and the jobs that start them.
enum class GraphLevel { kUnit, kProgram };

struct RunOptions {
  std::vector<std::string> targets;  // file names or patterns, in order
  bool tag_jump = false;             // /T or /t
  std::string hide_option;    // the first "/H..." argument, at most 128 bytes
  bool show_usage = false;    // the usage text is to be shown, nothing else
  bool linux_help = false;    // --help or -h: the Linux options after it
  bool version_only = false;  // --version: the banner only
  bool modern = false;        // --modern
  bool free_format = false;   // --free
  bool brief = false;         // --brief
  GraphFormat graph = GraphFormat::kNone;  // --graph=FORMAT
  bool callers = false;                    // --callers=NAME
  bool unreachable = false;                // --unreachable (and --modern)
  std::string callers_name;
  // --root=NAME (or PROG:NAME), in order, and --depth=N (-1 for none).
  std::vector<std::string> roots;
  int depth = -1;
  std::string output_dir;  // --output-dir=DIR: charts under DIR; empty: beside
  bool no_chart = false;   // --no-chart: the console chart only
  bool lsp = false;        // --lsp: a language server on stdin and stdout
  std::string log_file;    // --log=FILE: the language server's log
  GraphLevel level = GraphLevel::kUnit;  // --level=unit|program
  bool recursive = false;                // -R, --recursive
  std::vector<PathRule> path_rules;      // --include, --exclude, in order
  // Where --modern looks for copybooks: --copy-path, -I, COBCPY and
  // --copy-ext.
  CopySearchOptions copy;
  // Set when the command line cannot be taken: the line that says why;
  // nothing is to be charted.
  std::string error;
};

// Forms the run options from the process arguments and |envp|, the
// process environment ("NAME=value" strings ended by a null pointer; none
// when null).
RunOptions ParseCommandLine(int argc, const char* const* argv,
                            const char* const* envp = nullptr);

// True when |token| holds |literal| followed by nothing but spaces.
bool TokenIs(std::string_view token, std::string_view literal);

}  // namespace trevica

#endif  // TREVICA_RUN_COMMAND_LINE_H_
