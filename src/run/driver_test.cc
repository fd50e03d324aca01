/*
 * Runs RunTrevica with whole argument lists and checks what comes out: exit status, console lines,
 * hints, the document, the charts written and the files opened. The fixture's RunOn builds argv,
 * calls the driver and notes whether the run was a document or a view; Shown then uses that note
 * to drop the banner, so it must be called after RunOn. Source, TwoSections and their companions
 * build COBOL text together with the chart and console lines expected for it. Files mostly live in
 * memory, where failures to open, read or write can be planted by name; links between files need a
 * real directory. The recording console keeps adding to what it holds, so a test that runs the
 * driver more than once replaces it before each further run.
 */
#include "run/driver.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "run/usage.h"
#include "test_support/box_drawing.h"
#include "test_support/cobol_source.h"
#include "test_support/memory_file_system.h"
#include "test_support/recording_console.h"
#include "test_support/temp_dir.h"
#include "textio/real_file_system.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

using Names = std::vector<std::string>;

// A MemoryFileSystem that lists a directory backwards (so only the program's
// own sorting can put the names in order) and records what was opened.
class WatchedFileSystem : public MemoryFileSystem {
 public:
  // Reverses just the names this call adds, from |first| on, and leaves what the caller already
  // had in |names| in place. The count goes up for a listing that fails too.
  bool ListFiles(const std::string& dir, const NameFilter& wanted,
                 Names* names) override {
    ++listings;
    std::size_t first = names->size();
    bool ok = MemoryFileSystem::ListFiles(dir, wanted, names);
    std::reverse(names->begin() + static_cast<long>(first), names->end());
    return ok;
  }
  // The path is recorded before the base class tries to open it, so |opened| also holds files that
  // failed to open, in the order of the attempts.
  int OpenRead(const std::string& path, int* err) override {
    {
      // (--modern reads files ahead on threads of their own.)
      std::lock_guard<std::mutex> lock(opened_lock_);
      opened.push_back(path);
    }
    return MemoryFileSystem::OpenRead(path, err);
  }

  // Counts listings, not targets: a usage or version run must leave it at 0, and a run of the
  // default reading adds one for each target, even one that is a plain file name.
  int listings = 0;
  Names opened;

 private:
  std::mutex opened_lock_;
};

// A source file: each line is put after the sequence area and a blank
// indicator column.
std::string Source(std::initializer_list<std::string> lines) {
  // Seven blanks fill columns 1 to 7, so a line given without indent starts in column 8 and one
  // given with four blanks starts in column 12, as fixed-format COBOL expects of headers and
  // statements.
  std::string text;
  for (const std::string& line : lines) text += "       " + line + "\n";
  return text;
}

// Lines 3 and 5 hold the two SECTION headers; line 4 performs the second.
std::string TwoSections(const std::string& tag) {
  // The text ends inside the second section, with nothing to close it, so a file charted next also
  // shows whether the state of this one was dropped.
  return Source({"IDENTIFICATION DIVISION.", "PROCEDURE DIVISION.",
                 tag + "-MAIN SECTION.", "    PERFORM " + tag + "-SUB.",
                 tag + "-SUB SECTION.", "    EXIT."});
}

// What stands before a name in a chart: kLast before the last callee of its caller, kNext before
// one that has others after it.
const std::string kLast = kLastBranch + kBar;
const std::string kNext = kBranch + kBar;

// The chart file of TwoSections(tag) stored as |file|.
std::string TwoSectionsChart(const std::string& file, const std::string& tag) {
  // The 0003 counts table entries, not names: the two SECTION headers and the one PERFORM between
  // them. The other expected counts in these tests add up the same way.
  return file + " ====== Used number of LINK-TBL =0003/1000\n" + tag +
         "-MAIN\n" + kLast + tag + "-SUB\n";
}

// Its console lines, trailing spaces dropped.
std::string TwoSectionsShown(const std::string& tag) {
  // The console heading differs from the chart's: it starts with a longer rule and carries no file
  // name.
  return "======= Used number of LINK-TBL =0003/1000\n" + tag + "-MAIN\n" +
         kLast + tag + "-SUB\n";
}

// Taken from ShowBanner itself, so that the tests need no copy of the banner's text.
std::vector<std::string> BannerLines() {
  RecordingConsole c;
  ShowBanner(&c);
  return c.lines;
}

// Each test gets a fresh |fs_| and |console_|. Within one test both persist from run to run:
// charts written by one run are there for the next, and console lines pile up unless |console_| is
// replaced.
class DriverTest : public ::testing::Test {
 protected:
  ExitStatus Run(const Names& args) { return RunOn(&fs_, args); }

