// The conditional scopes open where a statement of a sentence stands, for
// telling whether it stands at its unit's top level: IF/ELSE,
// EVALUATE/WHEN, SEARCH/WHEN, an in-line PERFORM, and the conditional
// phrases of statements (AT END, INVALID KEY, ON SIZE ERROR and the
// rest). A period closes them all. Where the closing of a scope is in
// doubt it stays open: a statement is then taken as conditional, which
// only makes more of the program reachable.
#ifndef TREVICA_MODERN_CONDITIONAL_SCOPES_H_
#define TREVICA_MODERN_CONDITIONAL_SCOPES_H_

#include <cstdint>
#include <vector>

namespace trevica {

class ConditionalScopes {
 public:
  enum class Scope : std::uint8_t {
    kIf,
    kIfElse,  // an IF whose ELSE was read
    kEvaluate,
    kSearch,
    kInlinePerform,
    // The conditional phrases, and their NOT forms.
    kAtEnd,
    kEndOfPage,
    kInvalidKey,
    kSizeError,
    kOverflow,
    kException,
    kEscape,
    kData,  // RECEIVE's NO DATA and WITH DATA
  };
  // The END-verbs that close scopes.
  enum class End : std::uint8_t {
    kIf,
    kEvaluate,
    kSearch,
    kPerform,
    kRead,
    kWrite,
    kReturn,
    kKeyed,  // END-REWRITE, END-DELETE, END-START
    kArithmetic,
    kString,  // END-STRING, END-UNSTRING
    kCall,
    kAccept,
    kDisplay,
    kReceive,
  };

  bool AtTopLevel() const { return depth_ == 0; }
  void Clear() {
    scopes_.clear();
    depth_ = 0;
  }
  void Open(Scope scope);
  // A phrase read after NOT: it takes the place of the statement's phrase
  // before it, when that is the innermost scope.
  void OpenNot(Scope phrase);
  void Else();
  void When();
  void Close(End end);

 private:
  static bool IsPhrase(Scope s) { return s >= Scope::kAtEnd; }
  // The phrases above the innermost scope that is not one: as many scopes
  // from the top.
  std::size_t PhrasesOnTop() const;
  // Beyond this depth no more scopes are told apart: all stay open to the
  // period. A sentence never nests so deep; a bad input may.
  static constexpr std::size_t kMostKept = 256;
  std::vector<Scope> scopes_;
  std::size_t depth_ = 0;  // scopes_.size(), and more when past kMostKept
};

}  // namespace trevica

#endif  // TREVICA_MODERN_CONDITIONAL_SCOPES_H_
