/*
 * Writes a run as one JSON text in a single pass, appending to a string on the way down from files
 * to programs to their units, links and roots. The writer carries the reading mode for the run,
 * and the encoding and file model for the file in hand; names and copybook paths depend on these,
 * so they are set before anything below them is written. Names are converted from the file's
 * encoding, paths are only passed through Utf8Text::Valid, and both are then quoted and escaped by
 * AppendJsonString. Modern mode adds keys for sections, reachability and flow.
 */
#include "graph/json_writer.h"

#include "graph/utf8_text.h"

namespace trevica {

namespace {

void AppendNumber(std::uint64_t value, std::string* out) {
  out->append(std::to_string(value));
}

class Writer {
 public:
  // Keeps a reference to the caller's string, which must outlive the writer; text already in it
  // stays in front.
  explicit Writer(std::string* out) : out_(*out) {}

  void Run(const RunModel& run) {
    // Set before the first file, because Program reads it to choose its keys.
    modern_ = run.mode == ReadingMode::kModern;
    out_ += "{\"version\": 1, \"mode\": ";
    AppendJsonString(run.mode == ReadingMode::kModern ? "modern" : "legacy",
                     &out_);
    out_ += ",\n \"files\": [";
    for (std::size_t f = 0; f < run.files.size(); ++f) {
      // The comma goes before each element but the first, so none is left trailing. The lists
      // below work the same way, and an empty one closes at once as "[]".
      out_ += f == 0 ? "\n  " : ",\n  ";
      File(run.files[f]);
    }
    out_ += run.files.empty() ? "]}\n" : "\n ]}\n";
  }

 private:
  // Uses the encoding of the file being written, so it is to be called only from within File.
  void Name(std::string_view name) {
    AppendJsonString(text_.Name(name, encoding_), &out_);
  }

  void File(const FileModel& file) {
    // Must come before the first Name or FromFile of this file, which would otherwise use the
    // previous file's encoding or no file at all.
    encoding_ = file.encoding;
    file_ = &file;
    out_ += "{\"source\": ";
    AppendJsonString(Utf8Text::Valid(file.source), &out_);
    out_ += ", \"chart\": ";
    if (file.has_chart) {
      AppendJsonString(Utf8Text::Valid(file.chart), &out_);
    } else {
      out_ += "null";
    }
    out_ += ", \"status\": ";
    AppendJsonString(FileStatusName(file.status), &out_);
    out_ += ",\n   \"programs\": [";
    for (std::size_t p = 0; p < file.programs.size(); ++p) {
      out_ += p == 0 ? "\n    " : ",\n    ";
      Program(file.programs[p]);
    }
    out_ += file.programs.empty() ? "]" : "\n   ]";
    // The key is left out when there are no copybooks, unlike "programs", which is then an empty
    // list.
    if (!file.copybooks.empty()) {
      out_ += ",\n   \"copybooks\": [";
      for (std::size_t c = 0; c < file.copybooks.size(); ++c) {
        const CopyStatement& copy = file.copybooks[c];
        out_ += c == 0 ? "\n    " : ",\n    ";
        out_ += "{\"name\": ";
        Name(copy.name);
        out_ += ", \"library\": ";
        if (copy.has_library) {
          Name(copy.library);
        } else {
          out_ += "null";
        }
        out_ += ", \"line\": ";
        AppendNumber(copy.line, &out_);
        out_ += ", \"file\": ";
        // "file" is looked up by index among the file's copybooks, while "path" is the statement's
        // own and is null when the copybook was not found.
        FilePath(file, copy.file);
        out_ += ", \"path\": ";
        if (copy.found) {
          AppendJsonString(Utf8Text::Valid(copy.path), &out_);
        } else {
          out_ += "null";
        }
        out_ += "}";
      }
      out_ += "\n   ]";
    }
    out_ += "}";
    file_ = nullptr;
  }

  // The path of copybook |index| of |file| (Unit::file), or null.
  void FilePath(const FileModel& file, std::uint32_t index) {
    // The index counts from 1: with two copybooks, 1 and 2 give the first and second path, 0 and 3
    // give null.
    if (index == 0 || index > file.copybook_files.size()) {
      out_ += "null";
    } else {
      AppendJsonString(Utf8Text::Valid(file.copybook_files[index - 1]), &out_);
    }
  }
  // `, "file": PATH` for a unit or link from a copybook.
  void FromFile(std::uint32_t index) {
    // Index 0 drops the key altogether; an index past the list still writes the key, with null
    // from FilePath.
    if (index == 0 || file_ == nullptr) return;
    out_ += ", \"file\": ";
    FilePath(*file_, index);
  }