  // Runs the driver on |fs| and checks on the way that the banner appears exactly when it should.
  // The run is torn down before RunTrevica returns, the default for its |end| argument, so a file
  // system local to the caller may go out of scope afterwards.
  ExitStatus RunOn(FileSystem* fs, const Names& args) {
    std::vector<const char*> argv = {"trevica"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    // A null ends argv as in main, but is not counted in argc: one argument gives argc 2 and an
    // array of three pointers. The pointers borrow from |args|, which outlives the call.
    argv.push_back(nullptr);
    ExitStatus status = RunTrevica(static_cast<int>(args.size()) + 1,
                                   argv.data(), fs, &console_);
    // The banner comes first, but for a document or a view, which shows
    // none.
    view_ = false;
    // Found from the arguments and not from the output, so that a banner wrongly shown or wrongly
    // missing fails the check below instead of being taken for the other kind of run.
    for (const std::string& a : args)
      if (a.rfind("--graph=", 0) == 0 || a.rfind("--callers=", 0) == 0)
        view_ = true;
    std::vector<std::string> banner = BannerLines();
    const bool begins_with_banner =
        console_.lines.size() >= banner.size() &&
        std::equal(banner.begin(), banner.end(), console_.lines.begin());
    EXPECT_EQ(begins_with_banner, !view_)
        << "the banner is shown only before charts";
    return status;
  }

  // The console lines after the banner, trailing spaces dropped.
  std::string Shown() const {
    // The 3 is the number of banner lines and has to follow ShowBanner if that changes. A console
    // with no more lines than are skipped gives an empty string.
    RecordingConsole rest;
    const std::size_t skip = view_ ? 0 : 3;
    if (console_.lines.size() > skip)
      rest.lines.assign(console_.lines.begin() + static_cast<long>(skip),
                        console_.lines.end());
    return rest.Trimmed();
  }

  bool view_ = false;  // the last run wrote a document or a view

  WatchedFileSystem fs_;
  RecordingConsole console_;
};

TEST_F(DriverTest, UsageShowsNothingElseAndTouchesNoFile) {
  // The usage text as it always was; --help adds the Linux edition's own
  // lines after it.
  const struct {
    // A blank first argument asks for the usage even with a target after it, while --help does so
    // from behind a target as well.
    Names args;
    bool linux_help;
  } kCases[] = {{{}, false},
                {{""}, false},
                {{"   ", "A.CBL"}, false},
                {{"/?"}, false},
                {{"/?", "A.CBL", "/T"}, false},
                {{"--help"}, true},
                {{"-h", "B.CBL"}, true},
                {{"A.CBL", "--help"}, true}};
  for (const auto& [args, linux_help] : kCases) {
    RecordingConsole expected;
    // Built in the order Go shows them: banner, usage, then the Linux lines.
    ShowBanner(&expected);
    ShowUsage(&expected);
    if (linux_help) ShowLinuxHelp(&expected);
    SCOPED_TRACE(args.empty() ? "(none)" : "\"" + args[0] + "\"");
    WatchedFileSystem fs;
    fs.AddFile("A.CBL", TwoSections("A"));
    fs.AddFile("B.CBL", TwoSections("B"));
    console_ = RecordingConsole();
    EXPECT_EQ(RunOn(&fs, args), kExitNormal);
    EXPECT_EQ(console_.lines, expected.lines);
    EXPECT_TRUE(console_.hints.empty());
    // Go returns for the usage before it expands a target, so nothing may be listed, opened or
    // created, even where A.CBL is named and exists.
    EXPECT_EQ(fs.listings, 0);
    EXPECT_TRUE(fs.opened.empty());
    EXPECT_TRUE(fs.created().empty());
  }
}

// The version is part of the banner run: Go shows the banner and returns before any target is
// expanded, so naming a file that exists changes nothing.
TEST_F(DriverTest, VersionShowsTheBannerOnly) {
  for (const Names& args : {Names{"--version"}, Names{"--version", "A.CBL"}}) {
    WatchedFileSystem fs;
    fs.AddFile("A.CBL", TwoSections("A"));
    console_ = RecordingConsole();
    EXPECT_EQ(RunOn(&fs, args), kExitNormal);
    EXPECT_EQ(console_.lines, BannerLines());
    EXPECT_EQ(fs.listings, 0);
    EXPECT_TRUE(fs.created().empty());
  }
}

// The targets fail for different reasons: no name fits, the directory is absent, only an option is
// given, a file is used as a directory, a directory is named without recursion, or the case of the
// letters differs. Each must give the same console line and exit status.
TEST_F(DriverTest, NoMatchingFile) {
  fs_.AddFile("A.CBL", TwoSections("A"));
  fs_.AddDirectory("SUB");
  for (const char* target : {"*.COB", "NODIR/*.CBL", "NODIR\\A.CBL", "/T",
                             "A.CBL/", "SUB", "a.cbl"}) {
    SCOPED_TRACE(target);
    console_ = RecordingConsole();
    EXPECT_EQ(Run({target, "/T"}), kExitNoFile);
    EXPECT_EQ(Shown(), ">>>>> Tirget File not Found\n");
  }
  // |fs_| serves the whole loop, so one check after it covers every target.
  EXPECT_TRUE(fs_.opened.empty());
  EXPECT_TRUE(fs_.created().empty());
}

// Capitals sort before small letters in byte order, so B.CBL comes before b.CBL. The two also have
// charts of their own, B.HRC and b.HRC, because names that differ in case are different files.
TEST_F(DriverTest, ChartsEveryFoundFileInByteOrder) {
  fs_.AddFile("b.CBL", TwoSections("LOW"));
  fs_.AddFile("A.CBL", TwoSections("AA"));
  fs_.AddFile("B.CBL", TwoSections("BB"));
  fs_.AddFile("A.COB", TwoSections("COB"));
  EXPECT_EQ(Run({"*.CBL"}), kExitNormal);
  EXPECT_EQ(fs_.listings, 1);
  EXPECT_EQ(fs_.opened, (Names{"A.CBL", "B.CBL", "b.CBL"}));
  EXPECT_EQ(fs_.created(), (Names{"A.HRC", "B.HRC", "b.HRC"}));
  EXPECT_EQ(fs_.Content("A.HRC"), TwoSectionsChart("A.CBL", "AA"));
  EXPECT_EQ(fs_.Content("B.HRC"), TwoSectionsChart("B.CBL", "BB"));
  EXPECT_EQ(fs_.Content("b.HRC"), TwoSectionsChart("b.CBL", "LOW"));
  EXPECT_EQ(Shown(), TwoSectionsShown("AA") + TwoSectionsShown("BB") +
                         TwoSectionsShown("LOW"));
  // Every source and chart that was opened has been closed again by the end of the run.
  EXPECT_EQ(fs_.open_handles(), 0);
}

// The files are listed once, before the first is charted: the charts the
// run writes, and a source that would sort between, are never charted.
TEST_F(DriverTest, FilesMadeDuringTheRunAreNotCharted) {
  class GrowingFileSystem : public WatchedFileSystem {
   public:
    int OpenRead(const std::string& path, int* err) override {
      // B.CBL appears while A.CBL is being opened, when the list of matches is already made. It
      // would sort between A and C, so a second look at the directory would chart it.
      if (path == "A.CBL") AddFile("B.CBL", TwoSections("BB"));
      return WatchedFileSystem::OpenRead(path, err);
    }
  } fs;
  fs.AddFile("A.CBL", TwoSections("AA"));
  fs.AddFile("C.CBL", TwoSections("CC"));
  EXPECT_EQ(RunOn(&fs, {"*"}), kExitNormal);
  EXPECT_EQ(fs.listings, 1);
  EXPECT_EQ(fs.opened, (Names{"A.CBL", "C.CBL"}));
  EXPECT_EQ(fs.created(), (Names{"A.HRC", "C.HRC"}));
}

TEST_F(DriverTest, DirectoryPrefixIsPutBackInFrontOfEachFoundName) {
  fs_.AddDirectory("SRC");
  fs_.AddFile("SRC/PROG02.SRC", TwoSections("P2"));
  fs_.AddFile("SRC/PROG01.SRC", TwoSections("P1"));
  fs_.AddFile("PROG03.SRC", TwoSections("P3"));
  // The backslash typed in the target separates directories, so the files are reached as SRC/...
  // PROG03.SRC lies outside SRC and must not be picked up.
  EXPECT_EQ(Run({"SRC\\PROG0*.SRC", "/T"}), kExitNormal);
  EXPECT_EQ(fs_.opened, (Names{"SRC/PROG01.SRC", "SRC/PROG02.SRC"}));
  EXPECT_EQ(fs_.created(), (Names{"SRC/PROG01.HRC", "SRC/PROG02.HRC"}));
  // The heading line and the tag prefix carry the bare found name.
  EXPECT_EQ(fs_.Content("SRC/PROG01.HRC"),
            "PROG01.SRC ====== Used number of LINK-TBL =0003/1000\n"
            "PROG01.SRC 00003  P1-MAIN\n"
            "PROG01.SRC 00005  " +
                kLast + "P1-SUB\n");
}

TEST_F(DriverTest, FoundNameIsUsedWholeAndAsFound) {
  // Neither cut at 32 characters nor at a space; a backslash in it is an
  // ordinary character of that file's name.
  const std::string kLong = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 long";
  // This name is 41 characters before its extension, with a blank as the 37th, so a cut at either
  // place would show in the chart's name and in its heading.
  fs_.AddFile(kLong + ".CBL", TwoSections("LONG"));
  fs_.AddFile("x\\y.CBL", TwoSections("XY"));
  EXPECT_EQ(Run({"*.CBL"}), kExitNormal);
  EXPECT_EQ(fs_.opened, (Names{kLong + ".CBL", "x\\y.CBL"}));
  EXPECT_EQ(fs_.created(), (Names{kLong + ".HRC", "x\\y.HRC"}));
  EXPECT_EQ(fs_.Content(kLong + ".HRC"),
            TwoSectionsChart(kLong + ".CBL", "LONG"));
  EXPECT_EQ(fs_.Content("x\\y.HRC"), TwoSectionsChart("x\\y.CBL", "XY"));
}

// The source opens and is read to its end in each case, so the run ends normally although the
// chart is cut short or empty. The trouble is told by a console line, not by the exit status.
TEST_F(DriverTest, OtherNormalEnds) {
  std::string full_table = Source({"PROCEDURE DIVISION.", "MAIN-SEC SECTION."});
  // The section header takes one entry and the 1000 different names one each, 1001 in all, one
  // more than the table's 1000.
  for (int i = 1; i <= 1000; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "    PERFORM P-%04d.", i);
    full_table += Source({line});
  }
  struct {
    const char* label;
    std::string source;
    std::string message;
  } cases[] = {
      {"no PROCEDURE DIVISION", Source({"MAIN-SEC SECTION.", "PERFORM X."}),
       "-- INVALID COBOL SOURCE --"},
      {"the depth limit",
       Source({"PROCEDURE DIVISION.", "MAIN-SEC SECTION.",
               "    PERFORM LOOP-SEC.", "LOOP-SEC SECTION.",
               "    PERFORM LOOP-SEC."}),
       " Interrupted this process. Because this program exceed the "
       "hierarchical depth limit (max 20)."},
      {"a full link table", full_table, std::string(sjis::kTableOverflow)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WatchedFileSystem fs;
    fs.AddFile("A.CBL", c.source);
    console_ = RecordingConsole();
    EXPECT_EQ(RunOn(&fs, {"A.CBL"}), kExitNormal);
    // The message is looked for among all the lines, because the cases differ in what is shown
    // around it.
    EXPECT_NE(std::find(console_.lines.begin(), console_.lines.end(),
                        c.message),
              console_.lines.end());
    // The chart file is made even when the source turns out to be invalid.
    EXPECT_EQ(fs.created(), (Names{"A.HRC"}));
  }
}

// Pins the file status for each kind of error: absent paths give 35, refused ones 37, and the rest
// fall to 30. A file that does not open costs the run its normal exit status but not the charts of
// the files after it.
TEST_F(DriverTest, FileThatDoesNotOpenIsSkipped) {
  struct {
    int err;
    const char* status;
  } cases[] = {{EACCES, "37"},  {EPERM, "37"}, {ENOENT, "35"},
               {ENOTDIR, "35"}, {EIO, "30"},   {EISDIR, "30"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    WatchedFileSystem fs;
    fs.AddFile("A.CBL", TwoSections("A"));
    fs.AddFile("B.CBL", TwoSections("B"));
    fs.AddFile("C.CBL", TwoSections("C"));
    fs.FailOpen("B.CBL", c.err);
    console_ = RecordingConsole();
    EXPECT_EQ(RunOn(&fs, {"*.CBL"}), kExitNotCharted);
    EXPECT_EQ(Shown(), TwoSectionsShown("A") +
                           " >>> Terget File is not OPEN (" + c.status +
                           ")-\n" + TwoSectionsShown("C"));
    // No chart is made for B: the source is opened first, and its failure ends the work on that
    // file.
    EXPECT_EQ(fs.created(), (Names{"A.HRC", "C.HRC"}));
    EXPECT_EQ(fs.Content("C.HRC"), TwoSectionsChart("C.CBL", "C"));
    EXPECT_EQ(fs.open_handles(), 0);
  }
}

TEST_F(DriverTest, ReadErrorChartsWhatWasRead) {
  // |head| is the part that can still be read. The failure comes at the byte where the PERFORM of
  // Y-PARA starts, so the chart must hold X-PARA, count two entries and know nothing of Y-PARA.
  std::string head =
      Source({"PROCEDURE DIVISION.", "A-MAIN SECTION.", "    PERFORM X-PARA."});
  std::string a = head + Source({"    PERFORM Y-PARA."});
  // Once a file is open, a failed read gives status 30 whatever the error: EACCES, which gives 37
  // when opening, makes no difference here.
  for (int err : {EIO, EACCES}) {
    SCOPED_TRACE(err);
    WatchedFileSystem fs;
    fs.AddFile("A.CBL", a);
    fs.AddFile("B.CBL", TwoSections("B"));
    fs.FailRead("A.CBL", head.size(), err);
    // Reads of 7 bytes end in the middle of lines, so the lines have to be joined across reads
    // before the failing one is reached.
    fs.set_read_chunk(7);
    console_ = RecordingConsole();
    // The chart is written, yet the file counts as not charted because it was not read whole.
    EXPECT_EQ(RunOn(&fs, {"*.CBL"}), kExitNotCharted);
    EXPECT_EQ(Shown(),
              " >>> Target File read error (30)-\n"
              "======= Used number of LINK-TBL =0002/1000\n"
              "A-MAIN\n" +
                  kLast + "X-PARA\n" + TwoSectionsShown("B"));
    EXPECT_EQ(fs.Content("A.HRC"),
              "A.CBL ====== Used number of LINK-TBL =0002/1000\n"
              "A-MAIN\n" +
                  kLast + "X-PARA\n");
    EXPECT_EQ(fs.Content("B.HRC"), TwoSectionsChart("B.CBL", "B"));
    EXPECT_EQ(fs.open_handles(), 0);
  }
}

// A chart that cannot be created is fatal, unlike a source that does not open: the run stops at B,
// and C is never opened. The chart of A, closed by then, stays as it was written.
TEST_F(DriverTest, ChartFileThatCannotBeCreatedEndsTheRun) {
  struct {
    const char* label;
    int err;  // 0: the chart's name is taken by a directory
    const char* number;
  } cases[] = {{"directory", 0, "030"},
               {"EACCES", EACCES, "037"},
               {"EROFS", EROFS, "037"},
               {"ENOENT", ENOENT, "035"},
               {"ENOSPC", ENOSPC, "028"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WatchedFileSystem fs;
    fs.AddFile("A.CBL", TwoSections("A"));
    fs.AddFile("B.CBL", TwoSections("B"));
    fs.AddFile("C.CBL", TwoSections("C"));
    // A directory of the chart's name makes the creation fail by itself; the other cases plant the
    // error.
    if (c.err == 0)
      fs.AddDirectory("B.HRC");
    else
      fs.FailOpen("B.HRC", c.err);
    console_ = RecordingConsole();
    EXPECT_EQ(RunOn(&fs, {"*.CBL"}), kExitChartFailed);
    EXPECT_EQ(Shown(), TwoSectionsShown("A") +
                           "Run time error number: " + c.number + "\n");
    EXPECT_EQ(fs.opened, (Names{"A.CBL", "B.CBL"}));
    EXPECT_EQ(fs.created(), (Names{"A.HRC"}));
    EXPECT_EQ(fs.Content("A.HRC"), TwoSectionsChart("A.CBL", "A"));
    // The handle of B's source must be closed too: Analyse closes it before it hands the fatal
    // result back.
    EXPECT_EQ(fs.open_handles(), 0);
  }
}

TEST_F(DriverTest, ChartWriteFailureEndsTheRun) {
  // B's chart is far longer than the write limit, A's well within it.
  std::string b = Source({"PROCEDURE DIVISION.", "B-MAIN SECTION."});
  // One section and 200 different names make the 201 entries of the heading.
  std::string b_shown = "======= Used number of LINK-TBL =0201/1000\nB-MAIN\n";
  for (int i = 1; i <= 200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P-%04d", i);
    b += Source({std::string("    PERFORM ") + name + "."});
    // Names 1 to 199 have another after them and take kNext; the 200th takes kLast.
    b_shown += (i < 200 ? kNext : kLast) + name + "\n";
  }
  struct {
    int err;
    const char* number;
  } cases[] = {{ENOSPC, "028"}, {EFBIG, "028"}, {EDQUOT, "028"},
               {EACCES, "037"}, {EPERM, "037"}, {EIO, "030"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    WatchedFileSystem fs;
    fs.AddFile("A.CBL", TwoSections("A"));
    fs.AddFile("B.CBL", b);
    fs.AddFile("C.CBL", TwoSections("C"));
    // The 200 name lines of B alone come to at least 1400 bytes at seven bytes each, well past
    // 400.
    fs.LimitWrites(400, c.err);
    console_ = RecordingConsole();
    EXPECT_EQ(RunOn(&fs, {"*.CBL"}), kExitChartFailed);
    // Every line built for B is shown, then the error line, nothing after.
    EXPECT_EQ(Shown(), TwoSectionsShown("A") + b_shown +
                           "Run time error number: " + c.number + "\n");
    EXPECT_EQ(fs.opened, (Names{"A.CBL", "B.CBL"}));
    // B.HRC is listed here, unlike when its creation fails: the error comes only after the file
    // was made.
    EXPECT_EQ(fs.created(), (Names{"A.HRC", "B.HRC"}));
    EXPECT_EQ(fs.Content("A.HRC"), TwoSectionsChart("A.CBL", "A"));
    EXPECT_EQ(fs.open_handles(), 0);
  }
}

// A source that already has the chart's extension would be its own chart. The message shows the
// path as the user typed it, backslash included, while the file is opened with a slash. Skipping
// is a normal end, since nothing failed.
TEST_F(DriverTest, ChartThatWouldOverwriteItsSourceIsSkipped) {
  const std::string kSource = TwoSections("X");
  struct {
    const char* target;
    const char* path;  // where the source lies
    const char* shown;
  } cases[] = {
      {"X.HRC", "X.HRC", "(X.HRC)"},
      {"SRC\\X.HRC", "SRC/X.HRC", "(SRC\\X.HRC)"},
      {"SRC/*.HRC", "SRC/X.HRC", "(SRC/X.HRC)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    WatchedFileSystem fs;
    fs.AddDirectory("SRC");
    fs.AddFile(c.path, kSource);
    console_ = RecordingConsole();
    EXPECT_EQ(RunOn(&fs, {c.target}), kExitNormal);
    EXPECT_EQ(Shown(), std::string(" >>> Chart File would overwrite Target "
                                   "File ") +
                           c.shown + "-\n");
    // The source has been opened for reading by the time the guard decides, but nothing is opened
    // for output, so its content stays whole.
    EXPECT_EQ(fs.opened, (Names{c.path}));
    EXPECT_TRUE(fs.created().empty());
    EXPECT_EQ(fs.Content(c.path), kSource);
    EXPECT_EQ(fs.open_handles(), 0);
  }
}

TEST_F(DriverTest, OldChartFoundByThePatternIsNotOverwrittenWithItself) {
  // PROG* finds PROG.CBL and the chart an earlier run left, PROG.HRC. The
  // chart of PROG.CBL replaces it; PROG.HRC itself is then skipped.
  fs_.AddFile("PROG.CBL", TwoSections("P"));
  fs_.AddFile("PROG.HRC", "an old chart\n");
  // PROG.CBL sorts before PROG.HRC, so by the time the old chart has its turn it already holds the
  // new one, and the guard must leave that alone.
  EXPECT_EQ(Run({"PROG*"}), kExitNormal);
  EXPECT_EQ(Shown(), TwoSectionsShown("P") +
                         " >>> Chart File would overwrite Target File "
                         "(PROG.HRC)-\n");
  EXPECT_EQ(fs_.created(), (Names{"PROG.HRC"}));
  EXPECT_EQ(fs_.Content("PROG.HRC"), TwoSectionsChart("PROG.CBL", "P"));
}

// Analyse opens the source before it compares the names, so a file that is its own chart and
// cannot be opened is reported as not open, with the exit status that goes with it.
TEST_F(DriverTest, SourceThatDoesNotOpenGetsTheOpenFailureNotTheGuard) {
  fs_.AddFile("X.HRC", TwoSections("X"));
  fs_.FailOpen("X.HRC", EACCES);
  EXPECT_EQ(Run({"X.HRC"}), kExitNotCharted);
  EXPECT_EQ(Shown(), " >>> Terget File is not OPEN (37)-\n");
  EXPECT_TRUE(fs_.created().empty());
}

// The names differ here, so comparing them is not enough: the guard has to ask the file system
// whether both lead to the same file. That takes a real directory with real links.
TEST_F(DriverTest, ChartNameLinkedToTheSourceIsSkipped) {
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    TempDir dir;
    const std::string kSource = TwoSections("P");
    dir.Write("PROG.CBL", kSource);
    std::string chart = dir / "PROG.HRC";
    // The symbolic link holds a bare name, which is resolved from the directory the link lies in;
    // the hard link needs both full paths.
    ASSERT_EQ(hard ? link((dir / "PROG.CBL").c_str(), chart.c_str())
                   : symlink("PROG.CBL", chart.c_str()),
              0);
    RealFileSystem fs;
    console_ = RecordingConsole();
    EXPECT_EQ(RunOn(&fs, {dir / "PROG.CBL"}), kExitNormal);
    EXPECT_EQ(Shown(), " >>> Chart File would overwrite Target File (" +
                           (dir / "PROG.CBL") + ")-\n");
    // Opening the chart for output through either link would have emptied the source.
    EXPECT_EQ(dir.Read("PROG.CBL"), kSource);
  }
}

TEST_F(DriverTest, EachFileStartsAfresh) {
  // A ends inside a section; B has no PROCEDURE DIVISION header of its own;
  // C performs something before its first section.
  std::string b = Source({"B-MAIN SECTION.", "    PERFORM B-SUB."});
  // STRAY is performed outside any section and is left out. C-SUB is performed twice, which makes
  // one entry drawn with (+1), so the count is 3: two sections and one PERFORM.
  std::string c =
      Source({"PROCEDURE DIVISION.", "    PERFORM STRAY.", "C-MAIN SECTION.",
              "    PERFORM C-SUB.", "    PERFORM C-SUB.", "C-SUB SECTION."});
  fs_.AddFile("A.CBL", TwoSections("A"));
  fs_.AddFile("B.CBL", b);
  fs_.AddFile("C.CBL", c);
  EXPECT_EQ(Run({"*.CBL", "/T"}), kExitNormal);
  EXPECT_EQ(fs_.Content("A.HRC"),
            "A.CBL ====== Used number of LINK-TBL =0003/1000\n"
            "A.CBL 00003  A-MAIN\n"
            "A.CBL 00005  " +
                kLast + "A-SUB\n");
  // B has sections but no PROCEDURE DIVISION. Were the header seen in A still remembered, B would
  // be charted; instead its chart is created and stays empty.
  EXPECT_EQ(fs_.Content("B.HRC"), "");
  EXPECT_EQ(fs_.Content("C.HRC"),
            "C.CBL ====== Used number of LINK-TBL =0003/1000\n"
            "C.CBL 00003  C-MAIN\n"
            "C.CBL 00006  " +
                kLast + "C-SUB(+1)\n");
  EXPECT_EQ(Shown(),
            "======= Used number of LINK-TBL =0003/1000\n"
            "A.CBL 00003  A-MAIN\n"
            "A.CBL 00005  " +
                kLast +
                "A-SUB\n"
                "-- INVALID COBOL SOURCE --\n"
                "======= Used number of LINK-TBL =0003/1000\n"
                "C.CBL 00003  C-MAIN\n"
                "C.CBL 00006  " +
                kLast + "C-SUB(+1)\n");

  // Each chart is the one that file gets when it is charted on its own.
  for (const auto& [name, text] :
       {std::pair<std::string, std::string>{"B.CBL", b}, {"C.CBL", c}}) {
    // A new file system and console, so that this run cannot pick up anything from the run over
    // all three files.
    WatchedFileSystem fs;
    fs.AddFile(name, text);
    RecordingConsole console;
    const char* argv[] = {"trevica", name.c_str(), "/T", nullptr};
    RunTrevica(3, argv, &fs, &console);
    std::string chart = name.substr(0, 1) + ".HRC";
    EXPECT_EQ(fs_.Content(chart), fs.Content(chart)) << name;
  }
}

TEST_F(DriverTest, HideListHoldsForEveryFile) {
  fs_.AddFile("A.CBL", TwoSections("A"));
  fs_.AddFile("B.CBL", TwoSections("B"));
  EXPECT_EQ(Run({"*.CBL", "/H:A-SUB,B-SUB"}), kExitNormal);
  // Hiding a name drops both the PERFORM of it and its own section from the table: of three
  // entries only A-MAIN is left. B's name, second in the list, has to work just as well in the
  // second file.
  EXPECT_EQ(fs_.Content("A.HRC"),
            "A.CBL ====== Used number of LINK-TBL =0001/1000\nA-MAIN\n");
  EXPECT_EQ(fs_.Content("B.HRC"),
            "B.CBL ====== Used number of LINK-TBL =0001/1000\nB-MAIN\n");
  // Shown after a chart that has nothing below its first name.
  std::string main_only(sjis::kMainOnly);
  EXPECT_EQ(Shown(), "======= Used number of LINK-TBL =0001/1000\nA-MAIN\n" +
                         main_only +
                         "\n======= Used number of LINK-TBL =0001/1000\n"
                         "B-MAIN\n" +
                         main_only + "\n");
}

// A ".L" suppression still in force at the end of one chart does not reach
// the next file of the run.
TEST_F(DriverTest, LowRankHidingEndsWithItsChart) {
  // GONE disappears with its section and the PERFORM in it, which leaves MAIN, the PERFORM of
  // KEEP, the KEEP section and DEEP: four entries. KEEP.L keeps KEEP and hides what lies below it,
  // and KEEP is the last name drawn, so the hiding is still on when the chart ends.
  fs_.AddFile("ONE.CBL",
              Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM GONE.",
                     "PERFORM KEEP.", "KEEP SECTION.", "PERFORM DEEP.",
                     "GONE SECTION.", "PERFORM X."}));
  fs_.AddFile("TWO.CBL",
              Cobol({"PROCEDURE DIVISION.", "TOP SECTION.", "PERFORM MID.",
                     "MID SECTION.", "PERFORM GONE.", "PERFORM LOW.",
                     "LOW SECTION.", "PERFORM KEEP.", "KEEP SECTION.",
                     "PERFORM HIDDEN-BELOW.", "GONE SECTION.", "PERFORM Y."}));
  EXPECT_EQ(Run({"*.CBL", "/H:GONE,KEEP.L"}), kExitNormal);

  EXPECT_EQ(fs_.Content("ONE.HRC"),
            "ONE.CBL ====== Used number of LINK-TBL =0004/1000\n"
            "MAIN\n" +
                kLast + "KEEP\n");
  // MID and LOW would be missing if the hiding had carried over. The count is 8, TOP plus a
  // PERFORM and a section each for MID, LOW and KEEP plus HIDDEN-BELOW, which is counted though
  // not drawn.
  EXPECT_EQ(fs_.Content("TWO.HRC"),
            "TWO.CBL ====== Used number of LINK-TBL =0008/1000\n"
            "TOP\n" +
                kLast +
                "MID\n"
                "     " +
                kLast +
                "LOW\n"
                "          " +
                kLast + "KEEP\n");
  // Stops the test here if the banner is not all there, since the next line steps over three
  // lines.
  ASSERT_GE(console_.lines.size(), 3u);
  std::vector<std::string> after_banner(console_.lines.begin() + 3,
                                        console_.lines.end());
  // Compared without Shown, which drops trailing blanks: name lines are padded to 150 columns on
  // the console, the heading is not.
  EXPECT_EQ(after_banner,
            (std::vector<std::string>{
                "======= Used number of LINK-TBL =0004/1000", Pad150("MAIN"),
                Pad150(kLast + "KEEP"),
                "======= Used number of LINK-TBL =0008/1000", Pad150("TOP"),
                Pad150(kLast + "MID"), Pad150("     " + kLast + "LOW"),
                Pad150("          " + kLast + "KEEP")}));
}

TEST_F(DriverTest, HideOptionWithoutNamesHidesNothing) {
  // The empty entries must not swallow the section entries, whose callee
  // name is blank.
  for (const char* option : {"/H", "/H:", "/h:,,"}) {
    SCOPED_TRACE(option);
    WatchedFileSystem fs;
    fs.AddFile("A.CBL", TwoSections("A"));
    console_ = RecordingConsole();
    EXPECT_EQ(RunOn(&fs, {"A.CBL", option}), kExitNormal);
    // The chart must equal that of a run without the option, down to the count of 3.
    EXPECT_EQ(fs.Content("A.HRC"), TwoSectionsChart("A.CBL", "A"));
    EXPECT_EQ(Shown(), TwoSectionsShown("A"));
  }
}

TEST_F(DriverTest, EachTargetIsListedWhenItsTurnComes) {
  // The second pattern sees the chart the first target wrote, and the
  // guard keeps that chart from being charted onto itself.
  fs_.AddFile("A.CBL", TwoSections("A"));
  EXPECT_EQ(Run({"A.CBL", "*.HRC"}), kExitNormal);
  // One listing for each target: the plain name A.CBL is looked up through a listing as well.
  EXPECT_EQ(fs_.listings, 2);
  EXPECT_EQ(Shown(),
            TwoSectionsShown("A") +
                " >>> Chart File would overwrite Target File (A.HRC)-\n");
  EXPECT_EQ(fs_.Content("A.HRC"), TwoSectionsChart("A.CBL", "A"));
}

TEST_F(DriverTest, DocumentRunsWriteNoChart) {
  // The banner and the messages go where the document does not.
  fs_.AddFile("A.CBL", TwoSections("A"));
  // The document is still written for A.CBL; the exit status tells of the target that was not
  // found.
  EXPECT_EQ(Run({"--graph=json", "A.CBL", "MISSING.CBL"}), kExitNoFile);
  EXPECT_TRUE(console_.lines_to_error_stream);
  EXPECT_EQ(Shown(), ">>>>> Tirget File not Found\n");
  EXPECT_TRUE(fs_.created().empty());
  EXPECT_NE(console_.document.find("\"source\": \"A.CBL\""), std::string::npos);
  // The document names the chart that a charting run would write, although no such file is made.
  EXPECT_NE(console_.document.find("\"chart\": \"A.HRC\""), std::string::npos);
}

// Where the charts go: under --output-dir at the target's path, its
// directories made; nowhere with --no-chart, the console as without it.
TEST_F(DriverTest, ChartsUnderAnOutputDirectoryOrNone) {
  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "modern" : "default");
    WatchedFileSystem fs;
    fs.AddDirectory("src");
    fs.AddFile("src/A.CBL", TwoSections("A"));
    fs.AddFile("src/B.CBL", TwoSections("B"));
    Names mode;
    if (modern) mode.push_back("--modern");
    // Adds the mode at the end of a copy of the arguments, so the same three runs serve both
    // readings.
    auto with = [&](Names args) {
      args.insert(args.end(), mode.begin(), mode.end());
      return args;
    };
    console_ = RecordingConsole();
    ASSERT_EQ(RunOn(&fs, with({"src/*.CBL"})), kExitNormal);
    // Charts beside the sources give the console lines and the chart that the two other runs are
    // measured against.
    const std::vector<std::string> beside = console_.lines;
    const std::string chart_a = fs.Content("src/A.HRC");

    WatchedFileSystem elsewhere;
    elsewhere.AddDirectory("src");
    elsewhere.AddFile("src/A.CBL", TwoSections("A"));
    elsewhere.AddFile("src/B.CBL", TwoSections("B"));
    console_ = RecordingConsole();
    // Neither out nor out/x exists beforehand, so the run has to make them. The "./" of the target
    // does not appear in the path of the charts.
    EXPECT_EQ(RunOn(&elsewhere, with({"--output-dir=out/x", "./src/*.CBL"})),
              kExitNormal);
    EXPECT_EQ(elsewhere.created(),
              (Names{"out/x/src/A.HRC", "out/x/src/B.HRC"}));
    EXPECT_EQ(elsewhere.Content("out/x/src/A.HRC"), chart_a);
    EXPECT_EQ(console_.lines, beside);
    EXPECT_TRUE(console_.hints.empty());

    WatchedFileSystem none;
    none.AddDirectory("src");
    none.AddFile("src/A.CBL", TwoSections("A"));
    none.AddFile("src/B.CBL", TwoSections("B"));
    console_ = RecordingConsole();
    EXPECT_EQ(RunOn(&none, with({"--no-chart", "src/*.CBL"})), kExitNormal);
    EXPECT_TRUE(none.created().empty());
    EXPECT_EQ(console_.lines, beside);
    EXPECT_TRUE(console_.hints.empty());
  }
}

