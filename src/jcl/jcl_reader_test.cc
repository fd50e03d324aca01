#include "jcl/jcl_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace trevica {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(TREVICA_SOURCE_DIR) + "/src/jcl/testdata/" +
                       name,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  if (s.str().empty()) ADD_FAILURE() << "no fixture " << name;
  return s.str();
}

// The member in one line per unit: "NAME job 1: exec SORT 7 STEP010, ...".
std::string Describe(const JclMember& member) {
  std::string out;
  for (const JclUnit& unit : member.units) {
    out += unit.name + (unit.proc ? " proc " : " job ") +
           std::to_string(unit.line) + ":";
    for (std::size_t c = 0; c < unit.calls.size(); ++c) {
      const JclCall& call = unit.calls[c];
      out += c == 0 ? " " : ", ";
      out += std::string(JclVerbName(call.verb)) + " " + call.to + " " +
             std::to_string(call.line) + " " + call.step;
    }
    out += "\n";
  }
  return out;
}

JclMember Read(const std::string& text, bool procedure_member = false,
               std::size_t piece = 0) {
  JclReader reader("M.jcl", "m", procedure_member);
  if (piece == 0) {
    reader.Feed(text);
  } else {
    for (std::size_t at = 0; at < text.size(); at += piece)
      reader.Feed(std::string_view(text).substr(at, piece));
  }
  return reader.Finish();
}

// A day's batch job: continued JOB and EXEC statements, comments, in-stream
// data after DD * and DD DATA with DLM=, PGM=*.step, "//" ending the job.
TEST(JclReaderTest, AJobOfSeveralSteps) {
  const JclMember member =
      ReadJcl(Fixture("PAYDAILY.jcl"), "PAYDAILY.jcl", "PAYDAILY", false);
  EXPECT_EQ(Describe(member),
            "PAYDAILY job 1: exec SORT 7 STEP010, exec PAYCALC 15 STEP020, "
            "exec PAYPRINT 23 STEP040\n"
            // After "//" a step belongs to a job named after the member.
            "PAYDAILY job 26: exec AFTEREND 26 STRAY\n");
  EXPECT_TRUE(member.notes.empty());
}

// A catalogued procedure with symbolic parameters: a value holding "&" is
// kept as written.
TEST(JclReaderTest, ACataloguedProcedure) {
  const JclMember member =
      ReadJcl(Fixture("PAYPROC.prc"), "PAYPROC.prc", "PAYPROC", true);
  EXPECT_EQ(Describe(member),
            "PAYPROC proc 1: exec &PGM 4 POST, exec IEBGENER 7 BACKUP\n");
}

// A DB2 step through the TSO terminal monitor program: RUN PROGRAM and RUN
// PROG in its in-stream SYSTSIN, "-" and "+" continuations joined; a
// SYSTSIN given by DSN= is not followed; EXEC of a procedure both ways.
TEST(JclReaderTest, ADb2StepAndProcedureCalls) {
  const JclMember member =
      ReadJcl(Fixture("PAYDB2.jcl"), "PAYDB2.jcl", "PAYDB2", false);
  EXPECT_EQ(Describe(member),
            "PAYDB2 job 1: exec IKJEFT01 3 LOAD, tso-run PAYLOAD 8 LOAD, "
            "tso-run PAYAUDIT 11 LOAD, tso-run PAYCHECK 13 LOAD, "
            "exec-proc PAYPROC 16 POSTING, exec-proc PAYPROC 18 POST2, "
            "exec IKJEFT1B 19 UNLOAD\n");
}

