// The SVG as a browser draws it: headless Chromium loads the picture of
// one program charted from its first root and reports its size, which
// stays readable on a screen: under 4,000 px wide. The fixtures are shaped
// like the programs whose pictures were too wide to use: a CICS program of
// sections, each with a first paragraph and an EXIT paragraph
// (SECTPGM.cbl), and a program of paragraphs performed THRU their EXIT
// paragraphs, one of which performs fourteen others (EDITPGM.cbl).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support/cobol_source.h"
#include "test_support/external_tool.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

TEST(SvgPicture, OneProgramFromItsFirstRootFitsAScreenWide) {
  TREVICA_NEED_TOOL("chromium", "chromium");
  TREVICA_NEED_TOOL("dot", "graphviz");
  TREVICA_NEED_TOOL("python3", "python3");
  for (const char* name : {"SECTPGM", "EDITPGM"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string cbl = std::string(name) + ".cbl";
    dir.Write(cbl, ReadSourceTreeFile("src/testdata/graph/" + cbl));
    RunResult json = RunTrevicaIn(dir, {"--modern", "--graph=json", cbl});
    FilterResult root = RunFilter(
        {"python3", "-c",
         "import json, sys\n"
         "print(json.load(sys.stdin)['files'][0]['programs'][0]['roots'][0])"},
        json.out);
    ASSERT_EQ(root.exit_status, 0) << root.err;
    const std::string first = root.out.substr(0, root.out.find('\n'));
    RunResult svg =
        RunTrevicaIn(dir, {"--modern", "--graph=svg", "--root=" + first, cbl});
    ASSERT_EQ(svg.exit_status, 0) << svg.err;
    dir.Write("picture.svg", svg.out);
    dir.Write("page.html",
              "<!DOCTYPE html><html><body><img src=\"picture.svg\" "
              "onload=\"document.title = 'size ' + this.naturalWidth + ' ' + "
              "this.naturalHeight\" onerror=\"document.title = 'error'\">"
              "</body></html>");
    FilterResult page =
        RunFilter({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                   "--user-data-dir=" + dir.path() + "/profile",
                   "--virtual-time-budget=10000", "--dump-dom",
                   "file://" + dir.path() + "/page.html"},
                  "");
    ASSERT_EQ(page.exit_status, 0) << page.err;
    const std::size_t at = page.out.find("<title>size ");
    ASSERT_NE(at, std::string::npos) << page.out;
    std::istringstream size(page.out.substr(at + 12));
    int width = 0, height = 0;
    size >> width >> height;
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_LT(width, 4000) << first;
  }
}

}  // namespace
}  // namespace trevica
