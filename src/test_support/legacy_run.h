// One source file scanned and charted in legacy mode through the in-memory
// file system, with its link table as the program model: for the tests of
// the model and of the writers that read it.
#ifndef TREVICA_TEST_SUPPORT_LEGACY_RUN_H_
#define TREVICA_TEST_SUPPORT_LEGACY_RUN_H_

#include <memory>
#include <string>

#include "core/hide_filter.h"
#include "core/program_model.h"
#include "legacy/link_table.h"

namespace trevica {

struct LegacyRun {
  std::string chart;  // the chart file, Shift-JIS
  std::unique_ptr<LinkTable> table;
  FileModel file;  // one program, from the table after the chart pass
};

// Scans and charts |source| as the file |path| ("DIR/NAME.CBL" or a bare
// name), with /T when |tag_jump| and the names |hide| leaves out.
LegacyRun RunLegacy(const std::string& path, const std::string& source,
                    bool tag_jump = true,
                    const HideFilter& hide = HideFilter());

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_LEGACY_RUN_H_
