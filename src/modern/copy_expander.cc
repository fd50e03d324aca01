/*
 * Turns a source and the copybooks it names into one stream of tokens for a ModernPass. Read loops
 * over a stack of levels, feeding blocks of the innermost file to a tokenizer, whose tokens come
 * back through OnToken. At the end of a COPY statement OnToken sets expand_ and stops the
 * tokenizer, so that Expand pushes the new level from the loop and not from inside a callback.
 * Other tokens go through the sinks to OnSourceToken, which packs file and line into one number;
 * Locate unpacks it once the pass has filled the model.
 */
#include "modern/copy_expander.h"

#include <cstring>
#include <system_error>
#include <utility>

#include "core/names.h"
#include "modern/modern_pass.h"

namespace trevica {

namespace {

// A token's line as the pass is given it: the line in its file, and the
// file above this bit.
constexpr int kFileShift = 40;
constexpr std::uint64_t kLineMask = (std::uint64_t{1} << kFileShift) - 1;

// |word| is |upper| without regard to ASCII case.
bool Is(std::string_view word, std::string_view upper) {
  return SameName(word, upper, TextEncoding::kUtf8);
}

bool IsWord(const Token& t, std::string_view upper) {
  return t.kind == TokenKind::kWord && Is(t.text, upper);
}

bool IsName(const Token& t) {
  return t.kind == TokenKind::kWord || t.kind == TokenKind::kLiteral;
}

// A name as the model shows it: a literal without its quotes.
std::string_view Shown(std::string_view name) {
  std::string_view text;
  return LiteralText(name, &text) ? text : name;
}

// The length of the word REPLACING that begins the word |text|, with
// pseudo-text glued to it (`REPLACING==A==`), or 0.
std::size_t GluedReplacing(std::string_view text) {
  static constexpr std::string_view kWord = "REPLACING";
  // At least 11 bytes, REPLACING and both equals signs: for REPLACING==A== the result is 9, and
  // the caller hands ==A== to the parser.
  return text.size() > kWord.size() + 1 &&
                 Is(text.substr(0, kWord.size()), kWord) &&
                 text.substr(kWord.size()).starts_with("==")
             ? kWord.size()
             : 0;
}

// The directory prefix of |path|: up to its last '/', or "".
std::string_view DirectoryOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view()
                                         : path.substr(0, slash + 1);
}

// The bytes of |p| before a 0x1A, which ends the data (|*marked| then).
std::size_t Unmarked(const char* p, std::size_t size, bool* marked) {
  const void* mark = std::memchr(p, 0x1A, size);
  *marked = mark != nullptr;
  return mark == nullptr
             ? size
             : static_cast<std::size_t>(static_cast<const char*>(mark) - p);
}

}  // namespace

CopyExpander::CopyExpander()
    : block_(new char[kBlockBytes]),
      source_block_(new char[kBlockBytes]),
      splitter_(static_cast<SourceTokenSink*>(this)) {}
CopyExpander::~CopyExpander() = default;

// The source keeps a tokenizer of its own, the pass's, so its state survives while copybooks are
// read. All copybook levels share the other one.
ModernTokenizer* CopyExpander::Current() {
  return levels_.size() == 1 ? pass_->mutable_tokenizer()
                             : &copybook_tokenizer_;
}

// File 1 is copybook_files[0]. The reference points into that vector, so a path that IdOf adds may
// invalidate it.
const std::string& CopyExpander::PathOf(std::uint32_t file) const {
  return file == 0 ? source_path_ : file_->copybook_files[file - 1];
}

std::uint32_t CopyExpander::IdOf(const std::string& path) {
  // A new path gets the next number from 1 up, and a path seen before its old one. in_chain_ grows
  // in step, so each number is also a valid index there.
  auto [it, added] =
      ids_.try_emplace(path, static_cast<std::uint32_t>(
                                 file_->copybook_files.size() + 1));
  if (added) {
    file_->copybook_files.push_back(path);
    in_chain_.push_back(0);
  }
  return it->second;
}

std::string CopyExpander::Where(std::uint32_t index) const {
  const CopyStatement& st = file_->copybooks[index];
  return PathOf(st.file) + ':' + std::to_string(st.line) + ": copybook " +
         st.name;
}

void CopyExpander::Note(std::string text, std::string once) {
  file_->notes.push_back({std::move(text), std::move(once)});
}

