/*
 * Holds JSON values, writes them as compact text and parses text into them. ParseJson runs a
 * Reader, a recursive descent parser that builds the tree through Set, Push and mutable_str and
 * reports the first error with its byte offset. WriteTo walks the tree the other way and appends
 * to one shared string. The accessors never fail on a value of the wrong type but give an empty or
 * null result, so lookups can be chained without checking types first.
 */
#include "lsp/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trevica {

const std::string& Json::str() const {
  // Static, so that a reference can be returned when there is no string. A kRaw value keeps its
  // text in the same alternative of data_, so that text is returned here too.
  static const std::string kNone;
  const std::string* s = std::get_if<std::string>(&data_);
  return s ? *s : kNone;
}

const std::vector<Json>& Json::items() const {
  static const std::vector<Json> kNone;
  const auto* v = std::get_if<std::vector<Json>>(&data_);
  return v ? *v : kNone;
}

const std::vector<Json::Member>& Json::members() const {
  static const std::vector<Member> kNone;
  const auto* v = std::get_if<std::vector<Member>>(&data_);
  return v ? *v : kNone;
}

// Can be called on a value of any type, since members() is empty for a non-object. The pointer
// goes into this value's vector, and adding a member may invalidate it.
const Json* Json::Find(std::string_view key) const {
  for (const Member& m : members())
    if (m.first == key) return &m.second;
  return nullptr;
}

const Json* Json::Find(std::string_view key, Type type) const {
  const Json* j = Find(key);
  return j && j->type() == type ? j : nullptr;
}

// No keys at all gives this value itself; a missing member or a non-object on the way gives null.
const Json* Json::Path(std::initializer_list<std::string_view> keys) const {
  const Json* at = this;
  for (std::string_view key : keys) {
    at = at->Find(key);
    if (!at) return nullptr;
  }
  return at;
}

// A key already there keeps its place and takes the new value: {"a":1,"b":2} with "a" set to 3
// becomes {"a":3,"b":2}. On a non-object nothing happens.
Json& Json::Set(std::string key, Json value) {
  auto* members = std::get_if<std::vector<Member>>(&data_);
  if (!members) return *this;
  for (Member& m : *members) {
    if (m.first == key) {
      m.second = std::move(value);
      return *this;
    }
  }
  members->emplace_back(std::move(key), std::move(value));
  return *this;
}

Json& Json::Push(Json value) {
  if (auto* items = std::get_if<std::vector<Json>>(&data_))
    items->push_back(std::move(value));
  return *this;
}

bool Json::operator==(const Json& o) const {
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::kNull:
      return true;
    case Type::kBool:
      return bool_ == o.bool_;
    case Type::kNumber:
      // Two integers compare exactly, as large ones could lose digits as doubles. Otherwise both
      // sides are compared as doubles, so 1 equals 1.0.
      return integral_ && o.integral_ ? int_ == o.int_ : number() == o.number();
    case Type::kString:
    case Type::kArray:
    case Type::kObject:
    case Type::kRaw:
      // Members are compared in order, so objects with the same members in a different order are
      // unequal.
      return data_ == o.data_;
  }
  return false;
}

void WriteJsonString(std::string_view text, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out->push_back('"');
  // Start of the stretch not yet copied. Bytes that need no escape are appended a whole stretch at
  // a time, when an escape or the end is reached.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up pass through unchanged and are not checked to be UTF-8.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out->append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"':
        out->append("\\\"");
        break;
      case '\\':
        out->append("\\\\");
        break;
      case '\n':
        out->append("\\n");
        break;
      case '\r':
        out->append("\\r");
        break;
      case '\t':
        out->append("\\t");
        break;
      default:
        out->append("\\u00");
        out->push_back(kHex[c >> 4]);
        out->push_back(kHex[c & 15]);
    }
  }
  out->append(text.data() + plain, text.size() - plain);
  out->push_back('"');
}

