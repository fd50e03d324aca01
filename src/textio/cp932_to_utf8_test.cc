/*
 * Checks the conversion of code page 932 text to UTF-8 by comparing its output with expected
 * bytes. A table of named inputs covers assigned characters, double-byte pairs and malformed
 * bytes, where one bad byte becomes one U+FFFD and decoding resumes at the next byte. The
 * remaining tests cover appending to existing text and the 256 single byte values, whose results
 * are computed rather than listed. They share one converter, and the fixture's helper gives each
 * conversion a fresh output string.
 */
#include "textio/cp932_to_utf8.h"

#include <string>

#include "gtest/gtest.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

// Expected texts below are UTF-8 (this file is UTF-8).
const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD

class Cp932ToUtf8Test : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(converter_.Init()); }
  std::string Convert(std::string_view text) const {
    std::string out;
    converter_.Convert(text, &out);
    return out;
  }
  // One object can serve the tests in turn because Convert is const and no state is carried from
  // one call to the next.
  static Cp932ToUtf8 converter_;
};

Cp932ToUtf8 Cp932ToUtf8Test::converter_;

TEST_F(Cp932ToUtf8Test, Texts) {
  const struct {
    const char* name;
    // Held as std::string, with its length, so that a case can contain NUL; a plain C string would
    // end there.
    std::string cp932;
    std::string utf8;
  } cases[] = {
      {"ASCII", "MOVE A TO B. 0123 ~{}|", "MOVE A TO B. 0123 ~{}|"},
      {"0x5C is a backslash, not a yen sign", "C:\\SRC\\X.CBL",
       "C:\\SRC\\X.CBL"},
      {"NUL and control bytes", std::string("\0\t\x1B\x7F", 4),
       std::string("\0\t\x1B\x7F", 4)},
      {"box characters",
       std::string(sjis::kBar) + std::string(sjis::kVertical) +
           std::string(sjis::kLastBranch) + std::string(sjis::kBranch),
       "─│└├"},
      {"table overflow message", std::string(sjis::kTableOverflow),
       "内部テーブルオーバー"},
      {"main only message", std::string(sjis::kMainOnly),
       "メインのみ（ＣＡＬＬ無し）"},
      {"usage line with half-width middle dots", std::string(sjis::kUsageLine1),
       "Command format : TREVICA Target-file-name [/T]   "
       "[/H:xxxxxxxxxx,･･･]"},
      {"half-width katakana", "\xA1\xA5\xB1\xDF", "｡･ｱﾟ"},
      {"code page 932 forms, not JIS X 0208 ones",
       "\x81\x60\x81\x5F\x81\x91\x81\x7C", "～＼￠－"},
      {"NEC and IBM extensions", "\x87\x40\x87\x8A\xED\x40\xFA\x40", "①㈱纊ⅰ"},
      {"double-byte with a backslash trail byte", "\x95\x5C\x8E\xA6", "表示"},
      {"lead byte at the very end", "AB\x83", "AB" + kBad},
      {"lead byte alone", "\x93", kBad},
      {"lead byte before a space", "\x83 X", kBad + " X"},
      {"lead byte before a control byte",
       "\x81\x7F"
       "A",
       kBad + "\x7F"
              "A"},
      {"unassigned pair: the second byte is read again on its own",
       "\x88\x41\x88\x83\x81", kBad + "A" + kBad + "メ"},
      {"lead byte with no assigned pair", "\x85\x83\x81\xEF\x41",
       kBad + "メ" + kBad + "A"},
      {"lead byte before a line feed", "\x82\nA", kBad + "\nA"},
      {"stray bytes",
       "A\x80"
       "B\xA0"
       "C\xFD\xFE\xFF"
       "D",
       "A" + kBad + "B" + kBad + "C" + kBad + kBad + kBad + "D"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.cp932), c.utf8);
  }
}

TEST_F(Cp932ToUtf8Test, AppendsToWhatIsThere) {
  std::string out = "> ";
  converter_.Convert(sjis::kBranch, &out);
  // A lead byte that ends the input is settled within the call: it becomes U+FFFD at once and is
  // not kept to pair with a later call's first byte.
  converter_.Convert("\x83", &out);
  EXPECT_EQ(out, "> ├" + kBad);
}

// Every single byte on its own, by the rules of code page 932.
TEST_F(Cp932ToUtf8Test, EverySingleByte) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    std::string in(1, static_cast<char>(b));
    std::string want;
    if (b < 0x80) {
      want = in;
    } else if (b >= 0xA1 && b <= 0xDF) {  // U+FF61 to U+FF9F
      // For 0xB1, cp is 0xFF61 + 0x10 = 0xFF71, and the three-byte form comes out as EF BD B1.
      int cp = 0xFF61 + (b - 0xA1);
      want = {static_cast<char>(0xE0 | (cp >> 12)),
              static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
      // A lead byte without its trail byte, or a byte that starts nothing.
      want = kBad;
    }
    EXPECT_EQ(Convert(in), want);
    // The same byte followed by a space: the space always survives.
    EXPECT_EQ(Convert(in + " "), want + " ");
  }
}

}  // namespace
}  // namespace trevica