bool CopyExpander::Read(FileSystem* fs, int handle, std::string_view path,
                        CopybookFinder* finder, ColumnRule rule,
                        ModernPass* pass, FileModel* file) {
  fs_ = fs;
  finder_ = finder;
  pass_ = pass;
  file_ = file;
  rule_ = rule;
  encoding_ =
      rule == ColumnRule::kUtf8 ? TextEncoding::kUtf8 : TextEncoding::kCp932;
  source_path_.assign(path);
  file->copybook_files.clear();
  file->copybooks.clear();
  file->notes.clear();
  ids_.clear();
  // The source is file 0 and counts as open for the whole reading, so a copybook that copies the
  // source is refused like one that copies itself.
  ids_.emplace(source_path_, 0);
  in_chain_.assign(1, 1);
  replace_.emplace(encoding_, &splitter_,
                   [this](const PhraseError& error) { NoteFault(error); });
  levels_.clear();
  levels_.emplace_back();
  levels_[0].handle = handle;
  // The bottom of the chain of sinks: a copybook without REPLACING takes over the sink of its
  // holder, and so may hand its tokens straight to replace_.
  levels_[0].sink = &*replace_;
  pass_->mutable_tokenizer()->set_colons_in_words(true);
  open_ = 0;
  // Level 0 is never a candidate for closing, since its handle belongs to the caller.
  lowest_open_ = 1;
  step_ = Step::kNone;
  parser_.reset();
  phrase_.reset();
  expand_ = false;
  finishing_ = false;
  source_size_ = source_at_ = 0;
  source_marked_ = false;
  bool read_whole = true;
  for (;;) {
    Level& top = levels_.back();
    if (top.ended) {
      if (levels_.size() == 1) break;
      Pop();
      continue;
    }
    bool at_end = false;
    if (levels_.size() == 1) {
      // The source's block is kept while its copybooks are read, and the
      // reading goes on in it after the COPY statement.
      if (source_at_ < source_size_) {
        const std::int64_t used =
            pass_->FeedThrough(source_block_.get() + source_at_,
                               source_size_ - source_at_, this);
        if (expand_) {
          // The period may stand in a line begun in the block before,
          // which is read again from there.
          const auto at = static_cast<std::int64_t>(source_at_) + used;
          if (at >= 0) {
            source_at_ = static_cast<std::size_t>(at);
          } else {
            // The period's line began before this block. With the block at 16384, source_at_ 0 and
            // used -20, reading starts again at 16364, and the block is dropped so that the next
            // round reads from there.
            top.offset = source_start_ - static_cast<std::uint64_t>(-at);
            source_size_ = source_at_ = 0;
            source_marked_ = false;
          }
          Expand();
          continue;
        }
        source_at_ = source_size_;
        continue;
      }
      if (!source_marked_) {
        int err = 0;
        const long n = fs_->ReadAt(top.handle, top.offset, source_block_.get(),
                                   kBlockBytes, &err);
        // Only this failure makes the result false. The loop ends without the tokenizer's Finish,
        // but replace_ still hands on what it holds.
        if (n < 0) {
          read_whole = false;
          break;
        }
        if (n > 0) {
          source_start_ = top.offset;
          top.offset += static_cast<std::uint64_t>(n);
          source_size_ = Unmarked(source_block_.get(),
                                  static_cast<std::size_t>(n), &source_marked_);
          source_at_ = 0;
          continue;
        }
      }
      at_end = true;
    } else if (top.handle < 0 && !Reopen(&top)) {
      at_end = true;
    } else {
      int err = 0;
      const long n =
          fs_->ReadAt(top.handle, top.offset, block_.get(), kBlockBytes, &err);
      // A copybook that fails midway is noted and treated as ended there; its holder then goes on.
      if (n < 0) {
        Note(Where(top.statement) + ": " + PathOf(top.file) + ": " +
             std::generic_category().message(err));
        at_end = true;
      } else if (n == 0) {
        at_end = true;
      } else {
        bool marked = false;
        const std::size_t size =
            Unmarked(block_.get(), static_cast<std::size_t>(n), &marked);
        const std::int64_t used =
            copybook_tokenizer_.Feed(block_.get(), size, this);
        // The offset is set before Expand pushes a level, which may move the levels and leave top
        // dangling. A negative count would still move it back, as unsigned addition wraps.
        if (expand_) {
          // Read on after the statement's period when back here.
          levels_.back().offset += static_cast<std::uint64_t>(used);
          Expand();
          continue;
        }
        top.offset += static_cast<std::uint64_t>(n);
        at_end = marked;
      }
    }
    if (!at_end) continue;
    // Finish may hand over the last tokens, among them the period of a COPY statement. The flag
    // keeps OnToken from calling Stop then, as no block is being fed.
    finishing_ = true;
    Current()->Finish(this);
    finishing_ = false;
    // Marked before Expand below, so that when the copybook pushed there has been popped, this
    // level is popped or ends the loop instead of being read again.
    levels_.back().ended = true;
    if (step_ == Step::kName) {
      // COPY and nothing after it: a word like any other.
      step_ = Step::kNone;
      DeliverCopyWord();
    } else if (step_ == Step::kReplace) {
      // A REPLACE goes on in the text of the level below, as it does for
      // the REPLACE statements after the replacements; the target file's
      // end ends it.
      if (levels_.size() == 1) {
        step_ = Step::kNone;
        parser_.reset();
      }
    } else if (step_ != Step::kNone) {
      if (step_ == Step::kReplacing) {
        // A fault met in the phrase, or its pseudo-text open; that the
        // phrase did not end is the note below.
        const bool pseudo = parser_->in_pseudo_text();
        const bool fault = parser_->phrase().error.has_value();
        parser_->Finish();
        phrase_ = parser_->TakePhrase();
        parser_.reset();
        if (phrase_->error && (pseudo || fault)) NoteFault(*phrase_->error);
      }
      Note(PathOf(levels_.back().file) + ':' +
           std::to_string(copy_line_ & kLineMask) +
           ": COPY statement not ended");
      // The copybook is still read when the statement lacks its period, with whatever name,
      // library and phrase were gathered.
      expand_ = true;
    }
    if (expand_) Expand();
  }
  while (levels_.size() > 1) Pop();
  replace_->Finish();
  replace_.reset();
  return read_whole;
}