void Json::WriteTo(std::string* out) const {
  switch (type_) {
    case Type::kNull:
      out->append("null");
      return;
    case Type::kBool:
      out->append(bool_ ? "true" : "false");
      return;
    case Type::kNumber: {
      char buf[40];
      if (integral_) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(int_));
      } else if (!std::isfinite(number_)) {
        // JSON has no spelling for infinity or NaN.
        std::snprintf(buf, sizeof buf, "null");
      } else {
        // Seventeen significant digits are enough to read the same double back.
        std::snprintf(buf, sizeof buf, "%.17g", number_);
        // A fraction stays one when read again: -0 would come back as
        // the integer 0.
        if (std::strpbrk(buf, ".eE") == nullptr) std::strcat(buf, ".0");
      }
      out->append(buf);
      return;
    }
    case Type::kString:
      WriteJsonString(str(), out);
      return;
    case Type::kRaw:
      out->append(std::get<std::string>(data_));
      return;
    case Type::kArray: {
      out->push_back('[');
      bool first = true;
      for (const Json& item : items()) {
        if (!first) out->push_back(',');
        first = false;
        item.WriteTo(out);
      }
      out->push_back(']');
      return;
    }
    case Type::kObject: {
      out->push_back('{');
      bool first = true;
      for (const Member& m : members()) {
        if (!first) out->push_back(',');
        first = false;
        WriteJsonString(m.first, out);
        out->push_back(':');
        m.second.WriteTo(out);
      }
      out->push_back('}');
      return;
    }
  }
}

std::string Json::Write() const {
  std::string out;
  WriteTo(&out);
  return out;
}

namespace {

// A value method starts with p_ on its first byte and, on success, leaves p_ just after its last.
// On failure error_ is set and false is handed up through the callers, with p_ left near the
// trouble for the message.
class Reader {
 public:
  Reader(std::string_view text, const JsonLimits& limits)
      : p_(text.data()),
        begin_(text.data()),
        end_(text.data() + text.size()),
        limits_(limits) {}

  // On failure |*out| may already hold part of the value. |*error| is written only on failure.
  bool Read(Json* out, std::string* error) {
    SkipSpace();
    if (!Value(out, 0)) {
      *error = error_ + " at byte " + std::to_string(p_ - begin_);
      return false;
    }
    SkipSpace();
    if (p_ != end_) {
      *error = "text after the value at byte " + std::to_string(p_ - begin_);
      return false;
    }
    return true;
  }

 private:
  bool Fail(const char* what) {
    error_ = what;
    return false;
  }
  void SkipSpace() {
    while (p_ != end_ &&
           (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
      ++p_;
  }
  // The length test comes first so that the view cannot reach past end_. On a mismatch p_ stays
  // put, and the error gives the word's first byte.
  bool Literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word)
      return Fail("unknown word");
    p_ += word.size();
    return true;
  }

  bool Value(Json* out, int depth) {
    // Containers count as well as their elements, while member names do not: [1,2] makes three
    // values.
    if (++values_ > limits_.most_values) return Fail("too many values");
    if (p_ == end_) return Fail("end of text where a value was due");
    switch (*p_) {
      case '{':
        return ObjectValue(out, depth + 1);
      case '[':
        return ArrayValue(out, depth + 1);
      case '"': {
        *out = Json(std::string());
        // The text goes straight into the value's own storage; mutable_str() is not null because
        // |*out| has just been made a string.
        return String(out->mutable_str());
      }
      case 't':
        *out = Json(true);
        return Literal("true");
      case 'f':
        *out = Json(false);
        return Literal("false");
      case 'n':
        *out = Json();
        return Literal("null");
      default:
        return Number(out);
    }
  }

  bool ObjectValue(Json* out, int depth) {
    // The outermost container has depth 1, so a limit of 128 refuses the 129th level. This is what
    // bounds the recursion through Value.
    if (depth > limits_.most_depth) return Fail("nested too deeply");
    ++p_;
    *out = Json::Object();
    SkipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      SkipSpace();
      if (p_ == end_ || *p_ != '"') return Fail("a member name was due");
      std::string key;
      if (!String(&key)) return false;
      SkipSpace();
      if (p_ == end_ || *p_ != ':') return Fail("':' was due");
      ++p_;
      SkipSpace();
      Json value;
      if (!Value(&value, depth)) return false;
      // When a name is repeated, the last value wins, in the place of the first.
      out->Set(std::move(key), std::move(value));
      SkipSpace();
      if (p_ == end_) return Fail("end of text in an object");
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return Fail("',' or '}' was due");
      ++p_;
    }
  }