// The names of /H that named nothing in the run, each once at its end,
// as typed; the default mode's charts say when only a quoted callee has
// the name, the documents hide it.
TEST_F(DriverTest, HideNamesThatMatchedNothing) {
  // SUB is only called, and with quotes, while A-NEXT is performed and has a section. The same
  // name therefore matches or not depending on the mode and on whether the quotes were typed.
  fs_.AddFile("A.CBL", Source({"PROCEDURE DIVISION.", "A-MAIN SECTION.",
                               "    CALL 'SUB'.", "    PERFORM A-NEXT.",
                               "A-NEXT SECTION.", "    EXIT."}));
  const std::string kQuotes =
      "trevica: /H:SUB matched nothing (the shell removed its quotes? type "
      "\"/H:'SUB'\")";
  // Whether 'SUB' is drawn: kept by the default chart; hidden by its text
  // in --modern and in the documents.
  enum Sub { kUnseen, kHidden, kKept };
  const struct {
    // In the first case the file is given twice and nope twice, once with .L, yet each hint comes
    // once: hints are given after the last file, by name without the suffix. A-NEXT matched and is
    // not mentioned.
    Names args;
    Names hints;
    Sub sub;
  } kCases[] = {
      {{"A.CBL", "A.CBL", "/H:SUB,nope.L,A-NEXT,nope"},
       {kQuotes, "trevica: /H:nope matched nothing"},
       kKept},
      {{"A.CBL", "/H:'SUB',A-NEXT.L"}, {}, kHidden},
      {{"--modern", "A.CBL", "/H:sub,a-main.L"}, {}, kHidden},
      {{"--graph=json", "A.CBL", "/H:SUB"}, {}, kHidden},
      {{"--callers=A-NEXT", "A.CBL", "/H:NONE"},
       {"trevica: /H:NONE matched nothing"},
       kUnseen},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.back());
    console_ = RecordingConsole();
    // A name in /H that matched nothing gives a hint but leaves the exit status normal.
    EXPECT_EQ(Run(c.args), kExitNormal);
    EXPECT_EQ(console_.hints, c.hints);
    // A callers view writes no chart, so A.HRC would still be the one from an earlier case;
    // kUnseen keeps it from being judged.
    const std::string shown =
        c.args[0] == "--graph=json" ? console_.document : fs_.Content("A.HRC");
    if (c.sub != kUnseen) {
      EXPECT_EQ(shown.find("SUB") != std::string::npos, c.sub == kKept)
          << shown;
    }
  }
}