// The COPY statement as a state machine. COPY A OF B. goes kName, kAfterName, kLibrary,
// kAfterName, and its period breaks out of the switch to the common end. A case that returns waits
// for the next token; nothing of the statement reaches Deliver.
void CopyExpander::OnToken(const Token& token) {
  switch (step_) {
    case Step::kNone:
      if (IsWord(token, "COPY")) {
        step_ = Step::kName;
        // Kept as written, with its line and area, because the word must still be delivered if no
        // name follows.
        copy_word_.assign(token.text);
        copy_area_a_ = token.area_a;
        copy_line_ = token.line;
        name_.clear();
        library_.clear();
        return;
      }
      // Delivered first, because replace_ carries out the REPLACE statement and needs all its
      // tokens; parser_ only follows along to find where it ends.
      Deliver(token);
      if (token.kind == TokenKind::kWord) {
        const std::size_t word = ReplaceStatements::StatementWord(token.text);
        if (word > 0) {
          step_ = Step::kReplace;
          parser_.emplace(ReplacingParser::Statement::kReplace);
          // Operands may be glued to the word; the parser then gets the rest of the token, while
          // replace_ has received it whole.
          if (word < token.text.size()) {
            SourceToken rest = Sourced(token);
            rest.text.remove_prefix(word);
            if (parser_->Push(rest)) {
              step_ = Step::kNone;
              parser_.reset();
            }
          }
        }
      }
      return;
    case Step::kReplace:
      // Its pseudo-text may spell COPY: no COPY statement there.
      Deliver(token);
      if (parser_->Push(Sourced(token))) {
        step_ = Step::kNone;
        parser_.reset();
      }
      return;
    case Step::kName:
      if (IsName(token)) {
        name_.assign(token.text);
        step_ = Step::kAfterName;
        return;
      }
      {
        // No name: no COPY statement after all.
        step_ = Step::kNone;
        DeliverCopyWord();
      }
      // The token after the false COPY is judged afresh. step_ is kNone by now, so this goes one
      // call deep.
      OnToken(token);
      return;
    case Step::kAfterName:
      if (token.kind == TokenKind::kPeriod) break;
      if (IsWord(token, "OF") || IsWord(token, "IN")) {
        step_ = Step::kLibrary;
      } else if (IsWord(token, "REPLACING")) {
        step_ = Step::kReplacing;
        parser_.emplace(ReplacingParser::Statement::kCopyReplacing);
      } else if (const std::size_t word = token.kind == TokenKind::kWord
                                              ? GluedReplacing(token.text)
                                              : 0;
                 word > 0) {
        step_ = Step::kReplacing;
        parser_.emplace(ReplacingParser::Statement::kCopyReplacing);
        SourceToken rest = Sourced(token);
        rest.text.remove_prefix(word);
        if (parser_->Push(rest)) {
          EndPhrase();
          break;
        }
      }
      // SUPPRESS, PRINTING, and whatever else stands before the period.
      return;
    case Step::kLibrary:
      if (token.kind == TokenKind::kPeriod) break;
      if (IsName(token)) library_.assign(token.text);
      step_ = Step::kAfterName;
      return;
    case Step::kReplacing:
      // The operands, for the filter of the copybook's level.
      if (!parser_->Push(Sourced(token))) return;
      EndPhrase();
      break;
  }
  // The statement's separator period: the copybook is read from here on,
  // and this level's reading goes on after the period once it has ended.
  step_ = Step::kNone;
  expand_ = true;
  // Makes the tokenizer return from its feed after this token, so that the holder's text behind
  // the period is not delivered ahead of the copybook's.
  if (!finishing_) Current()->Stop();
}

