/*
 * Runs copybook lookups against directory trees built for each check and compares the outcome and
 * the exact spelling of the path. A table of cases pins the order of directories, names and
 * libraries in memory, with a fresh file system and a fresh search for each row. Two tests then
 * put many lookups to one search, one to pin what it remembers between calls and one to ask it
 * from several threads. The last repeats the rules on case and file kinds on a real temporary
 * directory. Files normally have to be in place before the first lookup, because the search keeps
 * its directory listings and answers.
 */
#include "modern/copybook_search.h"

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/memory_file_system.h"
#include "test_support/temp_dir.h"
#include "textio/real_file_system.h"

namespace trevica {
namespace {

using Outcome = CopybookFound::Outcome;
using Names = std::vector<std::string>;

// Adds the file |path| ("dir/" at the end: a directory; "|" at the start:
// neither, a FIFO say) with every directory above it.
void Add(MemoryFileSystem* fs, std::string path) {
  bool other = false;
  // The marker goes before the directories are made, so "|src/x.CPY" yields the directory src and
  // not one named "|src".
  if (!path.empty() && path[0] == '|') {
    other = true;
    path.erase(0, 1);
  }
  // Starting at 1 skips the leading '/' of an absolute path, which would otherwise give an empty
  // directory name. "cpy/Lib/X.cpy" adds cpy, then cpy/Lib; "cpy/X.cpy/" adds cpy, then cpy/X.cpy.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    fs->AddDirectory(path.substr(0, slash));
  // A path ending in '/' needs nothing more, as the loop has already added its last component as a
  // directory. back() requires that the path is not empty.
  if (other)
    fs->AddOther(path);
  else if (path.back() != '/')
    fs->AddFile(path, "");
}

// One row of the table: the tree and options to build, the COPY to look up, and what must come
// back.
struct SearchCase {
  const char* label;
  Names entries;  // as Add takes them
  Names paths;    // --copy-path
  Names cobcpy;
  // A prefix put before the name as it stands: it ends in '/' or is empty.
  const char* holder;
  // As written in the source, so a literal keeps its quotes; they are what tells 'my-defs' from a
  // word.
  const char* name;
  // Empty for a COPY without OF or IN; a literal keeps its quotes here too.
  const char* library;
  Outcome outcome;
  // For kNotRegular this is the first entry passed over, and for kNotFound it is empty.
  const char* path;
  // Last, so that a row can leave it out and get the default list.
  Names extensions = CopySearchOptions().extensions;
};

// Many rows also plant a file that a wrong order would pick, so that they test precedence and not
// just presence. For "cust" with cust.CPY, Cust.cpy and CUST.Cpy, no entry is spelled as asked, so
// byte order decides: 'C' sorts before 'c' and 'U' before 'u', which leaves CUST.Cpy.
const SearchCase kCases[] = {
    // The directories, in order.
    {"the holder's own directory first",
     {"src/CUST.cpy", "cpy/CUST.cpy"},
     {"cpy"},
     {},
     "src/",
     "CUST",
     "",
     Outcome::kFound,
     "src/CUST.cpy"},
    {"a holder named without '/': no ./ added",
     {"CUST.cpy"},
     {"cpy"},
     {},
     "",
     "CUST",
     "",
     Outcome::kFound,
     "CUST.cpy"},
    {"copy paths in the order given",
     {"a/X.cpy", "b/X.cpy"},
     {"b", "a"},
     {},
     "src/",
     "X",
     "",
     Outcome::kFound,
     "b/X.cpy"},
    {"a copy path as given, one '/' after it",
     {"cpy/X.cpy"},
     {"./cpy/"},
     {},
     "src/",
     "X",
     "",
     Outcome::kFound,
     "./cpy/X.cpy"},
    {"COBCPY after the copy paths",
     {"env/X.cpy", "cpy/X.cpy"},
     {"cpy"},
     {"env"},
     "",
     "X",
     "",
     Outcome::kFound,
     "cpy/X.cpy"},
    {"COBCPY when nothing else has it",
     {"env2/X.cpy"},
     {"cpy"},
     {"env1", "env2"},
     "",
     "X",
     "",
     Outcome::kFound,
     "env2/X.cpy"},
    {"a later directory only when no name is in an earlier one",
     {"src/X.COPY", "cpy/X.cpy"},
     {"cpy"},
     {},
     "src/",
     "X",
     "",
     Outcome::kFound,
     "src/X.COPY"},

    // The names, in order, and case.
    {"the name as written before any extension",
     {"cpy/X", "cpy/X.cpy"},
     {"cpy"},
     {},
     "",
     "X",
     "",
     Outcome::kFound,
     "cpy/X"},
    {"the extensions in order",
     {"cpy/X.cob", "cpy/X.CBL"},
     {"cpy"},
     {},
     "",
     "X",
     "",
     Outcome::kFound,
     "cpy/X.CBL"},
    {"a lower-case name finds an upper-case file",
     {"cpy/CUSTREC.CPY"},
     {"cpy"},
     {},
     "",
     "custrec",
     "",
     Outcome::kFound,
     "cpy/CUSTREC.CPY"},
    {"a name without regard to case before the next extension",
     {"cpy/x.cbl", "cpy/X.cpy"},
     {"cpy"},
     {},
     "",
     "x",
     "",
     Outcome::kFound,
     "cpy/X.cpy"},
    {"as written before without regard to case",
     {"cpy/CUST.cpy", "cpy/cust.cpy"},
     {"cpy"},
     {},
     "",
     "cust",
     "",
     Outcome::kFound,
     "cpy/cust.cpy"},
    {"the first in byte order of several",
     {"cpy/cust.CPY", "cpy/Cust.cpy", "cpy/CUST.Cpy"},
     {"cpy"},
     {},
     "",
     "cust",
     "",
     Outcome::kFound,
     "cpy/CUST.Cpy"},
    {"an all-digit name",
     {"cpy/0042.cpy"},
     {"cpy"},
     {},
     "",
     "0042",
     "",
     Outcome::kFound,
     "cpy/0042.cpy"},
    {"--copy-ext replaces the list, the empty item as written",
     {"cpy/X", "cpy/X.inc", "cpy/X.cpy"},
     {"cpy"},
     {},
     "",
     "X",
     "",
     Outcome::kFound,
     "cpy/X.inc",
     {".inc", ""}},
    {"--copy-ext without an empty item never tries the name as written",
     {"cpy/X", "cpy/X.cpy"},
     {"cpy"},
     {},
     "",
     "X",
     "",
     Outcome::kNotFound,
     "",
     {".inc"}},

    // OF/IN a library.
    {"a library word: its directory first, matched without regard to case",
     {"cpy/X.cpy", "cpy/Lib/X.cpy"},
     {"cpy"},
     {},
     "",
     "X",
     "LIB",
     Outcome::kFound,
     "cpy/Lib/X.cpy"},
    {"the library below any directory before the names without it",
     {"src/X.cpy", "cpy/LIB/x.CPY"},
     {"cpy"},
     {},
     "src/",
     "X",
     "LIB",
     Outcome::kFound,
     "cpy/LIB/x.CPY"},
    {"no such library: the names without it",
     {"src/X.cpy", "cpy/OTHER/X.cpy"},
     {"cpy"},
     {},
     "src/",
     "X",
     "LIB",
     Outcome::kFound,
     "src/X.cpy"},
    {"a library literal is a path below each directory",
     {"src/X.cpy", "cpy/alt/sub/X.cpy"},
     {"cpy"},
     {},
     "src/",
     "X",
     "\"alt/sub\"",
     Outcome::kFound,
     "cpy/alt/sub/X.cpy"},
    {"an absolute library literal as it stands",
     {"/opt/lib/X.cpy", "src/lib/X.cpy"},
     {},
     {},
     "src/",
     "X",
     "'/opt/lib'",
     Outcome::kFound,
     "/opt/lib/X.cpy"},

    // Literal names.
    {"a literal name is its characters",
     {"src/my-defs.cpy"},
     {},
     {},
     "src/",
     "'my-defs'",
     "",
     Outcome::kFound,
     "src/my-defs.cpy"},
    {"a literal with a relative path",
     {"cpy/inc/defs.cpy"},
     {"cpy"},
     {},
     "src/",
     "\"inc/defs.cpy\"",
     "",
     Outcome::kFound,
     "cpy/inc/defs.cpy"},
    {"a relative path's last component without regard to case",
     {"cpy/inc/DEFS.CPY"},
     {"cpy"},
     {},
     "src/",
     "\"inc/defs\"",
     "",
     Outcome::kFound,
     "cpy/inc/DEFS.CPY"},
    {"an absolute literal as it stands",
     {"src/X.cpy", "/abs/X.cpy"},
     {},
     {},
     "src/",
     "\"/abs/X\"",
     "",
     Outcome::kFound,
     "/abs/X.cpy"},
    {"an absolute literal searches no directory",
     {"src/X.cpy"},
     {},
     {},
     "src/",
     "\"/abs/X\"",
     "",
     Outcome::kNotFound,
     ""},
    {"a literal in Windows form by its last component",
     {"src/X.CPY"},
     {},
     {},
     "src/",
     "\"C:\\SRC\\X.CPY\"",
     "",
     Outcome::kFound,
     "src/X.CPY"},
    {"a relative Windows path by its last component",
     {"cpy/Y.cpy"},
     {"cpy"},
     {},
     "src/",
     "'..\\inc\\Y'",
     "",
     Outcome::kFound,
     "cpy/Y.cpy"},

    // What is not a regular file, and nothing.
    {"a directory of the name is passed over",
     {"cpy/X.cpy/", "cpy/X.cob"},
     {"cpy"},
     {},
     "",
     "X",
     "",
     Outcome::kFound,
     "cpy/X.cob"},
    {"a FIFO of the name is passed over, the next directory searched",
     {"|src/X.cpy", "cpy/x.cpy"},
     {"cpy"},
     {},
     "src/",
     "X",
     "",
     Outcome::kFound,
     "cpy/x.cpy"},
    {"nothing but the first that is no file",
     {"|src/x.CPY", "cpy/X/"},
     {"cpy"},
     {},
     "src/",
     "X",
     "",
     Outcome::kNotRegular,
     "src/x.CPY"},
    {"nothing found",
     {"src/XY.cpy", "cpy/Y.cpy"},
     {"cpy"},
     {"env"},
     "src/",
     "X",
     "LIB",
     Outcome::kNotFound,
     ""},
};

TEST(CopybookSearchTest, FindsWhatTheSearchOrderFindsFirst) {
  for (const SearchCase& c : kCases) {
    SCOPED_TRACE(c.label);
    // New for each row: a search keeps its answers and listings, so a shared one could answer from
    // an earlier row's tree.
    MemoryFileSystem fs;
    for (const std::string& entry : c.entries) Add(&fs, entry);
    CopySearchOptions options;
    options.paths = c.paths;
    options.cobcpy = c.cobcpy;
    options.extensions = c.extensions;
    CopybookSearch search(options, &fs);
    const CopybookFound found = search.Find({c.holder, c.name, c.library});
    // EXPECT and not ASSERT, so one failing row does not hide the rows after it.
    EXPECT_EQ(found.outcome, c.outcome);
    EXPECT_EQ(found.path, c.path);
  }
}

TEST(CopybookSearchTest, EachSearchIsKeptForTheRun) {
  MemoryFileSystem fs;
  Add(&fs, "cpy/X.cpy");
  CopySearchOptions options;
  options.paths = {"cpy"};
  CopybookSearch search(options, &fs);
  // src/ does not exist yet, so the search falls through to cpy/; this lookup also fixes what is
  // known of src/.
  EXPECT_EQ(search.Find({"src/", "X", ""}).path, "cpy/X.cpy");
  EXPECT_EQ(search.Find({"src/", "Y", ""}).outcome, Outcome::kNotFound);
  // What appears later does not change what was found, or not found.
  Add(&fs, "src/X.cpy");
  Add(&fs, "src/Y.cpy");
  // The same holder, name and library get the kept answer, though a new search would now take
  // src/X.cpy first.
  EXPECT_EQ(search.Find({"src/", "X", ""}).path, "cpy/X.cpy");
  EXPECT_EQ(search.Find({"src/", "Y", ""}).outcome, Outcome::kNotFound);
  // Another holder's directory, spelling or library is a search of its own.
  EXPECT_EQ(search.Find({"", "X", ""}).path, "cpy/X.cpy");
  // A directory is listed once for the run: src/ was listed while it was
  // empty, so x is not src/X.cpy (a name not as written) but cpy/X.cpy.
  EXPECT_EQ(search.Find({"src/", "x", ""}).path, "cpy/X.cpy");
  // The library makes this a new search. No directory L exists, so it goes on to the names without
  // it, and X as written is found in src/ in spite of the old listing.
  EXPECT_EQ(search.Find({"src/", "X", "L"}).path, "src/X.cpy");
  // The kept failure for Y belongs to the lookup without a library and does not block this one.
  EXPECT_EQ(search.Find({"src/", "Y", "L"}).path, "src/Y.cpy");
}

TEST(CopybookSearchTest, AskedFromSeveralThreadsAtOnce) {
  MemoryFileSystem fs;
  constexpr int kNames = 40;
  // Only even numbers get a file, so half of the lookups must fail.
  for (int i = 0; i < kNames; i += 2) Add(&fs, "cpy/C" + std::to_string(i));
  CopySearchOptions options;
  options.paths = {"cpy"};
  CopybookSearch search(options, &fs);
  std::vector<std::thread> threads;
  // One counter per thread, so counting needs no lock.
  std::vector<int> wrong(4, 0);
  // t is captured by value because the loop changes it while threads run; the rest is shared by
  // reference and must outlive them.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // The first round mostly meets new names, the later ones answers already kept.
      for (int round = 0; round < 5; ++round)
        for (int i = 0; i < kNames; ++i) {
          // The offset makes the threads ask for different names at the same time: thread 3 starts
          // at c21 and wraps from c39 to c0. The lower-case c never matches a file as written, so
          // each hit has to come from matching without regard to case.
          const std::string name = "c" + std::to_string((i + t * 7) % kNames);
          const CopybookFound found = search.Find({"", name, ""});
          const int n = (i + t * 7) % kNames;
          const bool want = n % 2 == 0;
          // A hit must also give the spelling on file, "cpy/C4" for "c4".
          if ((found.outcome == Outcome::kFound) != want ||
              (want && found.path != "cpy/C" + std::to_string(n)))
            ++wrong[t];
        }
    });
  // Joined before the counters are read and before the objects the threads refer to go away.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// On disk: entries told without regard to case, and what is no regular
// file looked at but never opened (a FIFO would block an open).
TEST(CopybookSearchTest, OnDiskCaseAndEntriesThatAreNoFiles) {
  TempDir dir;
  // Parents come before children, since mkdir makes one level only. cpy/D.cpy is a directory that
  // bears a copybook's name.
  for (const char* sub : {"src", "cpy", "alt", "cpy/Lib", "cpy/D.cpy"})
    ASSERT_EQ(mkdir((dir / sub).c_str(), 0700), 0) << sub;
  dir.Write("cpy/Cust.Cpy", "");
  dir.Write("cpy/Lib/MEMBER.cbl", "");
  dir.Write("alt/ALT.cpy", "");
  dir.Write("src/HERE.cpy", "");
  ASSERT_EQ(mkfifo((dir / "cpy/F.cpy").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "src/G.cpy").c_str(), 0600), 0);
  // Gives F a regular file under a later extension than the FIFO's; G and D have none to fall back
  // on.
  dir.Write("cpy/F.cob", "");

