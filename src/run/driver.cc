#include "run/driver.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_writer.h"
#include "chart/source_reading.h"
#include "chart/subtree_filter.h"
#include "core/program_links.h"
#include "core/program_model.h"
#include "graph/callers_view.h"
#include "graph/dot_writer.h"
#include "graph/json_writer.h"
#include "graph/mermaid_writer.h"
#include "graph/program_callers_view.h"
#include "graph/program_graph.h"
#include "graph/program_writers.h"
#include "graph/svg_renderer.h"
#include "graph/unreachable_report.h"
#include "run/chart_file_name.h"
#include "run/command_line.h"
#include "run/directory_walk.h"
#include "run/file_search.h"
#include "run/hide_option.h"
#include "run/jcl_files.h"
#include "run/output_dir.h"
#include "run/target_files.h"
#include "run/usage.h"
#include "textio/console.h"
#include "textio/file_system.h"

namespace trevica {

namespace {

// The two-character file status of a source file that did not open.
const char* OpenFailureStatus(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return "35";
    case EACCES:
    case EPERM:
      return "37";
    default:
      return "30";
  }
}

// The names of the file |found| lists under the target's |prefix|, not
// yet opened; its chart under |output_dir| (--output-dir) unless empty.
SourceFile SourceOf(const std::string& prefix, const std::string& found,
                    const std::string& output_dir) {
  SourceFile source;
  source.found = found;
  source.path = SourcePath(prefix, found);
  source.fs_path = FileSystemPath(prefix, found);
  source.chart_name = ChartFileName(prefix, found);
  source.chart_path =
      FileSystemPath(prefix, source.chart_name.substr(prefix.size()));
  if (!output_dir.empty()) {
    source.chart_path = ChartUnder(output_dir, source.chart_path);
    source.chart_name = source.chart_path;
  }
  return source;
}

// A target whose last part holds "*" or "?".
bool IsPattern(const std::string& target) {
  return target.find_first_of("*?", DirectoryPrefix(target).size()) !=
         std::string::npos;
}

// Whether no program of |file| has a unit or a link: a file that may be
// JCL whatever its name.
bool HoldsNoProcedure(const FileModel& file) {
  for (const Program& program : file.programs)
    if (!program.units.empty() || !program.links.empty()) return false;
  return true;
}

// Everything that lives for the whole run, allocated once.
class Run {
 public:
  Run(FileSystem* fs, Console* console) : fs_(fs), console_(console) {}

  ExitStatus Go(int argc, const char* const* argv, const char* const* envp);

 private:
  enum class FileResult { kCharted, kNotCharted, kFatal };

  // Charts every file that target |t|, matching |match|, names; false
  // after the fatal chart-file error.
  bool ChartTarget(std::size_t t, const TargetFiles& files);
  // |ahead|, when not null, is what reading the file ahead came to.
  FileResult Analyse(const std::string& prefix, const std::string& found,
                     AheadRead* ahead = nullptr);
  // When the reading reads ahead, starts reading the files of the run
  // ahead of their turn, as far as they can be known before: the files the
  // first target matches (|first|), the file a later target names, the
  // files a later pattern matches now.
  void PlanReadingAhead(const TargetFiles& first);
  // With --level=program: whether a file is JCL by its extension, and
  // reading one into the run's JCL.
  bool JclByName(const std::string& found) const {
    return options_.level == GraphLevel::kProgram && HasJclExtension(found);
  }
  FileResult AnalyseJcl(const SourceFile& source);
  // Closes the chart file; false, with the fatal error shown, when it
  // failed. Says so when it replaced a chart written earlier in the run.
  bool CloseChart(const SourceFile& source, bool ok);
  void FatalChartError(const SourceFile& source, int err);
  void TargetNotFound();
  // Says on standard error why |target| matched no file.
  void SayWhyNoFile(const std::string& target);
  // Says on standard error why |source| had nothing to chart.
  void SayWhyInvalid(const SourceFile& source,
                     const SourceReading::Charted& charted);
  // The document, the callers of a name: what a run that draws no chart
  // shows once every file is read.
  void ShowRunViews();
  void ShowProgramViews();
  void WriteDocument(std::string_view document);
  // Draws the DOT document |dot| of |nodes| nodes with Graphviz and writes
  // the SVG, or says why there is none.
  void WriteSvg(std::string_view dot, std::size_t nodes);
  // The line that says a graph is too large to read whole.
  void SayWhenLarge(const CallGraph& graph);
  // One line for each /H name that named nothing in the whole run.
  void SayUnmatchedHides();

