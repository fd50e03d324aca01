/*
 * Chooses between the modern and the legacy reading and returns it behind the common interface.
 * The subtree filter goes only to the modern one, typed_names only to the legacy one.
 */
#include "chart/source_reading.h"

#include "chart/legacy_reading.h"
#include "chart/modern_reading.h"

namespace trevica {

// The default for a reading without threads: false has each file read at its turn.
bool SourceReading::StartReadingAhead(std::vector<SourceFile>, bool) {
  return false;
}

// A default AheadRead has the outcome kLeft.
AheadRead SourceReading::TakeAhead(std::size_t) { return AheadRead(); }

std::unique_ptr<SourceReading> MakeSourceReading(const ReadingOptions& options,
                                                 FileSystem* fs,
                                                 Console* console) {
  if (options.modern) {
    auto reading =
        std::make_unique<ModernReading>(options.hide, options.hide_ranges,
                                        options.free_format, options.tag_jump,
                                        options.copy, fs, console);
    reading->set_subtrees(options.subtrees);
    return reading;
  }
  auto legacy = std::make_unique<LegacyReading>(options.hide, options.tag_jump,
                                                options.brief, fs, console);
  legacy->set_typed_names(options.typed_names);
  return legacy;
}

}  // namespace trevica
