// The JSON values of the language server's messages: a small value type,
// a reader bounded in nesting depth and in the number of values (its text
// checked to be UTF-8), and a writer of the compact form.
#ifndef TREVICA_LSP_JSON_H_
#define TREVICA_LSP_JSON_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace trevica {

class Json {
 public:
  // kRaw: JSON text made already, written as it is (a large answer made
  // a piece at a time, without the values of the whole held at once).
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject, kRaw };
  using Member = std::pair<std::string, Json>;

  Json() = default;
  Json(std::nullptr_t) {}                         // NOLINT: null reads as null
  Json(bool b) : type_(Type::kBool), bool_(b) {}  // NOLINT
  Json(int i) : Json(static_cast<std::int64_t>(i)) {}  // NOLINT
  Json(std::int64_t i)                                 // NOLINT
      : type_(Type::kNumber), integral_(true), int_(i) {}
  Json(std::uint64_t i) : Json(static_cast<std::int64_t>(i)) {}  // NOLINT
  Json(double d) : type_(Type::kNumber), number_(d) {}           // NOLINT
  Json(std::string s)                                            // NOLINT
      : type_(Type::kString), data_(std::move(s)) {}
  Json(std::string_view s) : Json(std::string(s)) {}  // NOLINT
  Json(const char* s) : Json(std::string(s)) {}       // NOLINT
  static Json Array() {
    Json j;
    j.type_ = Type::kArray;
    j.data_ = std::vector<Json>();
    return j;
  }
  static Json Raw(std::string json_text) {
    Json j;
    j.type_ = Type::kRaw;
    j.data_ = std::move(json_text);
    return j;
  }
  static Json Object() {
    Json j;
    j.type_ = Type::kObject;
    j.data_ = std::vector<Member>();
    return j;
  }

  Type type() const { return type_; }
  bool is_null() const { return type_ == Type::kNull; }
  bool is_bool() const { return type_ == Type::kBool; }
  bool is_number() const { return type_ == Type::kNumber; }
  bool is_string() const { return type_ == Type::kString; }
  bool is_array() const { return type_ == Type::kArray; }
  bool is_object() const { return type_ == Type::kObject; }
  // A number written without fraction or exponent that fits 64 bits.
  bool is_integer() const { return type_ == Type::kNumber && integral_; }

  bool bool_value() const { return bool_; }
  double number() const {
    return integral_ ? static_cast<double>(int_) : number_;
  }
  std::int64_t integer() const { return integral_ ? int_ : 0; }
  // Empty for anything but a string.
  const std::string& str() const;
  // The elements of an array, the members of an object; empty for
  // anything else.
  const std::vector<Json>& items() const;
  const std::vector<Member>& members() const;
  // The text of a string, to be filled in place.
  std::string* mutable_str() { return std::get_if<std::string>(&data_); }

  // The member |key| of an object; null when there is none.
  const Json* Find(std::string_view key) const;
  // The member |key| if it is of |type|; null otherwise.
  const Json* Find(std::string_view key, Type type) const;
  // Follows |keys| through nested objects.
  const Json* Path(std::initializer_list<std::string_view> keys) const;

  // Adds a member (an object) or an element (an array); returns *this.
  Json& Set(std::string key, Json value);
  Json& Push(Json value);

  // The compact JSON text of the value.
  std::string Write() const;
  void WriteTo(std::string* out) const;

  bool operator==(const Json& o) const;

 private:
  // Kept small: a message's answer may hold a million values.
  Type type_ = Type::kNull;
  bool bool_ = false;
  bool integral_ = false;
  union {
    std::int64_t int_ = 0;
    double number_;
  };
  std::variant<std::monostate, std::string, std::vector<Json>,
               std::vector<Member>>
      data_;
};

struct JsonLimits {
  int most_depth = 128;               // nested arrays and objects
  std::size_t most_values = 1 << 20;  // values in one text
};

// Reads |text| as one JSON value (surrounding white space allowed). On
// bad input returns false and sets |*error| to what is wrong and at which
// byte. Strings must be UTF-8; an unpaired surrogate escape reads as
// U+FFFD.
bool ParseJson(std::string_view text, Json* out, std::string* error,
               const JsonLimits& limits = {});

// Appends |text| as a JSON string (quoted and escaped) to |out|.
void WriteJsonString(std::string_view text, std::string* out);

}  // namespace trevica

#endif  // TREVICA_LSP_JSON_H_
