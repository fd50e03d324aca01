/*
 * Turns the arguments and the environment into one RunOptions value. The COBCPY entries are
 * gathered first; then a blank, help or version request in first place ends the parsing at once.
 * Otherwise one loop sorts the arguments into slash options, dash options and targets. A bad
 * argument does not stop the loop: the first error text is kept and later ones are dropped. Checks
 * that involve several options run after the loop, when the order in which they were typed no
 * longer matters.
 */
#include "run/command_line.h"

#include <utility>

#include "run/hide_option.h"

namespace trevica {

// True when |token| is |literal| followed by nothing but spaces: `/T  ` matches `/T`, while `/TX`
// does not. Case counts, so callers test both spellings where both are allowed.
bool TokenIs(std::string_view token, std::string_view literal) {
  if (token.substr(0, literal.size()) != literal) return false;
  return token.find_first_not_of(' ', literal.size()) == std::string_view::npos;
}

namespace {

bool IsBlank(std::string_view token) {
  return token.find_first_not_of(' ') == std::string_view::npos;
}

bool IsTagOption(std::string_view token) {
  return TokenIs(token, "/T") || TokenIs(token, "/t");
}

// "/H..." or "/h...", but not a path such as /home/me/P.CBL: the hide
// option holds no other "/".
bool IsHideOption(std::string_view token) {
  // The search starts at 1 to pass over the leading slash itself.
  return (token.substr(0, 2) == "/H" || token.substr(0, 2) == "/h") &&
         token.find('/', 1) == std::string_view::npos;
}

bool IsHelp(std::string_view token) {
  return TokenIs(token, "--help") || TokenIs(token, "-h");
}

// The items of |list| between the |separator|s, in order.
std::vector<std::string> Items(std::string_view list, char separator) {
  std::vector<std::string> items;
  // Yields one item more than there are separators, empty ones included: `a,,b` gives `a`, an
  // empty item and `b`, and an empty list gives one empty item. Callers that want no empty items
  // drop them themselves.
  for (;;) {
    const std::size_t end = list.find(separator);
    items.emplace_back(list.substr(0, end));
    if (end == std::string_view::npos) return items;
    list.remove_prefix(end + 1);
  }
}

// Keeps the first error only, so the message names the earliest problem met.
void SetError(RunOptions* options, std::string error) {
  if (options->error.empty()) options->error = std::move(error);
}

// A copy path of --copy-path or -I.
void TakeCopyPath(std::string_view dir, std::string_view option,
                  RunOptions* options) {
  if (dir.empty())
    SetError(options, "trevica: " + std::string(option) + " needs a directory");
  else
    options->copy.paths.emplace_back(dir);
}

// Takes one long option; false when |arg| is none the program defines.
bool TakeLongOption(std::string_view arg, RunOptions* options) {
  constexpr std::string_view kGraph = "--graph=";
  constexpr std::string_view kCallers = "--callers=";
  constexpr std::string_view kCopyPath = "--copy-path=";
  constexpr std::string_view kCopyExt = "--copy-ext=";
  constexpr std::string_view kRoot = "--root=";
  constexpr std::string_view kDepth = "--depth=";
  if (arg.substr(0, kRoot.size()) == kRoot) {
    const std::string_view name = arg.substr(kRoot.size());
    // A name that ends in a colon, such as `PAY:`, gives a program but nothing within it, and is
    // refused like an empty one.
    if (name.empty() || name.back() == ':')
      SetError(options,
               "trevica: --root= needs a section, paragraph or "
               "entry name (or PROGRAM:NAME)");
    else
      options->roots.emplace_back(name);
    return true;
  }
  if (arg.substr(0, kDepth.size()) == kDepth) {
    const std::string_view n = arg.substr(kDepth.size());
    int depth = 0;
    bool number = !n.empty() && n.size() <= 9;
    for (char c : n) {
      if (c < '0' || c > '9') number = false;
      depth = depth * 10 + (c - '0');
    }
    if (number)
      options->depth = depth;
    else
      SetError(options,
               "trevica: --depth= needs a number of levels, 0 or more");
    return true;
  }
  constexpr std::string_view kLog = "--log=";
  constexpr std::string_view kOutputDir = "--output-dir=";
  constexpr std::string_view kLevel = "--level=";
  constexpr std::string_view kInclude = "--include=";
  constexpr std::string_view kExclude = "--exclude=";
  if (arg.substr(0, kOutputDir.size()) == kOutputDir) {
    options->output_dir = std::string(arg.substr(kOutputDir.size()));
    if (options->output_dir.empty())
      SetError(options, "trevica: --output-dir= needs a directory");
  } else if (arg == "--no-chart") {
    options->no_chart = true;
  } else if (arg.substr(0, kCopyPath.size()) == kCopyPath) {
    // The option is passed with its `=`, so the error reads `--copy-path= needs a directory`.
    TakeCopyPath(arg.substr(kCopyPath.size()), kCopyPath, options);
  } else if (arg.substr(0, kCopyExt.size()) == kCopyExt) {
    // An empty item stands for the name as written.
    options->copy.extensions = Items(arg.substr(kCopyExt.size()), ',');
  } else if (arg == "--lsp") {
    options->lsp = true;
  } else if (arg.substr(0, kLog.size()) == kLog) {
    options->log_file = std::string(arg.substr(kLog.size()));
  } else if (arg == "--recursive" || arg == "-R") {
    options->recursive = true;
  } else if (arg.substr(0, kLevel.size()) == kLevel) {
    const std::string_view level = arg.substr(kLevel.size());
    if (level == "program")
      options->level = GraphLevel::kProgram;
    else if (level == "unit")
      options->level = GraphLevel::kUnit;
    else
      SetError(options, "trevica: unknown level '" + std::string(level) +
                            "' (unit or program)");
  } else if (arg.substr(0, kInclude.size()) == kInclude ||
             arg.substr(0, kExclude.size()) == kExclude) {
    // The two prefixes first differ at index 2, `i` against `e`, which is enough to tell them
    // apart here.
    const bool include = arg[2] == 'i';
    const std::string_view glob =
        arg.substr(include ? kInclude.size() : kExclude.size());
    if (glob.empty())
      SetError(options, "trevica: " + std::string(arg) + " needs a pattern");
    else
      options->path_rules.push_back({include, std::string(glob)});
  } else if (arg == "--modern") {
    options->modern = true;
  } else if (arg == "--unreachable") {
    // Turns on modern as well, so --root and --depth pass the later check without --modern being
    // typed.
    options->unreachable = options->modern = true;
  } else if (arg == "--free") {
    options->free_format = true;
  } else if (arg == "--brief") {
    options->brief = true;
  } else if (arg.substr(0, kGraph.size()) == kGraph) {
    std::string_view format = arg.substr(kGraph.size());
    if (format == "json") {
      options->graph = GraphFormat::kJson;
    } else if (format == "dot") {
      options->graph = GraphFormat::kDot;
    } else if (format == "mermaid") {
      options->graph = GraphFormat::kMermaid;
    } else if (format == "svg") {
      options->graph = GraphFormat::kSvg;
    } else if (options->error.empty()) {
      options->error = "trevica: unknown graph format '" + std::string(format) +
                       "' (json, dot, mermaid or svg)";
    }
  } else if (arg.substr(0, kCallers.size()) == kCallers) {
    std::string_view name = arg.substr(kCallers.size());
    if (name.empty()) {
      if (options->error.empty())
        options->error =
            "trevica: --callers= needs a section, paragraph or program name";
    } else {
      options->callers = true;
      options->callers_name = std::string(name);
    }
  } else {
    // False means only that the option is unknown. A known option with a bad value sets the error
    // and still returns true, so the caller does not report it a second time as unknown.
    return false;
  }
  return true;
}

}  // namespace

RunOptions ParseCommandLine(int argc, const char* const* argv,
                            const char* const* envp) {
  RunOptions options;
  constexpr std::string_view kCobcpy = "COBCPY=";
  // |envp| may be null; otherwise a null entry ends it.
  for (const char* const* e = envp; e && *e; ++e) {
    const std::string_view var = *e;
    if (var.substr(0, kCobcpy.size()) != kCobcpy) continue;
    // Empty items are dropped, unlike those of --copy-ext: `COBCPY=a::b` gives the two paths `a`
    // and `b`.
    for (std::string& item : Items(var.substr(kCobcpy.size()), ':'))
      if (!item.empty()) options.copy.cobcpy.push_back(std::move(item));
  }
  std::string_view first = argc > 1 ? argv[1] : "";
  // No argument at all counts as a blank first one and asks for the usage. Only --help and -h set
  // linux_help; `/?` leaves it off. The arguments after it are not looked at.
  if (IsBlank(first) || TokenIs(first, "/?") || IsHelp(first)) {
    options.show_usage = true;
    options.linux_help = IsHelp(first);
    return options;
  }
  if (TokenIs(first, "--version")) {
    options.version_only = true;
    return options;
  }

  bool options_end = false;
  bool hide_taken = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Holds after `--` too. Past this point |arg| has at least one character that is not a space,
    // which both arg[0] and the trimming of targets rely on.
    if (IsBlank(arg)) continue;
    if (!options_end) {
      // From here on every argument that is not blank is a target, so a file named like an option,
      // such as `/T` or `-x`, can be given after `--`.
      if (arg == "--") {
        options_end = true;
        continue;
      }
      if (IsTagOption(arg)) {
        options.tag_jump = true;
        continue;
      }
      if (IsHideOption(arg)) {
        // The first hide option wins. Later ones are still consumed here, so they do not turn into
        // targets.
        if (!hide_taken)
          options.hide_option = std::string(arg.substr(0, kHideOptionSize));
        hide_taken = true;
        continue;
      }
      if (arg[0] == '-') {
        // The help and the version are long options wherever they stand.
        if (IsHelp(arg)) {
          options.show_usage = true;
          options.linux_help = true;
          continue;
        }
        if (TokenIs(arg, "--version")) {
          options.version_only = true;
          continue;
        }
        // -I DIR and -IDIR: a copy path.
        if (arg.substr(0, 2) == "-I") {
          // The separate form takes the next argument whatever it looks like, even `--`, and moves
          // |i| past it. An -I in last place passes an empty directory, which sets the error.
          if (arg.size() > 2)
            TakeCopyPath(arg.substr(2), "-I", &options);
          else if (i + 1 < argc)
            TakeCopyPath(argv[++i], "-I", &options);
          else
            TakeCopyPath("", "-I", &options);
          continue;
        }
        if (TakeLongOption(arg, &options)) continue;
        if (options.error.empty())
          options.error = "trevica: unknown option '" + std::string(arg) + "'";
        continue;
      }
    }
    // Trailing spaces of a target are dropped.
    arg.remove_suffix(arg.size() - (arg.find_last_not_of(' ') + 1));
    // Reached by arguments that are no option, and by all that follow `--`.
    options.targets.emplace_back(arg);
  }
  // The default mode's charts have no subtrees: its chart pass is the
  // legacy one, which draws every tree.
  if (!options.modern && options.graph == GraphFormat::kNone &&
      !options.callers && (!options.roots.empty() || options.depth >= 0) &&
      !options.show_usage && !options.version_only)
    SetError(&options,
             "trevica: --root and --depth need --modern or --graph= in the "
             "default mode");
  // This check and the next go through SetError, so an error from a single argument is reported in
  // preference to a conflict between options.
  if (options.no_chart && !options.output_dir.empty())
    SetError(&options,
             "trevica: --no-chart and --output-dir exclude each other");
  if (options.unreachable && options.graph != GraphFormat::kNone)
    SetError(&options,
             "trevica: --unreachable and --graph= both write to standard "
             "output");
  // An error outranks a help or version request met in the loop, and help outranks version, so at
  // most one of the three is left for the caller.
  if (!options.error.empty()) {
    options.show_usage = false;
    options.version_only = false;
  } else if (options.show_usage) {
    options.version_only = false;
  }
  return options;
}

}  // namespace trevica
