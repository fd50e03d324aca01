// Reading a member of JCL for the programs it starts: JOB, PROC and PEND,
// EXEC PGM= and EXEC of a procedure, in-stream data (DD *, DD DATA, DLM=)
// passed over, and the RUN PROGRAM commands in the in-stream SYSTSIN of a
// TSO batch step (IKJEFT01, IKJEFT1A, IKJEFT1B). Columns 73-80 are not
// read; a line is kept to its first 80 bytes, a statement (continuations
// joined) and a TSO command to kMaxStatementBytes, so memory grows with
// the jobs and steps found, never with the lines or their length.
#ifndef TREVICA_JCL_JCL_READER_H_
#define TREVICA_JCL_JCL_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jcl/jcl_model.h"

namespace trevica {

class JclReader {
 public:
  static constexpr std::size_t kMaxStatementBytes = 32768;

  // |path| names the member in notes; |base_name| (upper-cased) names the
  // job of steps before any JOB statement, or, in a |procedure_member|, the
  // procedure they belong to.
  JclReader(std::string path, std::string base_name, bool procedure_member);

  // The member's bytes, in as many pieces as they come.
  void Feed(std::string_view bytes);
  // The member once its last byte was fed.
  JclMember Finish();

 private:
  enum class Data { kNone, kStar, kData };
  // Text with the line each of its pieces came from.
  struct Lined {
    std::string text;
    std::vector<std::pair<std::size_t, std::uint64_t>> starts;
    bool full = false;  // it reached kMaxStatementBytes
    void Clear() {
      text.clear();
      starts.clear();
      full = false;
    }
    // Appends what room is left for.
    void Append(std::string_view piece, std::uint64_t line);
    std::uint64_t LineAt(std::size_t offset) const;
  };

  void Line(std::string_view text);
  void StatementLine(std::string_view text);
  // Appends the operand field that begins at |text| (up to the first blank
  // outside quotes) to the statement.
  void TakeOperands(std::string_view text);
  void FinishStatement();
  void Statement();
  void Exec();
  void Dd();
  void EndData();
  void TsoLine(std::string_view text);
  void TsoCommand();
  // The unit the next step belongs to, opened when there is none.
  JclUnit& StepUnit();
  void AddCall(std::string to, JclVerb verb, std::uint64_t line);
  void Note(std::uint64_t line, std::string_view text);

  std::string path_;
  std::string base_name_;
  bool procedure_member_;
  JclMember member_;

  std::string line_;  // the physical line being read, to 80 bytes
  std::uint64_t line_no_ = 1;

  // The statement being read: its first line, name, operation, operands.
  bool pending_ = false;
  bool continues_ = false;  // its operands ended in "," or inside quotes
  bool in_quote_ = false;
  std::uint64_t statement_line_ = 0;
  std::string name_;
  std::string operation_;
  Lined operands_;

  int unit_ = -1;        // the job or procedure steps go to; -1 none
  int outer_unit_ = -1;  // the job an in-stream PROC stands in
  std::string step_;
  bool tso_step_ = false;

  Data data_ = Data::kNone;
  std::string delimiter_;
  bool tso_input_ = false;  // the data is a TSO step's SYSTSIN
  Lined tso_;               // the TSO command being joined
  bool tso_joining_ = false;
  bool tso_strip_ = false;  // "+": the next line's leading blanks go
};

// Whether |head|, the first bytes of a file, reads as JCL: its first line
// that is not blank begins with "//", and a JOB, EXEC, PROC or DD
// statement stands in it.
bool LooksLikeJcl(std::string_view head);

// Reads the whole of |bytes| as one member.
JclMember ReadJcl(std::string_view bytes, const std::string& path,
                  const std::string& base_name, bool procedure_member);

}  // namespace trevica

#endif  // TREVICA_JCL_JCL_READER_H_