  // No chart file is written: the run feeds a document or a view.
  bool exporting() const {
    return options_.graph != GraphFormat::kNone || options_.callers ||
           options_.unreachable;
  }

  FileSystem* fs_;
  Console* console_;
  RunOptions options_;
  ChartWriter chart_;
  std::unique_ptr<SourceReading> reading_;
  // --root and --depth; what they keep of each chart or of the run.
  std::unique_ptr<SubtreeFilter> subtrees_;
  // Reading ahead: whether it began, and per target the files it was
  // expected to match and where they begin among the files read ahead.
  bool reading_ahead_ = false;
  std::vector<std::vector<std::string>> ahead_names_;
  // Per target and name, its index among the files read ahead; -1 for a
  // file of JCL, read at its turn.
  std::vector<std::vector<long>> ahead_index_;
  RunModel run_model_;
  WalkOptions walk_;
  std::vector<JclFile> jcl_;  // with --level=program
  // The charts written so far, by file identity, with the identity of the
  // source each holds.
  std::map<FileSystem::FileId, FileSystem::FileId> charts_;

  // The /H option as the run reads it, when one was given.
  bool hide_given_ = false;
  HideFilter hide_;
  std::vector<HideRange> hide_ranges_;

  bool some_target_unmatched_ = false;
  bool some_file_not_charted_ = false;
  bool view_failed_ = false;
  bool interrupted_ = false;
};

ExitStatus Run::Go(int argc, const char* const* argv, const char* const* envp) {
  options_ = ParseCommandLine(argc, argv, envp);
  if (!options_.error.empty()) {
    // Nothing is charted and standard output stays empty.
    console_->Hint(options_.error);
    console_->Hint("Try 'trevica --help' for more information.");
    return kExitBadCommandLine;
  }
  // A document on standard output: everything else goes to standard error.
  if (options_.graph != GraphFormat::kNone || options_.unreachable)
    console_->MoveLinesToErrorStream();
  // A document or a view says nothing but its messages on standard error,
  // as a filter does; the console of the charts begins with the banner.
  if (!exporting() || options_.show_usage || options_.version_only)
    ShowBanner(console_);
  if (options_.show_usage) {
    ShowUsage(console_);
    if (options_.linux_help) ShowLinuxHelp(console_);
    return kExitNormal;
  }
  if (options_.version_only) return kExitNormal;

  ReadingOptions reading;
  reading.modern = options_.modern;
  reading.free_format = options_.free_format;
  reading.tag_jump = options_.tag_jump;
  reading.brief = options_.brief;
  reading.copy = options_.copy;
  // --depth in a callers view alone counts the levels above its name.
  subtrees_ = std::make_unique<SubtreeFilter>(
      options_.roots, options_.callers && options_.graph == GraphFormat::kNone
                          ? -1
                          : options_.depth);
  if (subtrees_->active()) reading.subtrees = subtrees_.get();
  // The documents and views match names as a user types them; the charts
  // of the default mode keep /H exact.
  reading.typed_names = exporting();
  if (!options_.hide_option.empty() &&
      options_.hide_option.find_first_not_of(' ') != std::string::npos) {
    hide_given_ = true;
    reading.hide = ParseHideOption(options_.hide_option);
    if (options_.modern)
      reading.hide_ranges = ParseHideRanges(options_.hide_option);
    hide_ = reading.hide;
    hide_ranges_ = reading.hide_ranges;
  }
  reading_ = MakeSourceReading(reading, fs_, console_);
  chart_.set_no_files(options_.no_chart);
  run_model_.mode =
      options_.modern ? ReadingMode::kModern : ReadingMode::kLegacy;

  walk_.program_level = options_.level == GraphLevel::kProgram;
  walk_.rules = options_.path_rules;
  // Options but no target: as for a target that matches nothing.
  if (options_.targets.empty()) TargetNotFound();
  for (std::size_t t = 0; t < options_.targets.size(); ++t) {
    // Listed when its turn comes: a later pattern sees the charts that
    // earlier targets wrote.
    const TargetFiles files =
        ExpandTarget(fs_, options_.targets[t], options_.recursive, walk_);
    if (t == 0) PlanReadingAhead(files);
    if (!ChartTarget(t, files)) return kExitChartFailed;
  }
  if (exporting()) ShowRunViews();
  if (interrupted_) return kExitInterrupted;
  SayUnmatchedHides();
  for (const std::string& root : subtrees_->Unmatched())
    console_->Hint("trevica: --root=" + root + " matched nothing");

  if (some_file_not_charted_ || view_failed_) return kExitNotCharted;
  if (some_target_unmatched_) return kExitNoFile;
  return kExitNormal;
}

bool Run::ChartTarget(std::size_t t, const TargetFiles& files) {
  const TargetMatch& match = files.match;
  // What was read ahead serves when the target matches the files it was
  // expected to; otherwise it is let go.
  const bool ahead = reading_ahead_ &&
                     match.status == TargetMatch::Status::kFound &&
                     match.names == ahead_names_[t];
  if (reading_ahead_ && !ahead)
    for (long i : ahead_index_[t])
      if (i >= 0) reading_->TakeAhead(static_cast<std::size_t>(i));
  // A directory that could not be listed is shown in walk order, among the
  // files, and the run ends as for a file that could not be read.
  std::size_t problem = 0;
  auto problems_before = [&](std::size_t file) {
    for (; problem < files.problems.size() &&
           files.problems[problem].before <= file;
         ++problem) {
      console_->Hint("trevica: " + files.problems[problem].path + ": " +
                     std::strerror(files.problems[problem].err));
      some_file_not_charted_ = true;
    }
  };
  if (match.status != TargetMatch::Status::kFound)
    problems_before(static_cast<std::size_t>(-1));
  if (!files.directory_note.empty()) {
    TargetNotFound();
    console_->Hint(files.directory_note);
    return true;
  }
  switch (match.status) {
    case TargetMatch::Status::kFound:
      break;
    case TargetMatch::Status::kNone:
      // A walk that found no file is a target not found; one whose root
      // could not be listed was said so above.
      if (!files.root_failed) {
        TargetNotFound();
        SayWhyNoFile(options_.targets[t]);
      }
      return true;
    case TargetMatch::Status::kFailed:
      console_->Line(">>>>> error at c_getfname");
      some_target_unmatched_ = true;
      return true;
  }
  const std::string& prefix = files.prefix;
  for (std::size_t i = 0; i < match.names.size(); ++i) {
    problems_before(i);
    AheadRead read;
    const long index = ahead ? ahead_index_[t][i] : -1;
    if (index >= 0) read = reading_->TakeAhead(static_cast<std::size_t>(index));
    switch (Analyse(prefix, match.names[i], index >= 0 ? &read : nullptr)) {
      case FileResult::kCharted:
        break;
      case FileResult::kNotCharted:
        some_file_not_charted_ = true;
        break;
      case FileResult::kFatal:
        return false;
    }
  }
  problems_before(match.names.size());
  return true;
}

void Run::PlanReadingAhead(const TargetFiles& first) {
  if (!reading_->ReadsAhead()) return;
  std::vector<SourceFile> files;
  ahead_names_.assign(options_.targets.size(), {});
  ahead_index_.assign(options_.targets.size(), {});
  for (std::size_t t = 0; t < options_.targets.size(); ++t) {
    const std::string& target = options_.targets[t];
    std::string prefix = DirectoryPrefix(target);
    const std::string pattern = target.substr(prefix.size());
    std::vector<std::string>& names = ahead_names_[t];
    if (t == 0) {
      if (first.match.status == TargetMatch::Status::kFound)
        names = first.match.names;
      prefix = first.prefix;
    } else if (pattern.find_first_of("*?") != std::string::npos ||
               prefix.find_first_of("*?") != std::string::npos ||
               (options_.recursive && fs_->KindOf(FileSystemPath(target, "")) ==
                                          FileSystem::Kind::kDirectory)) {
      TargetFiles now = ExpandTarget(fs_, target, options_.recursive, walk_);
      if (now.match.status == TargetMatch::Status::kFound)
        names = std::move(now.match.names);
      prefix = now.prefix;
    } else if (!pattern.empty()) {
      names.push_back(pattern);
    }
    for (const std::string& found : names) {
      if (JclByName(found)) {
        ahead_index_[t].push_back(-1);
        continue;
      }
      ahead_index_[t].push_back(static_cast<long>(files.size()));
      files.push_back(SourceOf(prefix, found, options_.output_dir));
    }
  }
  // A run that writes charts does not read a source that is its own.
  reading_ahead_ =
      reading_->StartReadingAhead(std::move(files),
                                  !exporting() && !options_.no_chart);
}

void Run::TargetNotFound() {
  // "Tirget" is the legacy console text, misspelling and all.
  console_->Line(">>>>> Tirget File not Found");
  some_target_unmatched_ = true;
}

void Run::SayWhyNoFile(const std::string& target) {
  if (IsPattern(target)) {
    console_->Hint("trevica: " + target + ": no file matches");
    return;
  }
  if (fs_->KindOf(FileSystemPath(DirectoryPrefix(target), "") +
                  target.substr(DirectoryPrefix(target).size())) ==
      FileSystem::Kind::kDirectory)
    return;  // a directory is a target of its own kind
  console_->Hint("trevica: " + target + ": no such file");
}

void Run::SayWhyInvalid(const SourceFile& source,
                        const SourceReading::Charted& charted) {
  if (charted.procedure_division)
    console_->Hint("trevica: " + source.path +
                   ": not charted: the default reading sees only upper-case "
                   "fixed-format SECTION programs; try --modern");
  else
    console_->Hint("trevica: " + source.path +
                   ": not COBOL source (no PROCEDURE DIVISION)");
}

void Run::FatalChartError(const SourceFile& source, int err) {
  console_->Hint("trevica: " + source.chart_name +
                 ": cannot write chart: " + std::strerror(err));
  std::string line = "Run time error number: ";
  line += FatalErrorNumber(err);
  console_->Line(line);
}

Run::FileResult Run::Analyse(const std::string& prefix,
                             const std::string& found, AheadRead* ahead) {
  SourceFile source = SourceOf(prefix, found, options_.output_dir);
  if (JclByName(found)) {
    // Only the documents and views of programs read JCL.
    return exporting() ? AnalyseJcl(source) : FileResult::kCharted;
  }
  using Outcome = AheadRead::Outcome;
  // What was read ahead stands for the file at its turn unless this run
  // has written a chart into it since the run began; a file not read
  // ahead (or not opened there) is opened here.
  const bool read_ahead =
      ahead != nullptr && (ahead->outcome == Outcome::kOwnChart ||
                           (ahead->outcome == Outcome::kRead && ahead->has_id &&
                            charts_.count(ahead->id) == 0));
  int err = 0;
  if (!read_ahead) source.handle = fs_->OpenRead(source.fs_path, &err);
  if (!read_ahead && source.handle < 0) {
    // "Terget" is the legacy console text, misspelling and all.
    std::string line = " >>> Terget File is not OPEN (";
    line += OpenFailureStatus(err);
    line += ")-";
    console_->Line(line);
    if (exporting()) {
      FileModel& file = run_model_.files.emplace_back();
      file.source = source.path;
      file.status = FileStatus::kNotOpen;
    }
    return FileResult::kNotCharted;
  }

  AheadRead* taken = read_ahead ? ahead : nullptr;
  FileResult result;
  if (exporting()) {
    FileModel& file = run_model_.files.emplace_back();
    result = reading_->Model(source, taken, &file) ? FileResult::kCharted
                                                   : FileResult::kNotCharted;
    if (options_.no_chart) {
      file.chart.clear();
      file.has_chart = false;
    }
    // A file that held no program may be JCL whatever its name.
    if (options_.level == GraphLevel::kProgram && HoldsNoProcedure(file) &&
        result == FileResult::kCharted &&
        FileLooksLikeJcl(fs_, source.fs_path)) {
      run_model_.files.pop_back();
      if (source.handle >= 0) fs_->Close(source.handle, &err);
      return AnalyseJcl(source);
    }
    if (options_.level == GraphLevel::kProgram) KeepOnlyProgramCalls(&file);
  } else if (!options_.no_chart &&
             (source.chart_name == source.path ||
              (read_ahead
                   ? ahead->outcome == Outcome::kOwnChart
                   : fs_->IsSameFile(source.handle, source.chart_path)))) {
    // Never open the source for output.
    console_->Line(" >>> Chart File would overwrite Target File (" +
                   source.path + ")-");
    result = FileResult::kCharted;
  } else {
    // A directory that cannot be made is not said here: the chart's
    // creation in it fails, and says why.
    int dir_err = 0;
    if (!options_.output_dir.empty())
      MakeDirectoriesFor(fs_, source.chart_path, &dir_err);
    const SourceReading::Charted charted =
        reading_->Chart(source, taken, &chart_);
    if (charted.invalid) SayWhyInvalid(source, charted);
    if (charted.chart_file && !CloseChart(source, charted.chart_ok))
      result = FileResult::kFatal;
    else
      result =
          charted.read_whole ? FileResult::kCharted : FileResult::kNotCharted;
  }
  if (source.handle >= 0) fs_->Close(source.handle, &err);  // not examined
  return result;
}

Run::FileResult Run::AnalyseJcl(const SourceFile& source) {
  JclFile& member = jcl_.emplace_back();
  member.file = run_model_.files.size();
  member.source = source.path;
  // A place among the files, so that the program graph knows the member's
  // turn in the run.
  FileModel& file = run_model_.files.emplace_back();
  file.source = source.path;
  int err = 0;
  if (!ReadJclFile(fs_, source.fs_path, source.path, &member.member, &err)) {
    console_->Hint("trevica: " + source.path + ": " + std::strerror(err));
    file.status = FileStatus::kReadError;
    for (const std::string& note : member.member.notes) console_->Hint(note);
    return FileResult::kNotCharted;
  }
  for (const std::string& note : member.member.notes) console_->Hint(note);
  return FileResult::kCharted;
}

bool Run::CloseChart(const SourceFile& source, bool ok) {
  if (!chart_.Close()) ok = false;
  if (!ok) {
    FatalChartError(source, chart_.error());
    return false;
  }
  if (options_.no_chart) return true;
  FileSystem::FileId chart_id, source_id;
  if (fs_->Identify(source.chart_path, &chart_id) &&
      fs_->Identify(source.fs_path, &source_id)) {
    auto [it, added] = charts_.try_emplace(chart_id, source_id);
    if (!added && !(it->second == source_id)) {
      console_->Hint("trevica: " + source.chart_name +
                     " was written twice in this run; it now holds the "
                     "chart of " +
                     source.path);
    }
    it->second = source_id;
  }
  return true;
}

void Run::SayUnmatchedHides() {
  if (!hide_given_) return;
  const unsigned matched = reading_->HideMatched();
  const unsigned quoted = reading_->HideQuotedSeen();
  std::vector<std::string> typed(HideFilter::kEntries);
  for (int i = 0; i < HideFilter::kEntries; ++i)
    if (hide_.entry(i).mark != HideMark::kNothing)
      typed[static_cast<std::size_t>(i)] = hide_.entry(i).name.UpToSpace();
  for (const HideRange& r : hide_ranges_) {
    typed[static_cast<std::size_t>(r.entry)] = r.typed;
    for (int k = 1; k < HideRange::kEntries; ++k)
      typed[static_cast<std::size_t>(r.entry + k)].clear();
  }
  std::set<std::string> said;
  for (int i = 0; i < HideFilter::kEntries; ++i) {
    const std::string& name = typed[static_cast<std::size_t>(i)];
    if (name.empty() || (matched & (1u << i)) || !said.insert(name).second)
      continue;
    std::string line = "trevica: /H:" + name + " matched nothing";
    // Only a called program written with quotes has the name: the charts
    // of the default mode hide it when typed with them.
    if (quoted & (1u << i))
      line += " (the shell removed its quotes? type \"/H:'" + name + "'\")";
    console_->Hint(line);
  }
}

void Run::WriteDocument(std::string_view document) {
  // The document is what the run was asked for: losing it is a failure.
  if (!console_->Document(document)) {
    console_->Hint(
        "trevica: the document could not be written to standard output");
    view_failed_ = true;
  }
}

void Run::WriteSvg(std::string_view dot, std::size_t nodes) {
  console_->Flush();  // before dot's progress line
  SvgResult svg = RenderSvg(dot, "dot", nodes);
  if (svg.interrupted) {
    interrupted_ = true;
  } else if (svg.status == SvgResult::Status::kDrawn) {
    WriteDocument(svg.svg);
  } else {
    console_->Hint(svg.message);
    view_failed_ = true;
  }
}

void Run::SayWhenLarge(const CallGraph& graph) {
  if (graph.nodes.size() > kLargeGraphNodes)
    console_->Hint("trevica: the graph has " +
                   std::to_string(graph.nodes.size()) +
                   " nodes, more than 2,000; chart a subtree with --root=NAME");
}

void Run::ShowRunViews() {
  LinkProgramsOfRun(&run_model_);
  if (options_.level == GraphLevel::kProgram) {
    ShowProgramViews();
    return;
  }
  subtrees_->Apply(&run_model_);
  if (options_.callers) {
    CallersOptions callers;
    callers.tag_jump = options_.tag_jump;
    callers.depth = options_.depth;
    callers.hides_lower_ranks = [this](std::string_view name) {
      return reading_->HidesLowerRanks(name);
    };
    if (!ShowCallers(run_model_, options_.callers_name, callers, console_))
      some_target_unmatched_ = true;
  }
  if (options_.unreachable) WriteDocument(UnreachableReport(run_model_));
  switch (options_.graph) {
    case GraphFormat::kNone:
      break;
    case GraphFormat::kJson:
      WriteDocument(RunJson(run_model_));
      break;
    case GraphFormat::kDot: {
      const CallGraph graph = BuildCallGraph(run_model_);
      SayWhenLarge(graph);
      WriteDocument(GraphDot(graph));
      break;
    }
    case GraphFormat::kMermaid: {
      const CallGraph graph = BuildCallGraph(run_model_);
      const std::string mermaid = GraphMermaid(graph);
      SayWhenLarge(graph);
      std::size_t characters = 0;
      for (char c : mermaid)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      if (characters > kMermaidLargest)
        console_->Hint("trevica: the Mermaid document has " +
                       std::to_string(characters) +
                       " characters, more than the 50,000 that Mermaid "
                       "renderers draw; chart a subtree with --root=NAME");
      WriteDocument(mermaid);
      break;
    }
    case GraphFormat::kSvg: {
      const CallGraph graph = BuildCallGraph(run_model_);
      SayWhenLarge(graph);
      WriteSvg(GraphDot(graph), graph.nodes.size());
      break;
    }
  }
}

void Run::ShowProgramViews() {
  const ProgramGraph graph = BuildProgramGraph(run_model_, jcl_);
  // The graph holds all the views need: the model is let go before the
  // document is made, so that the two are never in memory together.
  run_model_ = RunModel();
  std::vector<JclFile>().swap(jcl_);
  if (options_.callers &&
      !ShowProgramCallers(graph, options_.callers_name, console_))
    some_target_unmatched_ = true;
  switch (options_.graph) {
    case GraphFormat::kNone:
      break;
    case GraphFormat::kJson:
      // In pieces: the document of a large estate is never held whole.
      ProgramJsonInPieces(graph, [this](std::string_view piece) {
        WriteDocument(piece);
        return !view_failed_;
      });
      break;
    case GraphFormat::kDot:
      WriteDocument(ProgramDot(graph));
      break;
    case GraphFormat::kMermaid:
      WriteDocument(ProgramMermaid(graph));
      break;
    case GraphFormat::kSvg: {
      WriteSvg(ProgramDot(graph), graph.nodes.size());
      break;
    }
  }
}

}  // namespace

ExitStatus RunTrevica(int argc, const char* const* argv, FileSystem* fs,
                      Console* console, RunEnd end, const char* const* envp) {
  auto run = std::make_unique<Run>(fs, console);
  const ExitStatus status = run->Go(argc, argv, envp);
  if (end == RunEnd::kKeepUntilExit) {
    static std::unique_ptr<Run> kept;
    kept = std::move(run);
  }
  return status;
}

}  // namespace trevica
