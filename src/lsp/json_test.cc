/*
 * Checks the JSON reader and writer by round trips: a text is parsed and written back, the bytes
 * are compared, and the written form is parsed again and must equal the first value. Texts that
 * must be refused sit in the same table with a null written form. Further tests cover the limits
 * on depth and value count and the escaping of control characters.
 */
#include "lsp/json.h"

#include <gtest/gtest.h>

#include <string>

namespace trevica {
namespace {

TEST(JsonTest, ReadsAndWritesBackEveryKindOfValue) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"null", "null"},
      {" true ", "true"},
      {"-12", "-12"},
      {"1.5e3", "1500.0"},
      {"-0.0e-3", "-0.0"},  // read again as a fraction, not as the integer 0
      {"9223372036854775807", "9.2233720368547758e+18"},
      {"\"a\\\"b\\\\c\\n\\u0041\\u00e9\"", "\"a\\\"b\\\\c\\nA\xc3\xa9\""},
      {"\"\\ud83d\\ude00\"", "\"\xf0\x9f\x98\x80\""},
      {"\"\\ud800x\"", "\"\xef\xbf\xbdx\""},  // an unpaired surrogate
      {"[1, [2, []], {}]", "[1,[2,[]],{}]"},
      {"{\"b\": 1, \"a\": {\"c\": [true, null]}}",
       "{\"b\":1,\"a\":{\"c\":[true,null]}}"},
      {"\"\x01\"", nullptr},
      {"\"\xc3\x28\"", nullptr},      // not UTF-8
      {"\"\xed\xa0\x80\"", nullptr},  // a surrogate in UTF-8
      {"[1, 2", nullptr},
      {"{\"a\" 1}", nullptr},
      {"01", nullptr},
      {"1.", nullptr},
      {"tru", nullptr},
      {"[] []", nullptr},
      {"", nullptr},
      {"\"\\x\"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Json value;
    std::string error;
    const bool ok = ParseJson(c.text, &value, &error);
    // A null written form marks a text that must be refused, with a message that mentions a byte.
    if (!c.written) {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find("byte"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(value.Write(), c.written);
    Json again;
    ASSERT_TRUE(ParseJson(value.Write(), &again, &error)) << error;
    EXPECT_EQ(again, value);
  }
}

TEST(JsonTest, DepthAndValueCountAreBounded) {
  JsonLimits limits;
  // The number inside is not a level: four brackets around it pass, five fail.
  limits.most_depth = 4;
  limits.most_values = 10;
  Json value;
  std::string error;
  EXPECT_TRUE(ParseJson("[[[[1]]]]", &value, &error, limits)) << error;
  EXPECT_FALSE(ParseJson("[[[[[1]]]]]", &value, &error, limits));
  EXPECT_NE(error.find("deep"), std::string::npos);
  // The array counts as a value too, so nine numbers make ten and the tenth makes eleven.
  EXPECT_TRUE(ParseJson("[1,2,3,4,5,6,7,8,9]", &value, &error, limits));
  EXPECT_FALSE(ParseJson("[1,2,3,4,5,6,7,8,9,10]", &value, &error, limits));
  // The default bounds hold against a deep text without running out of
  // stack.
  const std::string deep(1 << 20, '[');
  EXPECT_FALSE(ParseJson(deep, &value, &error));
}

TEST(JsonTest, ControlCharactersAreEscapedOnWriting) {
  EXPECT_EQ(Json(std::string("a\x01\tb\x1f", 5)).Write(),
            "\"a\\u0001\\tb\\u001f\"");
  Json o = Json::Object().Set("k", 1).Set("k", 2);
  EXPECT_EQ(o.Write(), "{\"k\":2}");
  EXPECT_EQ(o.Path({"k"})->integer(), 2);
  // A member of another type is reported as absent, which the server's parameter checks rely on.
  EXPECT_EQ(o.Find("k", Json::Type::kString), nullptr);
  // Text made already is written as it is.
  EXPECT_EQ(Json::Array().Push(Json::Raw("{\"a\":[1]}")).Push(1).Write(),
            "[{\"a\":[1]},1]");
}

}  // namespace
}  // namespace trevica
