// Converts UTF-8 text, such as a file name given on a UTF-8 system, to code
// page 932 bytes.
#ifndef TREVICA_TEXTIO_UTF8_TO_CP932_H_
#define TREVICA_TEXTIO_UTF8_TO_CP932_H_

#include <string>
#include <string_view>

namespace trevica {

// Appends the code page 932 form of |utf8| to |out|. A character that code
// page 932 cannot hold becomes "?", and so does each malformed sequence: a
// byte that starts no sequence, or a sequence cut short, counts as one
// (with the valid bytes of its start), and decoding goes on with the byte
// that broke it.
void Utf8ToCp932(std::string_view utf8, std::string* out);

}  // namespace trevica

#endif  // TREVICA_TEXTIO_UTF8_TO_CP932_H_