  // The type is written with its namespace because inside the class this method's name hides it.
  void Program(const trevica::Program& program) {
    out_ += "{\"name\": ";
    if (program.has_name) {
      Name(program.name);
    } else {
      out_ += "null";
    }
    out_ += ",\n     \"units\": [";
    for (std::size_t u = 0; u < program.units.size(); ++u) {
      const Unit& unit = program.units[u];
      out_ += u == 0 ? "\n      " : ",\n      ";
      out_ += "{\"name\": ";
      Name(unit.name);
      out_ += ", \"kind\": ";
      AppendJsonString(UnitKindName(unit.kind), &out_);
      FromFile(unit.file);
      out_ += ", \"line\": ";
      AppendNumber(unit.line, &out_);
      if (modern_ && SectionOf(program, static_cast<int>(u)) >= 0) {
        out_ += ", \"section\": ";
        UnitName(program, SectionOf(program, static_cast<int>(u)));
      }
      // Written only when true, whereas the two modern flags below are written either way.
      if (unit.cut) out_ += ", \"cut\": true";
      if (modern_) {
        out_ += unit.falls_through ? ", \"falls_through\": true"
                                   : ", \"falls_through\": false";
        out_ +=
            unit.reachable ? ", \"reachable\": true" : ", \"reachable\": false";
      }
      out_ += "}";
    }
    out_ += program.units.empty() ? "]" : "\n     ]";
    out_ += ",\n     \"links\": [";
    for (std::size_t l = 0; l < program.links.size(); ++l) {
      const Link& link = program.links[l];
      out_ += l == 0 ? "\n      " : ",\n      ";
      out_ += "{\"from\": ";
      UnitName(program, link.from);
      if (modern_ && SectionOf(program, link.from) >= 0) {
        out_ += ", \"from_section\": ";
        UnitName(program, SectionOf(program, link.from));
      }
      out_ += ", \"to\": ";
      // Written from the link's own text and not through a unit, so a target that is no unit of
      // the program keeps its name.
      Name(link.to);
      if (modern_ && SectionOf(program, link.to_unit) >= 0) {
        out_ += ", \"to_section\": ";
        UnitName(program, SectionOf(program, link.to_unit));
      }
      out_ += ", \"thru\": ";
      if (link.thru.empty()) {
        out_ += "null";
      } else {
        Name(link.thru);
      }
      out_ += ", \"verb\": ";
      AppendJsonString(LinkVerbName(link.verb), &out_);
      FromFile(link.file);
      out_ += ", \"line\": ";
      AppendNumber(link.line, &out_);
      out_ += ", \"count\": ";
      AppendNumber(link.count, &out_);
      // Links and the program they reach share the index l; the key is left out when the name is
      // empty.
      if (const NameView reached = program.link_program(l); !reached.empty()) {
        out_ += ", \"program\": ";
        Name(reached);
      }
      if (const ProgramCall* call = program.call_of(l);
          call && call->through_name) {
        // What the data name is given: each literal, how, and the
        // program of the run it names.
        out_ += ", \"values\": [";
        for (std::size_t v = 0; v < call->values.size(); ++v) {
          const NameValue& value = call->values[v];
          out_ += v == 0 ? "{\"value\": " : ", {\"value\": ";
          Name(value.literal);
          out_ += ", \"via\": ";
          AppendJsonString(ValueViaName(value.via), &out_);
          if (!value.program.empty()) {
            out_ += ", \"program\": ";
            Name(value.program);
          }
          out_ += "}";
        }
        out_ += "]";
      }
      out_ += "}";
    }
    out_ += program.links.empty() ? "]" : "\n     ]";
    out_ += ",\n     \"roots\": [";
    // Roots are indexes into program.units and are written as names; one out of range becomes
    // null.
    for (std::size_t r = 0; r < program.roots.size(); ++r) {
      if (r > 0) out_ += ", ";
      UnitName(program, program.roots[r]);
    }
    out_ += "]";
    if (modern_)
      out_ += program.flow_exact ? ", \"flow\": \"exact\""
                                 : ", \"flow\": \"approximate\"";
    out_ += "}";
  }

  // The section paragraph |unit| stands in; -1 for none (or no paragraph).
  static int SectionOf(const trevica::Program& program, int unit) {
    // Tested before the cast to size_t, which would turn a negative index into a huge one. Callers
    // can therefore pass a link's indexes unchecked.
    if (unit < 0 || unit >= static_cast<int>(program.units.size())) return -1;
    const Unit& u = program.units[static_cast<std::size_t>(unit)];
    // With 5 units, a paragraph whose section is 2 gives 2, and one whose section is -1 or 5 gives
    // -1.
    if (u.kind != UnitKind::kParagraph || u.section < 0 ||
        u.section >= static_cast<int>(program.units.size()))
      return -1;
    return u.section;
  }

  void UnitName(const trevica::Program& program, int unit) {
    if (unit < 0 || unit >= static_cast<int>(program.units.size())) {
      out_ += "null";
    } else {
      Name(program.units[static_cast<std::size_t>(unit)].name);
    }
  }

  std::string& out_;
  Utf8Text text_;
  // Only a starting value: File replaces it before any name is written.
  TextEncoding encoding_ = TextEncoding::kCp932;
  const FileModel* file_ = nullptr;  // the file being written
  bool modern_ = false;
};

}  // namespace

// Escapes quotes, backslashes and bytes below 0x20, and copies all others unchanged, so the result
// is valid JSON only if the text is valid UTF-8.
void AppendJsonString(std::string_view text, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out->push_back('"');
  for (char c : text) {
    // Where char is signed, the bytes of a multibyte character are negative and would pass for
    // control characters in the test below.
    unsigned char b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(c);
    } else if (b < 0x20) {
      out->append("\\u00");
      out->push_back(kHex[b >> 4]);
      out->push_back(kHex[b & 15]);
    } else {
      out->push_back(c);
    }
  }
  out->push_back('"');
}

std::string RunJson(const RunModel& run) {
  std::string out;
  Writer(&out).Run(run);
  return out;
}

}  // namespace trevica