// Takes the file from the innermost level, so it must be called before that level is popped or
// another pushed.
SourceToken CopyExpander::Sourced(const Token& token) const {
  return {token.kind, token.text, token.line, levels_.back().file,
          token.area_a};
}

void CopyExpander::EndPhrase() {
  phrase_ = parser_->TakePhrase();
  parser_.reset();
  if (phrase_->error) NoteFault(*phrase_->error);
}

void CopyExpander::NoteFault(const PhraseError& error) {
  Note(PathOf(error.file) + ':' + std::to_string(error.line) + ": " +
       error.message);
}

void CopyExpander::DeliverCopyWord() {
  Token copy;
  copy.text = copy_word_;
  copy.line = copy_line_;
  copy.area_a = copy_area_a_;
  Deliver(copy);
}

void CopyExpander::Deliver(const Token& token) {
  levels_.back().sink->OnSourceToken(Sourced(token));
}

// The last stop after the splitter. The file comes from the token and not from levels_, since a
// filter may release a token after other levels have come or gone. Source tokens keep their plain
// line, file 0 adding no bits.
void CopyExpander::OnSourceToken(const SourceToken& token) {
  Token t;
  t.kind = token.kind;
  t.text = token.text;
  t.line = token.line;
  if (token.file != 0) t.line |= std::uint64_t{token.file} << kFileShift;
  t.area_a = token.area_a;
  pass_->OnToken(t);
}

