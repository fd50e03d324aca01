// A reading of the run's sources: the default mode's (the link table and
// its chart pass) or --modern's (the program model and its chart). The
// driver asks the same of either for every source file: its chart, or its
// entry in the run's model for the documents and views, and, where the
// reading can, the files read ahead of their turn. Which reading a run has
// is chosen once, by MakeSourceReading.
#ifndef TREVICA_CHART_SOURCE_READING_H_
#define TREVICA_CHART_SOURCE_READING_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/hide_filter.h"
#include "core/program_model.h"
#include "modern/copybook_search.h"
#include "textio/file_system.h"

namespace trevica {

class ChartWriter;
class Console;
class SubtreeFilter;

// One source file of the run, with the names the run gave it.
struct SourceFile {
  std::string found;       // the bare name the directory listing gave
  std::string path;        // as shown: the directory prefix as typed + name
  std::string fs_path;     // as opened
  std::string chart_name;  // as shown
  std::string chart_path;  // as created
  int handle = -1;         // open for reading, unless it was read ahead
};

// What reading a file ahead of its turn came to.
struct AheadRead {
  enum class Outcome {
    kLeft,      // not read (or not opened): it is opened at its turn
    kOwnChart,  // its chart path names the source itself; not read
    kRead,      // |read_whole| and |model| hold the reading
  };
  Outcome outcome = Outcome::kLeft;
  bool read_whole = true;  // false: a read error ended the reading
  FileModel model;
  // The file read, when it could be told: the run asks whether it wrote a
  // chart into it before its turn.
  bool has_id = false;
  FileSystem::FileId id;
};

class SourceReading {
 public:
  // How charting a source ended.
  struct Charted {
    // A chart file was created in the chart writer (or its creation
    // failed), and the caller closes it; false when the source has no
    // chart (nothing to chart in it, or it could not be read).
    bool chart_file = false;
    bool chart_ok = false;   // creating and writing the chart did not fail
    bool read_whole = true;  // false: a read error ended the reading
    // The console showed the invalid-source line: nothing in the file to
    // chart. Then |procedure_division| tells whether the file has a
    // PROCEDURE DIVISION header as --modern reads one.
    bool invalid = false;
    bool procedure_division = false;
  };

  virtual ~SourceReading() = default;

  // Reads |source| from its handle, or takes what was read of it ahead
  // when |ahead| is not null, and charts it into |chart| at its chart
  // path, each line shown on the console too.
  virtual Charted Chart(const SourceFile& source, AheadRead* ahead,
                        ChartWriter* chart) = 0;

  // Reads |source| as Chart does into |file|, its entry in the run's
  // model; writes no chart. False when a read error ended the reading.
  virtual bool Model(const SourceFile& source, AheadRead* ahead,
                     FileModel* file) = 0;

  // Whether the names below |name| are hidden (/H:name.L), as the callers
  // view asks it, names compared as the reading compares them.
  virtual bool HidesLowerRanks(std::string_view name) const = 0;

  // The /H entries that named something in the run so far, bit i for the
  // filter's entry i (a THRU range of --modern by its first entry); and
  // those whose name stood as the text of a quoted callee.
  virtual unsigned HideMatched() const = 0;
  virtual unsigned HideQuotedSeen() const { return 0; }

  // Whether this reading reads files ahead of their turn at all.
  virtual bool ReadsAhead() const { return false; }
  // Starts reading |files| ahead, in their order; with |charts| a file
  // whose chart path names the source itself is not read. False when
  // nothing is read ahead (too few files, no threads to be had).
  virtual bool StartReadingAhead(std::vector<SourceFile> files, bool charts);
  // Waits for file |i| of the files read ahead and hands it over; the
  // files are taken in order, each once.
  virtual AheadRead TakeAhead(std::size_t i);
};

struct ReadingOptions {
  bool modern = false;                 // --modern
  bool free_format = false;            // --free
  bool tag_jump = false;               // /T
  bool brief = false;                  // --brief
  HideFilter hide;                     // /H
  std::vector<HideRange> hide_ranges;  // its "A THRU B" items, for --modern
  // The documents and views: /H names are matched as a user types them (a
  // name without quotes also names a called program written with them).
  bool typed_names = false;
  CopySearchOptions copy;  // where --modern looks for copybooks
  // --root and --depth for the --modern charts; null for none. It
  // outlives the reading.
  SubtreeFilter* subtrees = nullptr;
};

// The reading of |options|, reaching files through |fs| (from several
// threads at once when it reads ahead) and showing lines on |console|.
std::unique_ptr<SourceReading> MakeSourceReading(const ReadingOptions& options,
                                                 FileSystem* fs,
                                                 Console* console);

}  // namespace trevica

#endif  // TREVICA_CHART_SOURCE_READING_H_