TEST_F(DriverTest, ModernNamesTypedInUtf8NameShiftJisNames) {
  // 主処理 performs 初期処理 in a Shift-JIS source; the names are typed in
  // UTF-8 on the command line.
  const std::string kMain = "\x8E\xE5\x8F\x88\x97\x9D";
  const std::string kInit = "\x8F\x89\x8A\xFA\x8F\x88\x97\x9D";
  fs_.AddFile("JP.CBL", Source({"PROCEDURE DIVISION.", kMain + " SECTION.",
                                "    PERFORM " + kInit + ".",
                                kInit + " SECTION.", "    CALL 'SUB'."}));
  // The escapes reach the driver as UTF-8, so the name has to be matched to the Shift-JIS bytes of
  // the source. Hiding it leaves no link, as the CALL stands in the hidden section.
  EXPECT_EQ(Run({"--modern", "JP.CBL", "/H:\u521D\u671F\u51E6\u7406"}),
            kExitNormal);
  EXPECT_EQ(fs_.Content("JP.HRC"), "JP.CBL ====== JP 0 links\n" + kMain + "\n");

  console_ = RecordingConsole();
  EXPECT_EQ(Run({"--modern", "JP.CBL", "--callers=\u521D\u671F\u51E6\u7406"}),
            kExitNormal);
  // The output keeps the source's own Shift-JIS bytes, not the UTF-8 that was typed. Without a
  // PROGRAM-ID the program is shown as JP, the file's name without its extension.
  EXPECT_EQ(Shown(), "JP.CBL JP ====== callers of " + kInit + "\n" + kInit +
                         "\n" + kLast + kMain + "\n");
}

