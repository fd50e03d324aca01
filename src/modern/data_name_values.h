// Calls through data names: which literals a CALL, CICS LINK or CICS XCTL
// whose target is a data name reaches. A program gives a data name a
// literal in two ways, and the call reaches every alphanumeric literal
// (ProgramNameLiteral: no X'..', N'..', empty or blank literal) given so:
// - the VALUE clause of the name's own data description entry, of level
//   01 to 49 or 77, in any section of the DATA DIVISION (copybook text
//   included, as COPY is read): `05 WS-PGM PIC X(8) VALUE 'COACTUPC'.`
//   A figurative constant gives nothing, nor does an 88-level's VALUE,
//   which is a condition;
// - `MOVE literal TO receivers` in the PROCEDURE DIVISION: each receiver
//   up to the period or the next reserved word other than OF and IN; the
//   qualifiers after OF or IN and the subscripts and reference
//   modifications in parentheses are no receivers (a reserved word in
//   them, as FUNCTION or LENGTH OF, ends the receivers too). MOVE
//   CORRESPONDING, the move of a data name or of a figurative constant,
//   INITIALIZE, STRING and SET give nothing.
// A name is its first word alone (WS-PGM OF WS-AREA is WS-PGM), and the
// literals are a program's own: nothing flows through groups, REDEFINES or
// other data names, from an enclosing program's GLOBAL items, or from a
// nested program to its parent. The literals are one per text compared as
// names, in the order first given, "value" when the VALUE clause gives
// one, else "move"; a call through a name given none is unresolved.
//
// The recognition of the entries and MOVE statements is the steps'
// (kDataName ... kMoveQualifier in modern/modern_pass.cc), which ask the
// word tests below; the table of what is given is kept per program by its
// builder (modern/modern_model_builder.h).
#ifndef TREVICA_MODERN_DATA_NAME_VALUES_H_
#define TREVICA_MODERN_DATA_NAME_VALUES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/name_store.h"
#include "core/program_model.h"

namespace trevica {

// True for the level number of an entry that may hold a VALUE giving a
// literal: 1 to 49 (with or without a leading zero) and 77.
bool IsValueLevel(std::string_view word);

// The hash of a name's key (NameKeyBytes) in |encoding|; of an ASCII name
// the same in either encoding, as AsciiNameHash.
std::uint32_t NameKeyHash(std::string_view name, TextEncoding encoding);

// The literals given to the data names of one program.
class DataNameValues {
 public:
  // What Give keys a name and a literal's text by: their NameKeyHash.
  static std::uint64_t KeyOf(std::uint32_t name_hash, std::uint32_t text_hash) {
    return (static_cast<std::uint64_t>(name_hash) << 32) | text_hash;
  }

  // The name |name| is given |literal| (as written), whose text between
  // the quotes is |text| (|literal| accepted by ProgramNameLiteral), by
  // |via|; |key| is KeyOf their hashes. Names and texts are compared as
  // SameName compares them in |encoding|. A literal already given to the
  // name stays where it was, now "value" if |via| is. The bytes are kept
  // in |store|.
  void Give(std::string_view name, std::string_view literal,
            std::string_view text, std::uint64_t key, ValueVia via,
            TextEncoding encoding, NameStore* store);

  // For each of |names| (data names as written; empty for none) the
  // literals given to it, in the order first given, with their bytes kept
  // in |store|; no list at all when no name was given any.
  std::vector<std::vector<NameValue>> ValuesOf(
      const std::vector<std::string_view>& names, TextEncoding encoding,
      NameStore* store) const;

  void Clear();

 private:
  static std::size_t Home(std::uint64_t key, std::size_t size) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) &
           (size - 1);
  }
  struct Given {
    NameView name;
    NameView literal;
    NameView text;  // within |literal|
    std::uint64_t key = 0;
    ValueVia via = ValueVia::kValue;
  };
  std::vector<Given> given_;
  // Open addressing by key: the index in given_ + 1, or 0.
  std::vector<std::uint32_t> index_;
};

}  // namespace trevica

#endif  // TREVICA_MODERN_DATA_NAME_VALUES_H_
