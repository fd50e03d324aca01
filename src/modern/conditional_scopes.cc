#include "modern/conditional_scopes.h"

namespace trevica {

namespace {

using Scope = ConditionalScopes::Scope;
using End = ConditionalScopes::End;

// Whether the END-verb |end| ends a statement that may hold |phrase|.
bool EndsPhrase(End end, Scope phrase) {
  switch (phrase) {
    case Scope::kAtEnd:
      return end == End::kRead || end == End::kReturn;
    case Scope::kEndOfPage:
      return end == End::kWrite;
    case Scope::kInvalidKey:
      return end == End::kRead || end == End::kWrite || end == End::kKeyed;
    case Scope::kSizeError:
      return end == End::kArithmetic;
    case Scope::kOverflow:
      return end == End::kString || end == End::kCall;
    case Scope::kException:
      return end == End::kCall || end == End::kAccept || end == End::kDisplay;
    case Scope::kEscape:
      return end == End::kAccept;
    case Scope::kData:
      return end == End::kReceive;
    default:
      return false;
  }
}

// The scope the END-verb |end| closes past the phrases in it, if any.
bool EndsScope(End end, Scope scope) {
  switch (end) {
    case End::kIf:
      return scope == Scope::kIf || scope == Scope::kIfElse;
    case End::kEvaluate:
      return scope == Scope::kEvaluate;
    case End::kSearch:
      return scope == Scope::kSearch;
    case End::kPerform:
      return scope == Scope::kInlinePerform;
    default:
      return false;
  }
}

}  // namespace

std::size_t ConditionalScopes::PhrasesOnTop() const {
  std::size_t n = 0;
  while (n < scopes_.size() && IsPhrase(scopes_[scopes_.size() - 1 - n])) ++n;
  return n;
}

void ConditionalScopes::Open(Scope scope) {
  if (depth_ == scopes_.size() && scopes_.size() < kMostKept)
    scopes_.push_back(scope);
  ++depth_;
}

void ConditionalScopes::OpenNot(Scope phrase) {
  if (depth_ == scopes_.size() && !scopes_.empty() &&
      IsPhrase(scopes_.back())) {
    scopes_.back() = phrase;
    return;
  }
  Open(phrase);
}

void ConditionalScopes::Else() {
  if (depth_ != scopes_.size()) return;
  // An ELSE after an IF's ELSE belongs to an IF around it.
  for (std::size_t top = scopes_.size() - PhrasesOnTop(); top > 0; --top) {
    Scope& s = scopes_[top - 1];
    if (s == Scope::kIf) {
      s = Scope::kIfElse;
      scopes_.resize(top);
      depth_ = top;
      return;
    }
    if (s != Scope::kIfElse) return;
  }
}

void ConditionalScopes::When() {
  if (depth_ != scopes_.size()) return;
  const std::size_t top = scopes_.size() - PhrasesOnTop();
  if (top == 0) return;
  const Scope s = scopes_[top - 1];
  if (s != Scope::kEvaluate && s != Scope::kSearch) return;
  scopes_.resize(top);
  depth_ = top;
}

void ConditionalScopes::Close(End end) {
  if (depth_ != scopes_.size()) return;
  for (std::size_t i = scopes_.size(); i > 0; --i) {
    const Scope s = scopes_[i - 1];
    if (IsPhrase(s) ? EndsPhrase(end, s) : EndsScope(end, s)) {
      scopes_.resize(i - 1);
      depth_ = i - 1;
      return;
    }
    // A phrase closes with the scope around it; another scope is closed
    // by its own END-verb only.
    if (!IsPhrase(s)) return;
  }
}

}  // namespace trevica
