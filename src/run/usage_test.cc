/*
 * Checks the banner, usage and help texts through a RecordingConsole that keeps the lines shown.
 * The usage text is compared byte for byte with a table of its own, which spells out the trailing
 * spaces that the code under test works out from a width. The banner is checked by its layout more
 * than by its wording, and the help by the length of its lines and the options it has to mention.
 */
#include "run/usage.h"

#include <gtest/gtest.h>

#include <string>

#include "run/version.h"
#include "test_support/recording_console.h"

namespace trevica {
namespace {

struct UsageLine {
  std::size_t width;
  std::size_t leading;
  std::string text;
  std::size_t trailing;
};

// The usage text, line by line: leading spaces, text, trailing spaces.
const UsageLine kUsage[] = {
    {68, 0,
     "Command format : TREVICA Target-file-name [/T]   [/H:xxxxxxxxxx,"
     "\xA5\xA5\xA5]",
     0},
    {79, 0, std::string(78, '-'), 1},
    {69, 25, "Target-file-name : COBOL Program Source File", 0},
    {68, 25, "/T               : add TAG Jump information", 0},
    {68, 25, "/H               : hide Section or Program", 1},
    {79, 25, "xxxxxxxxxx       : Section-name or Program-name(max:5)", 0},
    {78, 25, ".L               : Low rank is hide from this section", 0},
    {79, 7, "for example", 61},
    {79, 13, "1) C:\\PJ1\\SRC>TREVICA PROG0*.SRC /T /H:SUB98.L,SUB99", 14},
    {79, 13, "2) C:\\PJ1>TREVICA SRC\\PROG0*.SRC /T /H:SUB98.L,SUB99", 14},
    {45, 0, " >>>> Output File Name : Target-file-name.HRC", 0},
};

TEST(UsageTest, ElevenFixedWidthLines) {
  RecordingConsole console;
  ShowUsage(&console);
  // An ASSERT rather than an EXPECT, because the loop indexes |lines| by the size of the table and
  // would read past the end of a shorter output.
  ASSERT_EQ(console.lines.size(), std::size(kUsage));
  for (std::size_t i = 0; i < std::size(kUsage); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    const UsageLine& u = kUsage[i];
    std::string expected =
        std::string(u.leading, ' ') + u.text + std::string(u.trailing, ' ');
    ASSERT_EQ(expected.size(), u.width);  // the table itself adds up
    EXPECT_EQ(console.lines[i], expected);
    EXPECT_LE(console.lines[i].size(), 79u);
  }
  // Lines 3 to 7: the item in column 26, the colon in column 43.
  for (std::size_t i = 2; i <= 6; ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    const std::string& line = console.lines[i];
    EXPECT_NE(line[25], ' ');
    // Column 43 counted from 1 is index 42, so the three bytes from 41 on are the colon with a
    // space on either side.
    EXPECT_EQ(line.substr(41, 3), " : ");
  }
  // Taking all that follows byte 64 also shows that the line ends with these 4 bytes, at its width
  // of 68.
  EXPECT_EQ(console.lines[0].substr(64), "\xA5\xA5\xA5]");
}

TEST(UsageTest, BannerLines) {
  RecordingConsole console;
  ShowBanner(&console);
  ASSERT_EQ(console.lines.size(), 3u);
  for (const std::string& line : console.lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(line.size(), 79u);
    // Printable ASCII takes one byte a character, so the 79 bytes checked above are 79 columns as
    // well.
    for (char c : line) {
      EXPECT_GE(static_cast<unsigned char>(c), 0x20);
      EXPECT_LT(static_cast<unsigned char>(c), 0x7F);
    }
  }
  const std::string& first = console.lines[0];
  const std::string title =
      "TREVICA(COBOL Source Analyzer) version " + std::string(kVersion) + "  ";
  // The place of the notice moves with the length of kVersion. A version of 5 characters puts it
  // at 39 + 5 + 2 = 46, and the last 79 - 46 - 30 = 3 characters must then be spaces.
  const std::size_t notice = title.size();
  EXPECT_EQ(first.substr(0, notice), title);
  // The maker's notice, 30 characters, then spaces.
  EXPECT_NE(first.substr(notice, 30), std::string(30, ' '));
  EXPECT_NE(first[notice], ' ');
  EXPECT_EQ(first.substr(notice + 30), std::string(79 - notice - 30, ' '));
  for (int i = 1; i <= 2; ++i) {
    const std::string& line = console.lines[i];
    EXPECT_EQ(line.substr(0, 36), std::string(36, ' '));
    EXPECT_NE(line[36], ' ');  // a contact line of at most 43 characters
  }
}

TEST(UsageTest, LinuxHelpNamesEveryLongOptionWithinAnOrdinaryTerminal) {
  RecordingConsole console;
  ShowLinuxHelp(&console);
  std::string all;
  for (const std::string& line : console.lines) {
    EXPECT_LE(line.size(), 79u) << line;
    // The line break keeps an option from being found in the end of one line joined to the start
    // of the next.
    all += line + "\n";
  }
  for (const char* option : {"--modern",       "--free",        "--brief",
                             "--graph=",       "--callers=",    "--root=",
                             "--depth=",       "--output-dir=", "--no-chart",
                             "--unreachable",  "--version",     "--copy-path=",
                             "-I DIR",         "-IDIR",         "COBCPY",
                             "--copy-ext=",    "find . -name",  "*.cbl /T",
                             "--recursive",    "--include=",    "--exclude=",
                             "--level=program"})
    EXPECT_NE(all.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace trevica
