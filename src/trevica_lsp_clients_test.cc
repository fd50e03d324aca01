// trevica --lsp with the clients editors use: Neovim's built-in client,
// run headless, and the client library of VS Code from npm. Each runs a
// script of its own (src/testdata/lsp/) that opens the fixture workspace,
// asks every request and checks the answers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "graph/filter_process.h"
#include "test_support/external_tool.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

const std::string kLspData =
    std::string(TREVICA_SOURCE_DIR) + "/src/testdata/lsp";

std::string ReadFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  std::string out;
  if (!f) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
    out.append(buf, n);
  std::fclose(f);
  return out;
}

// The fixture workspace, copied where the clients may change it.
void CopyWorkspace(const TempDir& dir) {
  mkdir((dir / "ws").c_str(), 0755);
  mkdir((dir / "ws/copy").c_str(), 0755);
  for (const char* name : {"MAIN.cbl", "SUB.cbl", "copy/STEPS.cpy"})
    dir.Write(std::string("ws/") + name, ReadFile(kLspData + "/ws/" + name));
}

TEST(LspClientsTest, Neovim) {
  TREVICA_NEED_TOOL("nvim", "neovim");
  TempDir dir;
  CopyWorkspace(dir);
  const FilterResult r = RunFilter(
      {"nvim", "--headless", "--clean", "-n", "-i", "NONE", "-c",
       "lua EXE='" + std::string(TREVICA_EXE) + "' ROOT='" + (dir / "ws") + "'",
       "-c",
       "lua local ok, e = pcall(dofile, '" + kLspData +
           "/nvim_client.lua') if not ok then io.stderr:write(tostring(e) .. "
           "'\\n') os.exit(2) end"},
      "");
  ASSERT_EQ(r.start, FilterResult::Start::kStarted);
  EXPECT_EQ(r.exit_status, 0) << r.err << r.out;
}

TEST(LspClientsTest, VsCodeLanguageServerProtocolLibrary) {
  TREVICA_NEED_TOOL("node", "nodejs");
  const std::string modules =
      std::string(TREVICA_SOURCE_DIR) + "/.node/node_modules";
  struct stat st;
  if (stat((modules + "/vscode-languageserver-protocol").c_str(), &st) != 0)
    GTEST_SKIP() << "vscode-languageserver-protocol is not installed in .node/";
  TempDir dir;
  CopyWorkspace(dir);
  const FilterResult r = RunFilter({"node", kLspData + "/vscode_client.js",
                                    TREVICA_EXE, dir / "ws", modules},
                                   "");
  ASSERT_EQ(r.start, FilterResult::Start::kStarted);
  EXPECT_EQ(r.exit_status, 0) << r.err << r.out;
}

}  // namespace
}  // namespace trevica
