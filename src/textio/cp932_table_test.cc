#include "textio/cp932_table.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "textio/cp932_table_data.h"
#include "textio/cp932_to_utf8.h"
#include "textio/sjis_text.h"
#include "textio/utf8_to_cp932.h"

namespace trevica {
namespace {

// Code points as numbers, which the test output can show.
std::uint32_t U(char32_t cp) { return cp; }

// Known characters, one of each kind the program meets.
TEST(Cp932TableTest, KnownCharacters) {
  const struct {
    const char* name;
    std::string bytes;
    char32_t cp;
  } cases[] = {
      {"ASCII", "A", U'A'},
      {"0x5C is a backslash", "\\", U'\\'},
      {"0x7E is a tilde", "~", U'~'},
      {"half-width katakana", "\xB1", U'ｱ'},
      {"half-width middle dot", "\xA5", U'･'},
      {"box bar", std::string(sjis::kBar), U'─'},
      {"box vertical", std::string(sjis::kVertical), U'│'},
      {"kanji with a backslash trail byte", "\x95\x5C", U'表'},
      {"full-width tilde, not a wave dash", "\x81\x60", U'～'},
      {"NEC special character", "\x87\x40", U'①'},
      {"IBM extension", "\xFA\x40", U'ⅰ'},
      {"user-defined area", "\xF0\x40", U'\uE000'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto b0 = static_cast<unsigned char>(c.bytes[0]);
    char out[2] = {0, 0};
    if (c.bytes.size() == 1) {
      EXPECT_FALSE(cp932::IsLead(b0));
      EXPECT_EQ(U(cp932::SingleToUnicode(b0)), U(c.cp));
      EXPECT_EQ(cp932::FromUnicode(c.cp, out), 1);
      EXPECT_EQ(std::string(out, 1), c.bytes);
    } else {
      const auto b1 = static_cast<unsigned char>(c.bytes[1]);
      EXPECT_TRUE(cp932::IsLead(b0));
      EXPECT_EQ(U(cp932::SingleToUnicode(b0)), 0u);
      EXPECT_EQ(U(cp932::PairToUnicode(b0, b1)), U(c.cp));
      EXPECT_EQ(cp932::FromUnicode(c.cp, out), 2);
      EXPECT_EQ(std::string(out, 2), c.bytes);
    }
  }
}

TEST(Cp932TableTest, WhatCodePage932DoesNotHold) {
  for (unsigned char b : {0x80, 0xA0, 0xFD, 0xFE, 0xFF}) {
    SCOPED_TRACE(static_cast<int>(b));
    EXPECT_FALSE(cp932::IsLead(b));
    EXPECT_EQ(U(cp932::SingleToUnicode(b)), 0u);
  }
  // Lead bytes with no character after them.
  EXPECT_EQ(U(cp932::PairToUnicode(0x88, 0x41)), 0u);  // before the first kanji
  EXPECT_EQ(U(cp932::PairToUnicode(0x85, 0x83)), 0u);  // a row with nothing
  EXPECT_EQ(U(cp932::PairToUnicode(0x81, 0x7F)), 0u);  // 0x7F is no trail byte
  EXPECT_EQ(U(cp932::PairToUnicode(0x81, 0x20)), 0u);
  EXPECT_EQ(U(cp932::PairToUnicode(0x81, 0xFD)), 0u);
  EXPECT_EQ(U(cp932::PairToUnicode(0x41, 0x41)), 0u);  // no lead byte at all
  char out[2];
  for (char32_t cp : {U'\u00A5', U'\u203E', U'\u301C', U'\u2014', U'\u00A2',
                      U'\U0001F600', U'\uFFFD', char32_t{0x110000}}) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    EXPECT_EQ(cp932::FromUnicode(cp, out), 0);
  }
}

// Where several byte pairs stand for one character, the one outside the
// NEC-selected rows 0xED and 0xEE is written, else the first.
// IsLead is a range test; the tables, written from the system's converter,
// must hold a row for exactly the bytes it names, or a reader would step
// over a byte that the decoder takes alone (or the other way round).
TEST(Cp932TableTest, LeadBytesAreTheRowsOfTheTables) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(cp932::IsLead(byte), cp932::data::kLeadRow[byte] != 0) << b;
  }
  static_assert(cp932::IsLead(0x81) && cp932::IsLead(0x9F) &&
                cp932::IsLead(0xE0) && cp932::IsLead(0xFC));
  static_assert(!cp932::IsLead(0x80) && !cp932::IsLead(0xA0) &&
                !cp932::IsLead(0xDF) && !cp932::IsLead(0xFD) &&
                !cp932::IsLead('A'));
}

