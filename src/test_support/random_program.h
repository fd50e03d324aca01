// Random fixed-format COBOL programs on the ground both reading modes
// share: upper case, sequence numbers in columns 1 to 6, code from column
// 8, and a PROCEDURE DIVISION of sections without paragraphs whose PERFORM
// and CALL statements each stand first on their line with the target after
// them on that line. Around them stand lines that neither mode records:
// MOVE, DISPLAY, IF blocks, comment lines, blank lines, identification text
// past column 72, and a DATA DIVISION whose WORKING-STORAGE SECTION comes
// before the PROCEDURE DIVISION; some programs have CR LF line ends.
// Nothing stands between the PROCEDURE DIVISION header and the first
// section, and no PERFORM has a THRU.
#ifndef TREVICA_TEST_SUPPORT_RANDOM_PROGRAM_H_
#define TREVICA_TEST_SUPPORT_RANDOM_PROGRAM_H_

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace trevica {

enum class ProgramShape {
  // Any section may perform any section, itself included: cycles, sections
  // nothing performs, links repeated anywhere in a section.
  kAnyLinks,
  // Every section is performed by at most one section before it (no
  // recursion, no section under two callers), at most eight levels deep.
  kTree,
};

struct RandomProgram {
  std::string source;
  std::vector<std::string> sections;  // in source order
  // A section that no chain of PERFORMs from a section nothing performs
  // reaches (a cycle that nothing outside it performs).
  bool unreached_cycle = false;
};

namespace random_program_detail {

class Generator {
 public:
  Generator(std::uint32_t seed, ProgramShape shape)
      : rng_(seed), shape_(shape) {}

  RandomProgram Make(std::uint32_t seed) {
    RandomProgram out;
    if (Below(4) == 0) line_end_ = "\r\n";
    const int sections = 1 + Below(24);
    for (int i = 0; i < sections; ++i) out.sections.push_back(SectionName(i));
    names_ = &out.sections;

    // Who performs whom, decided before any line is written.
    std::vector<std::vector<int>> performs(sections);
    if (shape_ == ProgramShape::kTree) {
      std::vector<int> depth(sections, 0);
      for (int i = 1; i < sections; ++i) {
        if (Below(4) == 0) continue;  // another root
        int parent = Below(i);
        if (depth[parent] >= 8) continue;
        depth[i] = depth[parent] + 1;
        performs[parent].push_back(i);
      }
    } else {
      for (int i = 0; i < sections; ++i) {
        int n = Below(5);
        for (int k = 0; k < n; ++k) {
          // Mostly forwards, so that many programs have no cycle at all.
          bool backwards = Below(6) == 0;
          int target = backwards ? Below(i + 1) : i + Below(sections - i);
          if (target == i && Below(2) == 0) continue;
          performs[i].push_back(target);
        }
      }
    }
    out.unreached_cycle = HasUnreached(performs);

    const std::string program_id = "RAND" + std::to_string(seed % 10000);
    Code("IDENTIFICATION DIVISION.");
    Code(std::string("PROGRAM-ID. ") + program_id + ".");
    if (Below(2) == 0) Comment("WRITTEN TO BE READ, NOT RUN.");
    if (Below(3) != 0) {
      Code("ENVIRONMENT DIVISION.");
      Code("DATA DIVISION.");
      Code("WORKING-STORAGE SECTION.");
      Code("01  WS-A              PIC 9(4) VALUE 0.");
      Code("01  WS-EOF            PIC X VALUE 'N'.");
      Code("01  WS-PGM            PIC X(8) VALUE 'SUBDYN'.");
      Code("01  WS-CALL-TARGET    PIC X(8).");
    }
    Code(Below(4) == 0 ? "PROCEDURE DIVISION USING WS-A."
                       : "PROCEDURE DIVISION.");
    if (Below(3) == 0) Comment("THE SECTIONS FOLLOW.");
    if (Below(4) == 0) Blank();

    for (int i = 0; i < sections; ++i) {
      Code(out.sections[static_cast<std::size_t>(i)] + " SECTION.");
      // Each planned PERFORM once, some of them repeated, in random order,
      // mixed with calls and lines that record nothing.
      std::vector<int> statements;
      for (int target : performs[static_cast<std::size_t>(i)]) {
        statements.push_back(target);
        int repeats = Below(8) == 0 ? Below(12) : 0;
        for (int r = 0; r < repeats; ++r) statements.push_back(target);
      }
      int others = Below(6);
      for (int k = 0; k < others; ++k) statements.push_back(-1);
      Shuffle(&statements);
      for (std::size_t k = 0; k < statements.size(); ++k) {
        bool last = k + 1 == statements.size();
        Statement(statements[k], last);
      }
    }
    out.source = std::move(text_);
    return out;
  }

 private:
  int Below(int n) {
    return static_cast<int>(rng_() % static_cast<std::uint32_t>(n));
  }

  template <typename T>
  void Shuffle(std::vector<T>* v) {
    for (std::size_t i = v->size(); i > 1; --i)
      std::swap((*v)[i - 1],
                (*v)[static_cast<std::size_t>(Below(static_cast<int>(i)))]);
  }

  std::string SectionName(int i) {
    static const char* const kWords[] = {"MAIN",  "INIT",  "READ",  "CALC",
                                         "PRINT", "TOTAL", "CLOSE", "ERROR",
                                         "CHECK", "LOOP",  "EMP",   "FILE",
                                         "HEAD",  "NEXT",  "OPEN"};
    std::string name = std::to_string(1000 + 100 * i + Below(100));
    int words = 1 + Below(3);
    for (int w = 0; w < words; ++w)
      name += std::string("-") + kWords[Below(15)];
    if (Below(2) == 0) name += "-SEC";
    if (Below(10) == 0) {  // the longest name the tests allow
      name += "-";
      name.resize(30, 'X');
    }
    return name;
  }

  // One line: the sequence area, the indicator, then |code| from column 8;
  // sometimes identification text in columns 73 to 80.
  void Line(char indicator, const std::string& code) {
    ++line_;
    std::string line;
    if (Below(8) == 0) {
      line = "      ";
    } else {
      line = std::to_string(line_ * 100 % 1000000);
      line.insert(0, 6 - line.size(), '0');
    }
    line += indicator;
    line += code;
    // Code past column 72 would be cut off: the generator never writes any.
    if (line.size() > 72)
      throw std::logic_error("generated line too long: " + line);
    if (Below(6) == 0 && line.size() <= 72) {
      line.resize(72, ' ');
      line += "RANDPROG";
    }
    text_ += line + line_end_;
  }
  void Code(const std::string& code) { Line(' ', code); }
  void Statement(const std::string& code) { Code("    " + code); }
  void Comment(const std::string& text) { Line('*', " " + text); }
  void Blank() {
    ++line_;
    text_ += line_end_;
  }

  // A PERFORM of section |target|, or with -1 something else; the last
  // statement of a section ends its sentence.
  void Statement(int target, bool last) {
    const std::string end = last ? "." : (Below(4) == 0 ? "." : "");
    if (target >= 0) {
      Perform((*names_)[static_cast<std::size_t>(target)], end);
      return;
    }
    switch (Below(12)) {
      case 0:
      case 1: {
        static const char* const kPrograms[] = {"'SUBPROG'", "'DATECNV'",
                                                "\"DBWRITE\"", "'LOG-WRITER'"};
        std::string program = kPrograms[Below(4)];
        if (Below(3) == 0)
          Statement("CALL " + program + " USING WS-A WS-EOF" + end);
        else
          Statement("CALL " + program + end);
        return;
      }
      case 2:
        Statement(std::string("CALL ") +
                  (Below(2) ? "WS-PGM" : "WS-CALL-TARGET") + end);
        return;
      case 3:
        // A paragraph name that the program never defines: a leaf.
        Perform(Below(2) ? "8000-NO-SUCH-PARA" : "9999-EXIT-PARA", end);
        return;
      case 4:
        Statement("MOVE 1 TO WS-A" + end);
        return;
      case 5:
        Statement("DISPLAY 'PERFORM NOTHING HERE'" + end);
        return;
      case 6:
        Statement("ADD 1 TO WS-A" + end);
        return;
      case 7: {
        // An IF block around recorded statements and a MOVE.
        Statement("IF WS-A = 1");
        Statement("    MOVE 'Y' TO WS-EOF");
        if (Below(2) == 0) {
          Statement("ELSE");
          Statement("    MOVE 'N' TO WS-EOF");
        }
        Statement("END-IF" + end);
        return;
      }
      case 8:
        Comment(Below(2) ? "NOTE: PERFORM 7777-IN-A-COMMENT IS NOT CODE"
                         : "OLD CODE: CALL 'GONE' AND PERFORM 7777-GONE");
        if (!end.empty()) Statement("CONTINUE" + end);
        return;
      case 9:
        Blank();
        if (!end.empty()) Statement("CONTINUE" + end);
        return;
      case 10:
        Statement("MOVE 'SUBDYN' TO WS-CALL-TARGET" + end);
        return;
      default:
        Statement("COMPUTE WS-A = WS-A * 2 + 1" + end);
        return;
    }
  }

  void Perform(const std::string& target, const std::string& end) {
    switch (Below(6)) {
      case 0:
        Statement("PERFORM " + target + " 2 TIMES" + end);
        return;
      case 1:
        Statement("PERFORM " + target + " UNTIL WS-EOF = 'Y'" + end);
        return;
      case 2:
        if (target.size() > 20) break;  // it would pass column 72
        Statement("PERFORM " + target + " WITH TEST AFTER UNTIL WS-A > 3" +
                  end);
        return;
      default:
        break;
    }
    Statement("PERFORM " + target + end);
  }

  static bool HasUnreached(const std::vector<std::vector<int>>& performs) {
    const std::size_t n = performs.size();
    std::vector<char> performed(n, 0), reached(n, 0);
    for (const auto& targets : performs)
      for (int t : targets) performed[static_cast<std::size_t>(t)] = 1;
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < n; ++i)
      if (!performed[i]) {
        reached[i] = 1;
        stack.push_back(i);
      }
    while (!stack.empty()) {
      std::size_t u = stack.back();
      stack.pop_back();
      for (int t : performs[u]) {
        if (reached[static_cast<std::size_t>(t)]) continue;
        reached[static_cast<std::size_t>(t)] = 1;
        stack.push_back(static_cast<std::size_t>(t));
      }
    }
    for (std::size_t i = 0; i < n; ++i)
      if (!reached[i]) return true;
    return false;
  }

  std::mt19937 rng_;
  ProgramShape shape_;
  std::string text_;
  int line_ = 0;
  std::string line_end_ = "\n";  // LF, or CR LF for a whole program
  const std::vector<std::string>* names_ = nullptr;
};

}  // namespace random_program_detail

// The program of |seed|: the same seed always gives the same text.
inline RandomProgram GenerateProgram(std::uint32_t seed, ProgramShape shape) {
  return random_program_detail::Generator(seed, shape).Make(seed);
}

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_RANDOM_PROGRAM_H_
