/*
 * Checks PathOfUri against a table of accepted and refused URIs, sends the accepted paths through
 * UriOfPath and back, and then tries UriOfPath and TidyPath by themselves.
 */
#include "lsp/file_uri.h"

#include <gtest/gtest.h>

namespace trevica {
namespace {

TEST(FileUriTest, PathsAndUrisBothWays) {
  const struct {
    const char* uri;
    const char* path;  // null: no file URI
  } cases[] = {
      {"file:///src/A.cbl", "/src/A.cbl"},
      {"FILE:///src/A%20B.cbl", "/src/A B.cbl"},
      {"file://host/src/%e8%a6%8b.cbl", "/src/\xe8\xa6\x8b.cbl"},
      {"file:///src/./x/../A.cbl", "/src/A.cbl"},
      {"file:///src//A.cbl?q#f", "/src/A.cbl"},
      {"file:///a%2", "/a%2"},
      {"http://x/A.cbl", nullptr},
      {"file://", nullptr},
      {"file:///a%00b", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    std::string path;
    ASSERT_EQ(PathOfUri(c.uri, &path), c.path != nullptr);
    if (!c.path) continue;
    EXPECT_EQ(path, c.path);
    std::string again;
    // Compares paths, not URIs, since several URIs name one path.
    ASSERT_TRUE(PathOfUri(UriOfPath(path), &again));
    EXPECT_EQ(again, path);
  }
  // An unescaped '#' would be cut off as a fragment when read back.
  EXPECT_EQ(UriOfPath("/a b/#c"), "file:///a%20b/%23c");
  EXPECT_EQ(TidyPath("x/../../y", "/base/dir"), "/base/y");
  EXPECT_EQ(TidyPath("/"), "/");
}

}  // namespace
}  // namespace trevica
