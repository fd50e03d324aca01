// Writes the code page 932 tables of cp932_table_data.h as C++ source, from
// the system's CP932 converter (iconv). Run once at build time:
//
//   cp932_table_gen OUT.cc
//
// What the tables hold is exactly what the converter decodes: a byte is a
// one-byte character when it converts on its own, a lead byte when it
// converts only with a byte after it, and a pair is a character when the
// two bytes convert together into one code point. Every rule the program
// relies on is checked here, and the generator fails rather than write
// tables that break one: bytes below 0x80 stand for themselves (0x5C is a
// backslash, as in code page 932, not a yen sign), every code point fits in
// 16 bits, and every trail byte lies in 0x40 .. 0xFC.
//
// Where several byte sequences decode to the same code point, the reverse
// table keeps the first of them in byte order that is not in rows 0xED and
// 0xEE (the NEC-selected copies of the IBM extensions, which also stand in
// rows 0xFA to 0xFC); the first one when all of them are. That is what
// converters to code page 932 write.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "textio/cp932_table_data.h"

namespace {

using trevica::cp932::data::kTrailCount;
using trevica::cp932::data::kTrailFirst;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "cp932_table_gen: %s\n", what.c_str());
  std::exit(1);
}

std::string Hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X", v);
  return buf;
}

enum class Decoded { kChar, kIncomplete, kInvalid };

// Decodes exactly |size| bytes as one character into |cp|.
Decoded Decode(iconv_t cd, const unsigned char* in, std::size_t size,
               char32_t* cp) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buf[2];
  std::memcpy(buf, in, size);
  char* inp = buf;
  std::size_t inleft = size;
  char out[16];
  char* outp = out;
  std::size_t outleft = sizeof out;
  if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1))
    return errno == EINVAL ? Decoded::kIncomplete : Decoded::kInvalid;
  if (inleft != 0) return Decoded::kInvalid;
  if (outp - out != 4) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes += Hex(in[i]);
    Fail("0x" + bytes + " decodes to more than one code point");
  }
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(out[i]);
  *cp = v;
  return Decoded::kChar;
}

class Writer {
 public:
  explicit Writer(std::FILE* f) : f_(f) {}
  void Text(const std::string& s) { std::fputs(s.c_str(), f_); }
  // The values of one array, sixteen to a line.
  template <typename T>
  void Values(const std::vector<T>& values, const char* indent) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i % 16 == 0) Text(indent);
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%0*X,", static_cast<int>(2 * sizeof(T)),
                    static_cast<unsigned>(values[i]));
      Text(buf);
      Text(i % 16 == 15 || i + 1 == values.size() ? "\n" : " ");
    }
  }

 private:
  std::FILE* f_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cp932_table_gen OUT.cc\n");
    return 2;
  }
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1))
    Fail("the system's iconv has no CP932 converter");

  std::vector<char16_t> single(256, 0);
  std::vector<std::uint8_t> lead_row(256, 0);
  std::vector<std::vector<char16_t>> pairs;
  // Every character's bytes, in byte order, by code point.
  std::map<char32_t, std::vector<std::uint16_t>> bytes_of;

  for (unsigned b = 0; b < 256; ++b) {
    const unsigned char one[1] = {static_cast<unsigned char>(b)};
    char32_t cp = 0;
    Decoded d = Decode(cd, one, 1, &cp);
    if (d == Decoded::kChar) {
      if (b < 0x80 && cp != b)
        Fail("byte 0x" + Hex(b) + " does not stand for itself");
      if (cp > 0xFFFF || (cp == 0 && b != 0))
        Fail("byte 0x" + Hex(b) + " decodes outside 16 bits");
      single[b] = static_cast<char16_t>(cp);
      if (cp >= 0x80) bytes_of[cp].push_back(static_cast<std::uint16_t>(b));
    } else if (d == Decoded::kIncomplete) {
      if (b < 0x80) Fail("byte 0x" + Hex(b) + " is a lead byte");
      std::vector<char16_t> row(kTrailCount, 0);
      for (unsigned t = 0; t < 256; ++t) {
        const unsigned char two[2] = {static_cast<unsigned char>(b),
                                      static_cast<unsigned char>(t)};
        if (Decode(cd, two, 2, &cp) != Decoded::kChar) continue;
        const std::string name = "0x" + Hex(b) + Hex(t);
        if (t < static_cast<unsigned>(kTrailFirst) ||
            t >= static_cast<unsigned>(kTrailFirst + kTrailCount))
          Fail(name + " has a trail byte outside 0x40 .. 0xFC");
        if (cp == 0 || cp > 0xFFFF) Fail(name + " decodes outside 16 bits");
        if (cp < 0x80) Fail(name + " decodes to an ASCII character");
        row[t - kTrailFirst] = static_cast<char16_t>(cp);
        bytes_of[cp].push_back(static_cast<std::uint16_t>(b << 8 | t));
      }
      pairs.push_back(row);
      lead_row[b] = static_cast<std::uint8_t>(pairs.size());
    }
  }
  iconv_close(cd);
  if (pairs.empty()) Fail("the CP932 converter has no lead bytes");

  std::vector<char16_t> rev_cp;
  std::vector<std::uint16_t> rev_bytes;
  for (const auto& [cp, all] : bytes_of) {
    std::uint16_t pick = all.front();
    for (std::uint16_t seq : all) {
      unsigned lead = seq >> 8;
      if (lead != 0xED && lead != 0xEE) {
        pick = seq;
        break;
      }
    }
    rev_cp.push_back(static_cast<char16_t>(cp));
    rev_bytes.push_back(pick);
  }

  const std::string out_path = argv[1];
  const std::string tmp_path = out_path + ".tmp";
  std::FILE* f = std::fopen(tmp_path.c_str(), "w");
  if (!f) Fail("cannot create " + tmp_path);
  Writer w(f);
  w.Text(
      "// Generated by cp932_table_gen from the system's CP932 converter.\n"
      "// Do not edit; see textio/cp932_table_data.h.\n"
      "#include \"textio/cp932_table_data.h\"\n\n"
      "namespace trevica::cp932::data {\n\n");
  w.Text("const char16_t kSingle[256] = {\n");
  w.Values(single, "    ");
  w.Text("};\n\nconst std::uint8_t kLeadRow[256] = {\n");
  w.Values(lead_row, "    ");
  w.Text("};\n\nconst char16_t kPairs[][kTrailCount] = {\n");
  for (unsigned b = 0; b < 256; ++b) {
    if (lead_row[b] == 0) continue;
    w.Text("    // lead byte 0x" + Hex(b) + "\n    {\n");
    w.Values(pairs[lead_row[b] - 1], "        ");
    w.Text("    },\n");
  }
  w.Text("};\n\nconst std::size_t kReverseCount = " +
         std::to_string(rev_cp.size()) + ";\n\n");
  w.Text("const char16_t kReverseCodePoint[] = {\n");
  w.Values(rev_cp, "    ");
  w.Text("};\n\nconst std::uint16_t kReverseBytes[] = {\n");
  w.Values(rev_bytes, "    ");
  w.Text("};\n\n}  // namespace trevica::cp932::data\n");
  if (std::fclose(f) != 0) Fail("cannot write " + tmp_path);
  if (std::rename(tmp_path.c_str(), out_path.c_str()) != 0)
    Fail("cannot rename " + tmp_path + " to " + out_path);
  return 0;
}