TEST(Cp932TableTest, OneChoiceForCharactersWithSeveralForms) {
  const struct {
    char32_t cp;
    std::string bytes;
  } cases[] = {
      {U'ⅰ', "\xFA\x40"},   // also 0xEEEF
      {U'纊', "\xFA\x5C"},  // also 0xED40
      {U'￤', "\xFA\x55"},  // also 0xEEFA
      {U'￢', "\x81\xCA"},  // also 0xEEF9 and 0xFA54
      {U'∵', "\x81\xE6"},   // also 0x879A and 0xFA5B
      {U'Ⅰ', "\x87\x54"},   // also 0xFA4A
      {U'≒', "\x81\xE0"},   // also 0x8790
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.cp));
    char out[2];
    ASSERT_EQ(cp932::FromUnicode(c.cp, out), 2);
    EXPECT_EQ(std::string(out, 2), c.bytes);
  }
}

// The compiled tables against the system's converter, every byte, every
// pair and every code point of the basic plane.
class Cp932AgainstIconvTest : public testing::Test {
 protected:
  void SetUp() override {
    decode_ = iconv_open("UTF-32LE", "CP932");
    encode_ = iconv_open("CP932", "UTF-32LE");
    if (decode_ == kNone || encode_ == kNone)
      GTEST_SKIP() << "iconv has no CP932 converter";
  }
  void TearDown() override {
    if (decode_ != kNone) iconv_close(decode_);
    if (encode_ != kNone) iconv_close(encode_);
  }

  // The code point of exactly |bytes| as one character, 0 when they are
  // not one; -1 when they are the start of one.
  long Decode(const std::string& bytes) {
    iconv(decode_, nullptr, nullptr, nullptr, nullptr);
    std::string in = bytes;
    char* inp = in.data();
    std::size_t inleft = in.size();
    char out[8];
    char* outp = out;
    std::size_t outleft = sizeof out;
    if (iconv(decode_, &inp, &inleft, &outp, &outleft) ==
        static_cast<std::size_t>(-1))
      return errno == EINVAL ? -1 : 0;
    if (inleft != 0 || outp - out != 4) return 0;
    std::uint32_t cp;
    std::memcpy(&cp, out, 4);
    return cp;
  }
  // What the converter writes for |cp|; empty when it writes nothing.
  std::string Encode(char32_t cp) {
    iconv(encode_, nullptr, nullptr, nullptr, nullptr);
    std::uint32_t v = cp;
    char in[4];
    std::memcpy(in, &v, 4);
    char* inp = in;
    std::size_t inleft = 4;
    char out[8];
    char* outp = out;
    std::size_t outleft = sizeof out;
    if (iconv(encode_, &inp, &inleft, &outp, &outleft) ==
        static_cast<std::size_t>(-1))
      return "";
    return std::string(out, static_cast<std::size_t>(outp - out));
  }

  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  iconv_t decode_ = kNone;
  iconv_t encode_ = kNone;
};

TEST_F(Cp932AgainstIconvTest, DecodingIsTheConvertersOwn) {
  for (int b = 0; b < 256; ++b) {
    const auto lead = static_cast<unsigned char>(b);
    const long one = Decode(std::string(1, static_cast<char>(b)));
    ASSERT_EQ(cp932::IsLead(lead), one == -1) << b;
    ASSERT_EQ(static_cast<long>(cp932::SingleToUnicode(lead)),
              one == -1 ? 0 : one)
        << b;
    for (int t = 0; t < 256; ++t) {
      const long two =
          one == -1 ? Decode({static_cast<char>(b), static_cast<char>(t)}) : 0;
      ASSERT_EQ(static_cast<long>(
                    cp932::PairToUnicode(lead, static_cast<unsigned char>(t))),
                two > 0 ? two : 0)
          << b << " " << t;
    }
  }
}