  RealFileSystem fs;
  CopySearchOptions options;
  options.paths = {dir / "cpy"};
  CopybookSearch search(options, &fs);
  // Ends in '/', as a holder must. The expected paths below keep "../alt" and "./" because a
  // library literal is joined to it without being simplified.
  const std::string src = dir.path() + "/src/";
  const struct {
    const char* name;
    const char* library;
    Outcome outcome;
    std::string path;
  } cases[] = {
      {"CUST", "", Outcome::kFound, dir / "cpy/Cust.Cpy"},
      {"member", "lib", Outcome::kFound, dir / "cpy/Lib/MEMBER.cbl"},
      {"F", "", Outcome::kFound, dir / "cpy/F.cob"},
      {"G", "", Outcome::kNotRegular, dir / "src/G.cpy"},
      {"D", "", Outcome::kNotRegular, dir / "cpy/D.cpy"},
      {"ALT", "\"../alt\"", Outcome::kFound, src + "../alt/ALT.cpy"},
      {"HERE", "\".\"", Outcome::kFound, src + "./HERE.cpy"},
      {"NONE", "", Outcome::kNotFound, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CopybookFound found = search.Find({src, c.name, c.library});
    EXPECT_EQ(found.outcome, c.outcome);
    EXPECT_EQ(found.path, c.path);
  }
}

}  // namespace
}  // namespace trevica
