// The answers of the language server's requests, from the workspace
// index: document and workspace symbols, definitions, references, the
// call hierarchy, hover and the diagnostics of a document. Positions and
// ranges are in the code units the client and the server agreed on.
#ifndef TREVICA_LSP_ANSWERS_H_
#define TREVICA_LSP_ANSWERS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "lsp/json.h"
#include "lsp/text_lines.h"
#include "lsp/workspace_index.h"

namespace trevica {

// What the client said it can take.
struct ClientAbilities {
  PositionEncoding encoding = PositionEncoding::kUtf16;
  bool hierarchical_symbols = false;
  bool link_support = false;
  bool markdown_hover = false;
  bool diagnostic_tags = false;
};

// A position of a document: a line from 0 and a character in code units.
struct DocPosition {
  std::string path;
  std::size_t line = 0;
  std::size_t character = 0;
};

class Answers {
 public:
  Answers(WorkspaceIndex* index, const ClientAbilities& client)
      : index_(index), client_(client) {}

  // Each returns the result of its request; null when the document is
  // neither open nor in the workspace, or nothing stands at the position.
  Json DocumentSymbols(const std::string& path);
  Json WorkspaceSymbols(std::string_view query);
  Json Definition(const DocPosition& at);
  Json References(const DocPosition& at, bool include_declaration);
  Json PrepareCallHierarchy(const DocPosition& at);
  // |item| as PrepareCallHierarchy made it.
  Json IncomingCalls(const Json& item);
  Json OutgoingCalls(const Json& item);
  Json Hover(const DocPosition& at);
  // The diagnostics of |path|, an array.
  Json Diagnostics(const std::string& path);

 private:
  struct Found {
    IndexedFile* file = nullptr;
    const Site* site = nullptr;
  };
  // A unit or a program of the index.
  struct Target {
    IndexedFile* file = nullptr;
    int program = -1;
    int unit = -1;  // -1 for the program itself
  };

  Found SiteAt(const DocPosition& at);
  const std::string& PathOf(IndexedFile* file, std::uint32_t f);
  Json RangeOf(const std::string& path, std::size_t line, std::size_t begin,
               std::size_t end_line, std::size_t end);
  Json SiteRange(IndexedFile* file, const Site& site);
  Json Location(IndexedFile* file, const Site& site);
  // The whole range of a unit or program, as its document symbol's.
  Json TargetRange(const Target& t);
  const Site* NameSite(const Target& t);
  Json SelectionRange(const Target& t);
  std::string TargetPath(const Target& t);
  // The targets the site names: its unit (every one of the name when an
  // unqualified paragraph name is ambiguous), or the programs it calls.
  std::vector<Target> TargetsOf(const Found& found, bool all_candidates);
  Json Item(const Target& t);
  bool TargetOfItem(const Json& item, Target* t);
  // The range in the file of |caller| of |site|: itself, or the name of
  // the COPY through which its copybook text stands in |caller|'s file.
  Json FromRange(IndexedFile* file, const Site& site, int caller_unit);
  // Every site (of a statement) that names |t|.
  std::vector<Found> SitesNaming(const Target& t, bool thru_too);
  Json SymbolOf(IndexedFile* file, int program, std::vector<bool>* done);
  int SymbolKind(const Target& t);
  std::string Detail(const Target& t);
  std::string NameOf(const Target& t);

  WorkspaceIndex* index_;
  ClientAbilities client_;
};

}  // namespace trevica

#endif  // TREVICA_LSP_ANSWERS_H_