// Records the statement first, found or not, then pushes a level for its copybook. Each early
// return pushes nothing, so the reading simply goes on in the holder after the period.
void CopyExpander::Expand() {
  expand_ = false;
  step_ = Step::kNone;
  // Taken out of the member so that the operands cannot carry over to the next COPY statement.
  std::optional<ReplacingPhrase> phrase = std::move(phrase_);
  phrase_.reset();
  const std::uint32_t holder = levels_.back().file;
  const auto index = static_cast<std::uint32_t>(file_->copybooks.size());
  // The reference stays valid to the end, as nothing below adds to copybooks.
  CopyStatement& st = file_->copybooks.emplace_back();
  st.name.assign(Shown(name_));
  st.has_library = !library_.empty();
  st.library.assign(Shown(library_));
  st.line = copy_line_ & kLineMask;
  st.file = holder;
  const std::string holder_path = PathOf(holder);
  CopyRequest request;
  request.holder_dir = DirectoryOf(holder_path);
  request.name = name_;
  request.library = library_;
  CopybookFound found = finder_->Find(request);
  if (found.outcome != CopybookFound::Outcome::kFound) {
    std::string text = Where(index) + " not found";
    if (found.outcome == CopybookFound::Outcome::kNotRegular)
      text += " (" + found.path + " is not a regular file)";
    // The second argument joins the holder's path and the name's key, so repeated COPYs of one
    // missing name in one file carry the same key.
    Note(std::move(text),
         holder_path + '\n' + NameKey(st.name, TextEncoding::kUtf8));
    pass_->MissedCopybook();
    return;
  }
  st.found = true;
  st.path = found.path;
  const std::uint32_t id = IdOf(found.path);
  // Catches loops: if A copies B and B copies A, the count of A is still 1 at the second COPY.
  // Copying A twice in a row is fine, as Pop has brought the count back to 0.
  if (in_chain_[id] > 0) {
    Note(Where(index) + " copies itself");
    return;
  }
  if (open_ >= kMostOpen) CloseOutermost();
  int err = 0;
  const int handle = fs_->OpenRead(found.path, &err);
  if (handle < 0) {
    Note(Where(index) + ": " + found.path + ": " +
         std::generic_category().message(err));
    pass_->MissedCopybook();
    return;
  }
  // Read in the format in force at the COPY statement, and only so.
  const bool free_format = Current()->free_format();
  // The shared tokenizer is reset below, so a holding copybook must save its state first. The
  // source needs no saving.
  if (levels_.size() > 1) levels_.back().resume = copybook_tokenizer_.Save();
  SourceTokenSink* const below = levels_.back().sink;
  Level& level = levels_.emplace_back();
  level.file = id;
  level.statement = index;
  level.handle = handle;
  level.sink = below;
  if (phrase && !phrase->pairs.empty()) {
    // Held by pointer, so the filter's address stays the same when levels_ grows and moves its
    // elements; the sinks of inner levels may point to it.
    level.filter =
        std::make_unique<ReplacingFilter>(std::move(*phrase), encoding_, below);
    level.sink = level.filter.get();
  }
  ++open_;
  ++in_chain_[id];
  copybook_tokenizer_.Reset(free_format, rule_);
  copybook_tokenizer_.set_colons_in_words(true);
  copybook_tokenizer_.HeaderSeen();
}

// Undoes Expand. The filter must finish before pop_back destroys it, and the tokenizer is restored
// only after that, from the state of the holder that is now on top.
void CopyExpander::Pop() {
  Level& top = levels_.back();
  if (top.handle >= 0) {
    int err = 0;
    fs_->Close(top.handle, &err);
    --open_;
  }
  --in_chain_[top.file];
  // What the copybook's REPLACING still holds goes on before the text
  // after its COPY statement.
  if (top.filter) top.filter->Finish();
  levels_.pop_back();
  if (levels_.size() > 1) copybook_tokenizer_.Restore(levels_.back().resume);
}

// Opens a level that CloseOutermost closed. Its offset was kept, so reading goes on where it
// stopped. On failure the caller treats the level as ended.
bool CopyExpander::Reopen(Level* level) {
  if (open_ >= kMostOpen) CloseOutermost();
  int err = 0;
  level->handle = fs_->OpenRead(PathOf(level->file), &err);
  if (level->handle < 0) {
    Note(Where(level->statement) + ": " + PathOf(level->file) + ": " +
         std::generic_category().message(err));
    return false;
  }
  ++open_;
  const auto at = static_cast<std::size_t>(level - levels_.data());
  // Makes the level a candidate for closing again: with the mark at 2, reopening level 1 sets it
  // back to 1.
  if (at < lowest_open_) lowest_open_ = at;
  return true;
}

// Gives up the open copybook furthest from the innermost, since the reading comes back to it last.
// Levels already closed are stepped over.
void CopyExpander::CloseOutermost() {
  while (lowest_open_ < levels_.size() && levels_[lowest_open_].handle < 0)
    ++lowest_open_;
  if (lowest_open_ >= levels_.size()) return;
  int err = 0;
  fs_->Close(levels_[lowest_open_].handle, &err);
  levels_[lowest_open_].handle = -1;
  --open_;
}

// Run it once, after the pass has filled the programs: a second run would find the upper bits gone
// and set each file to 0.
void CopyExpander::Locate(FileModel* file) {
  for (Program& program : file->programs) {
    for (Unit& unit : program.units) {
      unit.file = static_cast<std::uint32_t>(unit.line >> kFileShift);
      unit.line &= kLineMask;
    }
    for (Link& link : program.links) {
      link.file = static_cast<std::uint32_t>(link.line >> kFileShift);
      link.line &= kLineMask;
    }
    for (CallSite& site : program.call_sites) {
      site.file = static_cast<std::uint32_t>(site.line >> kFileShift);
      site.line &= kLineMask;
    }
  }
}

}  // namespace trevica