TEST_F(Cp932AgainstIconvTest, EncodingRoundTripsAndMatchesTheConverter) {
  int held = 0;
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;  // surrogates
    char out[2];
    const int n = cp932::FromUnicode(cp, out);
    const std::string theirs = Encode(cp);
    if (n == 0) {
      // Either the converter has nothing either, or only a form that
      // decodes to another character.
      if (!theirs.empty()) {
        EXPECT_NE(Decode(theirs), static_cast<long>(cp)) << std::hex << U(cp);
      }
      continue;
    }
    ++held;
    const std::string mine(out, static_cast<std::size_t>(n));
    ASSERT_EQ(Decode(mine), static_cast<long>(cp)) << std::hex << U(cp);
    ASSERT_EQ(mine, theirs) << std::hex << U(cp);
  }
  // ASCII, 63 half-width katakana and several thousand pairs.
  EXPECT_GT(held, 9000);
}

// UTF-8 back to code page 932.
TEST(Utf8ToCp932Test, Texts) {
  const struct {
    const char* name;
    std::string utf8;
    std::string cp932;
  } cases[] = {
      {"ASCII", "MOVE A TO B. ~{}|", "MOVE A TO B. ~{}|"},
      {"backslash", "C:\\SRC\\X.CBL", "C:\\SRC\\X.CBL"},
      {"kanji", "表示", "\x95\x5C\x8E\xA6"},
      {"half-width katakana", "ｱﾟ･", "\xB1\xDF\xA5"},
      {"box characters and a message",
       "├─"
       "メインのみ（ＣＡＬＬ無し）",
       std::string(sjis::kBranch) + std::string(sjis::kBar) +
           std::string(sjis::kMainOnly)},
      {"emoji", "A😀B", "A?B"},
      {"yen sign and wave dash, which CP932 does not hold", "¥〜", "??"},
      {"a sequence cut short counts once",
       "A\xE8\xA1"
       "B",
       "A?B"},
      {"cut short at the end", "A\xE8", "A?"},
      {"a stray continuation byte",
       "\x80"
       "A\xBF",
       "?A?"},
      {"bytes that start nothing", "\xC0\xAF\xF5\xFF", "????"},
      {"overlong form of a slash", "\xE0\x80\xAF", "???"},
      {"encoded surrogate", "\xED\xA0\x80", "???"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"broken by the next lead byte", "\xE8\xA1\xE8\xA1\xA8", "?\x95\x5C"},
      {"NUL", std::string("A\0B", 3), std::string("A\0B", 3)},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "> ";
    Utf8ToCp932(c.utf8, &out);
    EXPECT_EQ(out, "> " + c.cp932);
  }
}

// Every character code page 932 holds survives the way there and back.
TEST(Utf8ToCp932Test, RoundTripsEveryHeldCharacter) {
  Cp932ToUtf8 to_utf8;
  ASSERT_TRUE(to_utf8.Init());
  std::string cp932;
  for (int b = 0; b < 256; ++b) {
    const auto lead = static_cast<unsigned char>(b);
    if (cp932::SingleToUnicode(lead) != 0)
      cp932.push_back(static_cast<char>(b));
    if (!cp932::IsLead(lead)) continue;
    for (int t = 0; t < 256; ++t)
      if (cp932::PairToUnicode(lead, static_cast<unsigned char>(t)) != 0) {
        char out[2];
        // Only the chosen one of several forms comes back as itself.
        if (cp932::FromUnicode(
                cp932::PairToUnicode(lead, static_cast<unsigned char>(t)),
                out) == 2 &&
            static_cast<unsigned char>(out[0]) == lead &&
            static_cast<unsigned char>(out[1]) == t) {
          cp932 += out[0];
          cp932 += out[1];
        }
      }
  }
  std::string utf8;
  to_utf8.Convert(cp932, &utf8);
  std::string back;
  Utf8ToCp932(utf8, &back);
  EXPECT_TRUE(back == cp932)
      << back.size() << " bytes back of " << cp932.size();
}

}  // namespace
}  // namespace trevica