// A --modern program of paragraphs; |n| varies its shape.
std::string ModernProgram(int n) {
  // Gives 2 to 6 paragraphs. For n = 1 there are three, P0 to P2, performing P1, P2 and P3, and P3
  // does not exist, so names that lead nowhere occur too. Every seventh program also has an END
  // PROGRAM line.
  std::string name = "M" + std::to_string(n);
  std::string text =
      Source({"IDENTIFICATION DIVISION.", "PROGRAM-ID. " + name + ".",
              "PROCEDURE DIVISION."});
  for (int p = 0; p < 2 + n % 5; ++p) {
    text +=
        Source({"P" + std::to_string(p) + ".",
                "    IF A PERFORM P" + std::to_string((p + n) % 4) + " END-IF",
                "    CALL 'SUB" + std::to_string(p % 3) + "'."});
  }
  if (n % 7 == 0) text += Source({"END PROGRAM " + name + "."});
  return text;
}

TEST_F(DriverTest, ModernFilesReadAheadChartAsAtTheirTurn) {
  // --modern reads the files of a run ahead of their turn on threads of
  // their own (unless few descriptors may be open, as under a limit of
  // 200): whatever the files, the run comes out the same either way.
  auto files = [](MemoryFileSystem* fs) {
    for (int i = 0; i < 60; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.CBL", i);
      fs->AddFile(name, ModernProgram(i));
    }
    fs->AddFile("COPY.CBL", "       01 A PIC X.\n");  // invalid
    fs->AddFile("JP.CBL", Source({"PROCEDURE DIVISION.", "\x8E\xE5 SECTION.",
                                  "    CALL 'SUB'."}));  // Shift-JIS
    fs->AddFile("F03.HRC", ModernProgram(3));  // replaced by F03's chart first
    std::string big = ModernProgram(100);      // larger than is read ahead
    while (big.size() <= (1u << 20)) big += Source({"    MOVE A TO B."});
    // The last paragraph lies beyond the first mebibyte, so a reading that stopped there would
    // lose the call of LAST.
    fs->AddFile("BIG.CBL", big + Source({"Q.", "    CALL 'LAST'."}));
    fs->AddFile("F05.HRC.CBL", ModernProgram(5));
    // The first line takes 32 bytes, so the read fails inside the PROGRAM-ID line.
    fs->FailRead("F10.CBL", 40, EIO);
    fs->FailOpen("F11.CBL", EACCES);
    fs->FailOpen("F12.CBL", EMFILE);
  };
  // The second run makes the expected files go wrong: F0* is matched in advance, but by its turn
  // F01.CBL has left the chart F01.HRC, which F0* matches too. What was read ahead for that target
  // must then be dropped and its files read again. F01.CBL also comes up more than once.
  const Names runs[] = {
      {"--modern", "*"},
      {"--modern", "/T", "F01.CBL", "F0*", "NOSUCH.CBL", "F03.HRC", "F01.CBL",
       "/H:P1"},
      {"--modern", "--graph=json", "*.CBL", "*.HRC"},
      {"--modern", "--callers=SUB1", "F*"},
  };
  // Joins exit status, console lines and document into one string, so a single comparison covers
  // them.
  auto run = [this](FileSystem* fs, const Names& args) {
    console_ = RecordingConsole();
    ExitStatus status = RunOn(fs, args);
    return std::to_string(status) + "\n" + Shown() + console_.document;
  };
  for (const Names& args : runs) {
    SCOPED_TRACE(args[1]);
    // Each run writes charts into its file system, so the two need separate ones with the same
    // files.
    MemoryFileSystem ahead, at_turn;
    files(&ahead);
    files(&at_turn);
    const std::string read_ahead = run(&ahead, args);
    struct rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    struct rlimit few = limit;
    // Lowers the soft limit alone and never above what it was; the hard limit stays, so the old
    // value can be set again.
    few.rlim_cur = std::min<rlim_t>(200, limit.rlim_cur);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    const std::string one_by_one = run(&at_turn, args);
    // Put back before anything is compared, so that a mismatch cannot leave the low limit to the
    // tests that follow.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(read_ahead, one_by_one);
    EXPECT_EQ(ahead.created(), at_turn.created());
    for (const std::string& chart : at_turn.created())
      EXPECT_EQ(ahead.Content(chart), at_turn.Content(chart)) << chart;
    // Files opened ahead and then not used must be closed as well.
    EXPECT_EQ(ahead.open_handles(), 0);
  }
}

}  // namespace
}  // namespace trevica
