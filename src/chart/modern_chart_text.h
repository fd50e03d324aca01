// Names of a UTF-8 source in the chart file's code page (CP932): every
// character CP932 holds becomes its bytes, every other one (and every byte
// that is not UTF-8) becomes "?".
#ifndef TREVICA_CHART_MODERN_CHART_TEXT_H_
#define TREVICA_CHART_MODERN_CHART_TEXT_H_

#include <string>
#include <string_view>

namespace trevica {

class Utf8NameConverter {
 public:
  Utf8NameConverter() = default;
  Utf8NameConverter(const Utf8NameConverter&) = delete;
  Utf8NameConverter& operator=(const Utf8NameConverter&) = delete;
  ~Utf8NameConverter();

  // Appends the CP932 form of |utf8| to |out|.
  void Append(std::string_view utf8, std::string* out);

 private:
  void* converter_ = nullptr;  // the system's converter, opened on first use
  bool tried_ = false;
  std::string piece_;
};

}  // namespace trevica

#endif  // TREVICA_CHART_MODERN_CHART_TEXT_H_
