// When two spellings are one name, and what a literal's text is.
#include "core/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevica {
namespace {

constexpr TextEncoding kSjis = TextEncoding::kCp932;
constexpr TextEncoding kUtf8 = TextEncoding::kUtf8;

TEST(NameKeyTest, KeysAndSameNames) {
  struct Case {
    const char* what;
    std::string a;
    std::string b;
    TextEncoding encoding;
    std::string key_of_a;
    bool same;
  };
  const Case kCases[] = {
      {"ASCII letters in any case", "Main-Para", "MAIN-PARA", kUtf8,
       "MAIN-PARA", true},
      {"digits and signs as they are", "p1-$x", "P1-$X", kSjis, "P1-$X", true},
      {"a hyphen is no underscore", "A-B", "A_B", kUtf8, "A-B", false},
      {"a longer name is another", "MAIN", "MAIN-", kUtf8, "MAIN", false},
      {"empty names", "", "", kSjis, "", true},
      // 0x83 0x61 and 0x83 0x41 are two katakana: the trail byte is no
      // letter.
      {"Shift-JIS trail byte kept", "\x83\x61", "\x83\x41", kSjis, "\x83\x61",
       false},
      {"letters around a two-byte character", "a\x83\x61z", "A\x83\x61Z", kSjis,
       "A\x83\x61Z", true},
      {"last lead bytes of both ranges", "\x9F\x61\xFC\x62", "\x9F\x41\xFC\x42",
       kSjis, "\x9F\x61\xFC\x62", false},
      {"a lead byte at the end stands alone", "a\x83", "A\x83", kSjis, "A\x83",
       true},
      {"0xA0 leads nothing",
       "\xA0"
       "a",
       "\xA0"
       "A",
       kSjis,
       "\xA0"
       "A",
       true},
      {"half-width katakana are one byte",
       "\xB1"
       "a",
       "\xB1"
       "A",
       kSjis,
       "\xB1"
       "A",
       true},
      // In UTF-8 0x83 is a continuation byte: the letter after it is a
      // letter.
      {"UTF-8 has no trail letters", "\x83\x61", "\x83\x41", kUtf8, "\x83\x41",
       true},
      {"UTF-8 letters beyond ASCII as they are", "\xC3\xA9", "\xC3\x89", kUtf8,
       "\xC3\xA9", false},
      {"a two-byte character against letters", "\x83\x61", "ab", kSjis,
       "\x83\x61", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NameKey(c.a, c.encoding), c.key_of_a);
    EXPECT_EQ(SameName(c.a, c.b, c.encoding), c.same);
    EXPECT_EQ(SameName(c.b, c.a, c.encoding), c.same);
    EXPECT_EQ(NameKey(c.a, c.encoding) == NameKey(c.b, c.encoding), c.same);
  }
  std::string key = "X:";
  AppendNameKey("ab", kUtf8, &key);
  EXPECT_EQ(key, "X:AB");
}

// Every pair of short names over bytes that matter, against the rule as
// the readers first wrote it: position by position, a two-byte character
// of |a| exactly, any other byte without regard to ASCII case.
TEST(NameKeyTest, SameNameIsTheCharacterByCharacterRule) {
  const std::string alphabet = {'a',    'A',    'z',    '-',   '_',
                                '\x83', '\xE0', '\xFD', '\x80'};
  std::vector<std::string> names = {""};
  for (std::size_t start = 0, len = 0; len < 3; ++len) {
    const std::size_t end = names.size();
    for (std::size_t i = start; i < end; ++i)
      for (char c : alphabet) names.push_back(names[i] + c);
    start = end;
  }
  auto fold = [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  };
  auto reference = [&](const std::string& a, const std::string& b,
                       TextEncoding e) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const auto c = static_cast<unsigned char>(a[i]);
      const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
      if (e == kSjis && lead && i + 1 < a.size()) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        ++i;
      } else if (fold(a[i]) != fold(b[i])) {
        return false;
      }
    }
    return true;
  };
  for (TextEncoding e : {kSjis, kUtf8})
    for (const std::string& a : names)
      for (const std::string& b : names)
        ASSERT_EQ(SameName(a, b, e), reference(a, b, e))
            << testing::PrintToString(a) << " " << testing::PrintToString(b);
}

TEST(LiteralTextTest, WhatStandsBetweenTheQuotes) {
  struct Case {
    const char* token;
    bool literal;
    const char* text;
  };
  const Case kCases[] = {
      {"'PAYCALC'", true, "PAYCALC"},
      {"\"paycalc\"", true, "paycalc"},
      {"''", true, ""},
      {"'it''s'", true, "it''s"},  // a doubled quote is the tokenizer's to undo
      {"'A\"", false, ""},
      {"\"A'", false, ""},
      {"'", false, ""},
      {"\"", false, ""},
      {"", false, ""},
      {"PAYCALC", false, ""},
      {"'PAYCALC", false, ""},
      {"PAYCALC'", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.token);
    std::string_view text = "untouched";
    EXPECT_EQ(LiteralText(c.token, &text), c.literal);
    EXPECT_EQ(text, c.literal ? c.text : "untouched");
  }
}

}  // namespace
}  // namespace trevica
