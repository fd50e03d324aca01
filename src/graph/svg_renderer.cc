#include "graph/svg_renderer.h"

#include <cstring>

#include "graph/filter_process.h"

namespace trevica {

SvgResult RenderSvg(std::string_view dot, const std::string& dot_program) {
  // The layout is Graphviz's own: there is no layout library to link that
  // the program could carry, and the dot a user has installed draws the
  // same picture as from the DOT output. It runs as a filter with a fixed
  // argument list (no shell), the DOT on its standard input and the SVG
  // read from its standard output (no temporary files).
  SvgResult result;
  FilterResult run = RunFilter({dot_program, "-Tsvg"}, dot);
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