  bool ArrayValue(Json* out, int depth) {
    if (depth > limits_.most_depth) return Fail("nested too deeply");
    ++p_;
    *out = Json::Array();
    SkipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      // After a comma another value must follow, so "[1,]" fails at the bracket.
      SkipSpace();
      Json value;
      if (!Value(&value, depth)) return false;
      out->Push(std::move(value));
      SkipSpace();
      if (p_ == end_) return Fail("end of text in an array");
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return Fail("',' or ']' was due");
      ++p_;
    }
  }

  bool Number(Json* out) {
    const char* start = p_;
    bool integral = true;
    if (p_ != end_ && *p_ == '-') ++p_;
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return Fail("not a value");
    // A leading zero stands alone: "01" reads as 0, and Read then reports text after the value at
    // byte 1.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && *p_ == '.') {
      integral = false;
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return Fail("bad number");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return Fail("bad number");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    // strtoll and strtod need a terminating null, which the input view does not promise.
    const std::string text(start, p_);
    // Eighteen characters, a minus sign included, always fit 64 bits, so strtoll cannot overflow.
    // A longer integer is read as a double and may lose its last digits.
    if (integral && text.size() <= 18) {
      *out = Json(
          static_cast<std::int64_t>(std::strtoll(text.c_str(), nullptr, 10)));
    } else {
      *out = Json(std::strtod(text.c_str(), nullptr));
    }
    return true;
  }

  // Splits the code point into groups of six bits from the low end: U+00E9 gives C3 A9. The caller
  // passes no surrogates.
  static void AppendUtf8(std::uint32_t cp, std::string* out) {
    if (cp < 0x80) {
      out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  bool Hex4(std::uint32_t* v) {
    if (end_ - p_ < 4) return Fail("bad \\u escape");
    *v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      *v <<= 4;
      if (c >= '0' && c <= '9') {
        *v |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        *v |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        *v |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return Fail("bad \\u escape");
      }
    }
    return true;
  }

  // The length of the UTF-8 character at |p| (at most |left| bytes); 0
  // when it is none.
  static std::size_t Utf8Length(const unsigned char* p, std::size_t left) {
    const unsigned char c = p[0];
    std::size_t n;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      // The second byte has a narrower range after four lead bytes: E0 and F0 exclude overlong
      // forms, ED excludes surrogates, and F4 excludes code points above U+10FFFF. C0 and C1 are
      // refused as lead bytes because they could only start overlong forms.
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return 0;
    }
    if (left < n) return 0;
    if (p[1] < low || p[1] > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return n;
  }

  bool String(std::string* out) {
    ++p_;  // the opening quote
    for (;;) {
      const char* run = p_;
      // Plain ASCII is taken in one run; the loop stops at bytes that end the string, start an
      // escape or need checking.
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' &&
             static_cast<unsigned char>(*p_) >= 0x20 &&
             static_cast<unsigned char>(*p_) < 0x80)
        ++p_;
      out->append(run, p_);
      if (p_ == end_) return Fail("end of text in a string");
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return Fail("control character in a string");
      if (c >= 0x80) {
        const std::size_t n =
            Utf8Length(reinterpret_cast<const unsigned char*>(p_),
                       static_cast<std::size_t>(end_ - p_));
        if (n == 0) return Fail("a string that is not UTF-8");
        out->append(p_, n);
        p_ += n;
        continue;
      }
      ++p_;  // the backslash
      if (p_ == end_) return Fail("end of text in a string");
      const char e = *p_++;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out->push_back(e);
          break;
        case 'b':
          out->push_back('\b');
          break;
        case 'f':
          out->push_back('\f');
          break;
        case 'n':
          out->push_back('\n');
          break;
        case 'r':
          out->push_back('\r');
          break;
        case 't':
          out->push_back('\t');
          break;
        case 'u': {
          std::uint32_t cp;
          if (!Hex4(&cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF && end_ - p_ >= 6 && p_[0] == '\\' &&
              p_[1] == 'u') {
            const char* back = p_;
            p_ += 2;
            std::uint32_t low;
            if (!Hex4(&low)) return false;
            if (low >= 0xDC00 && low <= 0xDFFF) {
              // Each half gives ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
              cp = 0xFFFD;
              // The second escape is no low half, so p_ returns to its backslash and the next
              // round reads it as a character of its own.
              p_ = back;
            }
          } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
          }
          AppendUtf8(cp, out);
          break;
        }
        default:
          return Fail("bad escape in a string");
      }
    }
  }

  // The next unread byte; its distance from begin_ is the offset in error messages.
  const char* p_;
  const char* begin_;
  const char* end_;
  // A reference, so the limits must outlive the Reader; ParseJson uses it within one call.
  const JsonLimits& limits_;
  std::size_t values_ = 0;
  std::string error_;
};

}  // namespace

bool ParseJson(std::string_view text, Json* out, std::string* error,
               const JsonLimits& limits) {
  Reader reader(text, limits);
  return reader.Read(out, error);
}

}  // namespace trevica
