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
};

// Runs |dot_program| -Tsvg on |dot| (GraphDot's text) and returns the SVG.
SvgResult RenderSvg(std::string_view dot,
                    const std::string& dot_program = "dot");

}  // namespace trevica

#endif  // TREVICA_GRAPH_SVG_RENDERER_H_
