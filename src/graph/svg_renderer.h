// SVG of the graph of a run, drawn by Graphviz's dot.
#ifndef TREVICA_GRAPH_SVG_RENDERER_H_
#define TREVICA_GRAPH_SVG_RENDERER_H_

#include <string>
#include <string_view>

namespace trevica {

struct SvgResult {
  enum class Status { kDrawn, kNoDot, kFailed };
  Status status = Status::kFailed;
  std::string svg;
  // For the driver to show on standard error (one line) when not drawn;
  // with kNoDot the run ends with exit status 2.
  std::string message;
  std::string warnings;  // what dot wrote on standard error
  // SIGINT or SIGTERM ended the layout (and dot's process group): the
  // run ends with status 130.
  bool interrupted = false;
};

// Runs |dot_program| -Tsvg on |dot| (GraphDot's text) and returns the SVG.
// When standard error is a terminal and dot takes longer than 2 s, a line
// there says "trevica: laying out |nodes| nodes ... Ns", rewritten once a
// second and erased at the end.
SvgResult RenderSvg(std::string_view dot,
                    const std::string& dot_program = "dot",
                    std::size_t nodes = 0);

}  // namespace trevica

#endif  // TREVICA_GRAPH_SVG_RENDERER_H_
