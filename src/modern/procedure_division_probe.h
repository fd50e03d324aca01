// Whether a file holds a PROCEDURE DIVISION header, found quickly: what
// the default mode's message about a source it cannot chart needs to
// know (try --modern, or not COBOL at all), without reading the whole
// file as --modern does. The file is read in blocks up to the first line
// that holds the words PROCEDURE and DIVISION, in any case, one after the
// other, on a line that is no comment line (an indicator '*' or '/' in
// column 7, or '*>' first on the line). Only the first 4 KiB of a line
// are looked at, so memory stays a block however long the lines are.
#ifndef TREVICA_MODERN_PROCEDURE_DIVISION_PROBE_H_
#define TREVICA_MODERN_PROCEDURE_DIVISION_PROBE_H_

#include "textio/file_system.h"

namespace trevica {

// Reads the open file |handle| through |fs| from where it stands; false
// also when it cannot be read.
bool HasProcedureDivisionHeader(FileSystem* fs, int handle);

}  // namespace trevica

#endif  // TREVICA_MODERN_PROCEDURE_DIVISION_PROBE_H_
