#include "run/command_line.h"

#include "run/hide_option.h"

namespace trevica {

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

bool IsHideOption(std::string_view token) {
  return token.substr(0, 2) == "/H" || token.substr(0, 2) == "/h";
}

}  // namespace

bool IsOptionToken(std::string_view token) {
  return IsTagOption(token) || IsHideOption(token);
}

RunOptions ParseCommandLine(int argc, const char* const* argv) {
  std::string_view tokens[4];
  for (int i = 1; i <= 3 && i < argc; ++i) tokens[i] = argv[i];
  RunOptions options;

  std::string_view target = tokens[1];
  if (IsBlank(target) || TokenIs(target, "/?") || TokenIs(target, "--help") ||
      TokenIs(target, "-h")) {
    options.show_usage = true;
    return options;
  }
  if (TokenIs(target, "--version")) {
    options.version_only = true;
    return options;
  }
  target.remove_suffix(target.size() - (target.find_last_not_of(' ') + 1));
  options.target = std::string(target);

  options.tag_jump = IsTagOption(tokens[2]) || IsTagOption(tokens[3]);

  // The second token wins when both begin with /H.
  std::string_view hide;
  if (IsHideOption(tokens[2]))
    hide = tokens[2];
  else if (IsHideOption(tokens[3]))
    hide = tokens[3];
  options.hide_option = std::string(hide.substr(0, kHideOptionSize));

  std::size_t last = options.target.find_last_of("/\\");
  if (last != std::string::npos)
    options.directory_prefix = options.target.substr(0, last + 1);
  return options;
}

}  // namespace trevica
