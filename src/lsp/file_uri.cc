/*
 * Turns file URIs into absolute paths and back. PathOfUri strips scheme, host, query and fragment,
 * decodes the percent escapes and passes the result through TidyPath, so different spellings of a
 * path come out equal. UriOfPath only encodes: it neither tidies the path nor makes it absolute.
 */
#include "lsp/file_uri.h"

#include <vector>

namespace trevica {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lets the caller tell a malformed escape from the digit 0.
  return -1;
}

}  // namespace

bool PathOfUri(std::string_view uri, std::string* path) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = uri[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  uri.remove_prefix(kScheme.size());
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return false;
  uri.remove_prefix(slash);  // the host
  // The cut comes before decoding, so an encoded %23 or %3F stays part of the path.
  const std::size_t end = uri.find_first_of("?#");
  if (end != std::string_view::npos) uri = uri.substr(0, end);
  std::string out;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // Both digits must lie inside the text; otherwise the '%' is kept as it stands, so "/a%2"
    // stays "/a%2".
    if (uri[i] == '%' && i + 2 < uri.size()) {
      const int hi = HexValue(uri[i + 1]);
      const int lo = HexValue(uri[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(uri[i]);
  }
  // |*path| is left untouched on failure.
  if (out.empty() || out[0] != '/' || out.find('\0') != std::string::npos)
    return false;
  *path = TidyPath(out);
  return true;
}

std::string UriOfPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (char ch : path) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '/' || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    // Works byte by byte, so a UTF-8 character becomes several escapes: E8 A6 8B gives %E8%A6%8B.
    if (plain) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string TidyPath(std::string_view path, std::string_view base) {
  std::string whole;
  if (path.empty() || path[0] != '/') {
    whole.assign(base);
    whole.push_back('/');
  }
  whole.append(path);
  // The parts are views into |whole|, which must not change from here on.
  std::vector<std::string_view> parts;
  std::string_view rest = whole;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view()
                                           : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the root is dropped: "/../y" gives "/y".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out.push_back('/');
    out.append(part);
  }
  return out.empty() ? "/" : out;
}

}  // namespace trevica
