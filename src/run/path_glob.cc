#include "run/path_glob.h"

#include <cstddef>
#include <vector>

namespace trevica {

namespace {

// Where the class that opens at |glob[at]| ("[") ends, the index of its
// "]"; npos when it is not closed, and "[" is then a byte like any other.
std::size_t ClassEnd(std::string_view glob, std::size_t at) {
  std::size_t i = at + 1;
  if (i < glob.size() && (glob[i] == '!' || glob[i] == '^')) ++i;
  if (i < glob.size() && glob[i] == ']') ++i;  // a "]" first is itself
  const std::size_t end = glob.find(']', i);
  return end;
}

// Whether byte |c| is in the class glob[at..end] ("[" to "]").
bool InClass(std::string_view glob, std::size_t at, std::size_t end, char c) {
  std::size_t i = at + 1;
  bool negated = false;
  if (glob[i] == '!' || glob[i] == '^') {
    negated = true;
    ++i;
  }
  bool in = false;
  for (bool first = true; i < end; first = false) {
    if (glob[i] == ']' && !first) break;
    const unsigned char low = static_cast<unsigned char>(glob[i]);
    if (i + 2 < end && glob[i + 1] == '-') {
      const unsigned char high = static_cast<unsigned char>(glob[i + 2]);
      const unsigned char b = static_cast<unsigned char>(c);
      if (b >= low && b <= high) in = true;
      i += 3;
    } else {
      if (static_cast<unsigned char>(c) == low) in = true;
      ++i;
    }
  }
  return in != negated;
}

class Matcher {
 public:
  Matcher(std::string_view glob, std::string_view path)
      : glob_(glob),
        path_(path),
        seen_((glob.size() + 1) * (path.size() + 1), 0) {}

  // Whether glob_[g..] matches path_[p..]; each pair is worked out once,
  // so the time is bounded by the product of the two lengths.
  bool Match(std::size_t g, std::size_t p) {
    char& memo = seen_[g * (path_.size() + 1) + p];
    if (memo != 0) return memo == 1;
    const bool result = Work(g, p);
    memo = result ? 1 : 2;
    return result;
  }

 private:
  bool Work(std::size_t g, std::size_t p) {
    if (g == glob_.size()) return p == path_.size();
    const char c = glob_[g];
    if (c == '*') {
      if (g + 1 < glob_.size() && glob_[g + 1] == '*') {
        std::size_t next = g + 2;
        // "**/": no component at all, or any run that ends in "/".
        if (next < glob_.size() && glob_[next] == '/') {
          if (Match(next + 1, p)) return true;
          for (std::size_t q = p; q < path_.size(); ++q)
            if (path_[q] == '/' && Match(next + 1, q + 1)) return true;
          return false;
        }
        for (std::size_t q = p; q <= path_.size(); ++q)
          if (Match(next, q)) return true;
        return false;
      }
      for (std::size_t q = p;; ++q) {
        if (Match(g + 1, q)) return true;
        if (q == path_.size() || path_[q] == '/') return false;
      }
    }
    if (p == path_.size()) return false;
    if (c == '?') return path_[p] != '/' && Match(g + 1, p + 1);
    if (c == '[') {
      const std::size_t end = ClassEnd(glob_, g);
      if (end != std::string_view::npos) {
        return path_[p] != '/' && InClass(glob_, g, end, path_[p]) &&
               Match(end + 1, p + 1);
      }
    }
    return path_[p] == c && Match(g + 1, p + 1);
  }

  std::string_view glob_;
  std::string_view path_;
  std::vector<char> seen_;  // per (g, p): 0 not yet, 1 matches, 2 does not
};

}  // namespace

bool GlobMatch(std::string_view glob, std::string_view path) {
  return Matcher(glob, path).Match(0, 0);
}

}  // namespace trevica
