#include "graph/svg_renderer.h"

#include <unistd.h>

#include <cstring>

#include "graph/filter_process.h"

namespace trevica {

SvgResult RenderSvg(std::string_view dot, const std::string& dot_program,
                    std::size_t nodes) {
  // The layout is Graphviz's own: there is no layout library to link that
  // the program could carry, and the dot a user has installed draws the
  // same picture as from the DOT output. It runs as a filter with a fixed
  // argument list (no shell), the DOT on its standard input and the SVG
  // read from its standard output (no temporary files).
  SvgResult result;
  FilterOptions options;
  options.stop_on_signal = true;
  bool shown = false;
  if (isatty(STDERR_FILENO)) {
    options.each_second = [&](int seconds) {
      if (seconds < 3) return;  // past 2 s
      const std::string line = "\rtrevica: laying out " +
                               std::to_string(nodes) + " nodes ... " +
                               std::to_string(seconds) + "s\033[K";
      shown = write(STDERR_FILENO, line.data(), line.size()) > 0 || shown;
    };
  }
  FilterResult run = RunFilter({dot_program, "-Tsvg"}, dot, options);
  if (shown) {
    constexpr std::string_view kErase = "\r\033[K";
    if (write(STDERR_FILENO, kErase.data(), kErase.size()) < 0) {
      // Nothing more to do for a terminal that is gone.
    }
  }
  if (run.stopped_by != 0) {
    result.status = SvgResult::Status::kFailed;
    result.interrupted = true;
    return result;
  }
  switch (run.start) {
    case FilterResult::Start::kNotFound:
      result.status = SvgResult::Status::kNoDot;
      result.message =
          "trevica: --graph=svg needs Graphviz's dot (Debian package graphviz)";
      return result;
    case FilterResult::Start::kFailed:
      result.status = SvgResult::Status::kFailed;
      result.message = std::string("trevica: cannot run dot: ") +
                       std::strerror(run.start_error);
      return result;
    case FilterResult::Start::kStarted:
      break;
  }
  result.warnings = std::move(run.err);
  if (run.exit_status != 0 || run.out.empty()) {
    result.status = SvgResult::Status::kFailed;
    std::string first = result.warnings.substr(0, result.warnings.find('\n'));
    result.message = "trevica: dot could not draw the graph (exit status " +
                     std::to_string(run.exit_status) + ")" +
                     (first.empty() ? "" : ": " + first);
    return result;
  }
  result.status = SvgResult::Status::kDrawn;
  result.svg = std::move(run.out);
  return result;
}

}  // namespace trevica
