// The command line: up to three tokens, the target file name first, then
// the options /T and /H in either order.
#ifndef TREVICA_RUN_COMMAND_LINE_H_
#define TREVICA_RUN_COMMAND_LINE_H_

#include <string>
#include <string_view>

namespace trevica {

struct RunOptions {
  std::string target;            // the file name or wildcard pattern
  std::string directory_prefix;  // the target up to its last "/" or "\"
  bool tag_jump = false;         // /T or /t
  std::string hide_option;       // the whole "/H..." token, at most 128 bytes
  bool show_usage = false;       // the usage text is to be shown, nothing else
  bool version_only = false;     // --version: the banner only
};

// Forms the run options from the process arguments; tokens 1 to 3 are
// argv[1] to argv[3], and later arguments are never looked at.
RunOptions ParseCommandLine(int argc, const char* const* argv);

// True when |token| holds |literal| followed by nothing but spaces.
bool TokenIs(std::string_view token, std::string_view literal);

// True for a token the command line takes as an option: /T, /t, or one
// beginning with /H or /h.
bool IsOptionToken(std::string_view token);

}  // namespace trevica

#endif  // TREVICA_RUN_COMMAND_LINE_H_