TEST(JclReaderTest, SmallerForms) {
  struct {
    const char* name;
    const char* text;
    bool procedure_member;
    const char* units;
  } cases[] = {
      {"steps before any JOB belong to a job named after the member",
       "//S1 EXEC PGM=A\n", false, "M job 1: exec A 1 S1\n"},
      {"in a procedure member, to a procedure named after it",
       "//S1 EXEC PGM=A\n", true, "M proc 1: exec A 1 S1\n"},
      {"an unlabelled PROC is named after the member",
       "// PROC\n//S1 EXEC PGM=A\n// PEND\n", false, "M proc 1: exec A 2 S1\n"},
      {"an in-stream procedure inside a job; after PEND the job goes on",
       "//J JOB\n//P PROC\n//S1 EXEC PGM=A\n// PEND\n//S2 EXEC P\n", false,
       "J job 1: exec-proc P 5 S2\nP proc 2: exec A 3 S1\n"},
      {"keywords in any case, names upper-cased, columns 73-80 unread",
       "//j job\n//s1 exec pgm=abc                                          "
       "          XYZ\n",
       false, "J job 1: exec ABC 2 S1\n"},
      {"DD * data ends at the next // line; DLM= ends DD *",
       "//J JOB\n//IN DD *\n//S1 EXEC PGM=A\n//IN2 DD *,DLM='@@'\n"
       "//S2 EXEC PGM=B\n@@\n//S3 EXEC PGM=C\n",
       false, "J job 1: exec A 3 S1, exec B 5 S2, exec C 7 S3\n"},
      {"a continuation line keeps the statement's first line as its line",
       "//J JOB\n//S1 EXEC PGM=A,\n//  REGION=0M\n//S2 EXEC\n//   PGM=B\n",
       false, "J job 1: exec A 2 S1\n"},
      {"PGM= with nothing or *. gives no call",
       "//J JOB\n//S1 EXEC PGM=\n//S2 EXEC PGM=*.S1.DD\n", false, "J job 1:\n"},
      {"RUN outside a TSO step's SYSTSIN is data",
       "//J JOB\n//S1 EXEC PGM=A\n//SYSTSIN DD *\n RUN PROGRAM(X)\n", false,
       "J job 1: exec A 2 S1\n"},
      {"carriage returns are line ends", "//J JOB\r\n//S1 EXEC PGM=A\r\n",
       false, "J job 1: exec A 2 S1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(Read(c.text, c.procedure_member)), c.units);
    // Fed a byte at a time, the member reads the same.
    EXPECT_EQ(Describe(Read(c.text, c.procedure_member, 1)), c.units);
  }
}

TEST(JclReaderTest, ABadMemberIsNotedWithItsFileAndLine) {
  // A statement continued past the member's end.
  JclMember open = Read("//J JOB\n//S1 EXEC PGM=A,\n");
  ASSERT_EQ(open.notes.size(), 1u);
  EXPECT_EQ(open.notes[0],
            "trevica: M.jcl:2: the statement is continued past the member's "
            "end");
  EXPECT_EQ(Describe(open), "J job 1: exec A 2 S1\n");

  // A statement continued without end is read to its bound, once noted.
  std::string text = "//J JOB\n//S1 EXEC PGM=A,\n";
  for (int i = 0; i < 2000; ++i)
    text += "//  PARM1234567890123456789012345678901234567890=X,\n";
  text += "//  Z=1\n//S2 EXEC PGM=B\n";
  JclMember long_one = Read(text);
  ASSERT_EQ(long_one.notes.size(), 1u);
  EXPECT_EQ(long_one.notes[0],
            "trevica: M.jcl:2: the statement runs past 32768 bytes; the rest "
            "of it is not read");
  EXPECT_EQ(Describe(long_one), "J job 1: exec A 2 S1, exec B 2004 S2\n");

  // A very long line is read to column 72 only.
  JclMember wide = Read("//J JOB\n//S1 EXEC PGM=A" + std::string(1 << 20, 'B') +
                        "\n//S2 EXEC PGM=C\n");
  EXPECT_EQ(Describe(wide),
            "J job 1: exec A" + std::string(57, 'B') + " 2 S1, exec C 3 S2\n");
}

TEST(JclReaderTest, WhatLooksLikeJcl) {
  EXPECT_TRUE(LooksLikeJcl("\n  \n//J JOB\n"));
  EXPECT_TRUE(LooksLikeJcl("//* a comment\n//IN DD *\n"));
  EXPECT_TRUE(LooksLikeJcl("//P PROC\n"));
  EXPECT_FALSE(LooksLikeJcl("       IDENTIFICATION DIVISION.\n//J JOB\n"));
  EXPECT_FALSE(LooksLikeJcl("//* only comments\n//*\n"));
  EXPECT_FALSE(LooksLikeJcl(""));
}

}  // namespace
}  // namespace trevica
