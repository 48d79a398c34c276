// What the fleet page shows of each report: every value the page shows is
// taken here from the report's facts, the reader's one conversion.
#ifndef TESSARY_READER_PAGE_MODEL_H
#define TESSARY_READER_PAGE_MODEL_H

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/load.h"
#include "reader/outputs/differences.h"
#include "reader/parse/status.h"

namespace reader {

// One line of a section as the page's detail shows it.
struct DetailLine {
  std::string label;
  std::string value;        // the value as the report writes it, in UTF-8
  bool missing = false;     // a failure text or an open verdict stands in place of a value
  bool isVolatile = false;  // changes from one run to the next (the template table says)
  bool flag = false;        // one of a drive's volume flags: the label is the flag
};

struct DetailSection {
  std::string title;  // "Processor", "Drive C: (Fixed Disk)", "Local Host PC01"
  std::vector<DetailLine> lines;
};

// A figure of two decimals (the report's gigabytes) in hundredths.
struct Hundredths {
  bool known = false;
  long long value = 0;
};

struct DriveView {
  char letter = '?';
  std::string type;         // "Fixed Disk", "Cd-Rom Drive", ...
  bool fixed = false;       // a fixed disk: its free space matters
  std::string volumeError;  // the failure lines in place of the volume's and the space's
  std::string spaceError;   // lines, or empty
  Hundredths totalGb;
  Hundredths freeGb;
};

// Free space of a drive: a share of its total, an error (a space error, or
// a total of 0), or not known (the report gives no figures).
enum class Space : std::uint8_t { Known, Error, Unknown };
// tenths receives the free share in tenths of a percent, for Known.
Space FreeSpace(const DriveView& drive, long long* tenths);

struct MachineView {
  std::string file;  // as shown
  Verdict verdict;
  bool read = false;    // a report that was parsed (partial or whole)
  long long time = -1;  // the file's modification time, seconds since 1970 UTC; -1 unknown
  std::string name;     // the machine's name; empty when the report gives none
  std::string user;
  bool hasOs = false;         // the report has its system's name line
  std::string os;             // that line's text, empty from Vista on
  std::string processorName;  // or its failure text
  bool hasProcessorName = false;
  long long processors = -1;  // -1: not given
  long long memoryKb = -1;
  bool hasUpTime = false;
  long long upTimeSeconds = 0;
  char systemLetter = 'C';  // the Windows directory's drive, C: where that line is left out,
                            // ? where it names no drive letter
  std::vector<DriveView> drives;
  std::string winsockError;             // the failure line in place of Winsock's figures, or empty
  std::vector<std::string> hostErrors;  // the failed host look-ups' steps
  std::vector<DetailSection> detail;

  const DriveView* SystemDrive() const;
};

// What the page shows of one loaded report (or of a file that is none).
MachineView ViewOf(const LoadedReport& report);

// Why a change needs attention: "drive gone", "memory changed", "processor
// changed", "OS changed"; nullptr for a change that does not.
const char* WhyItMatters(const Difference& change);

// How much of the system drive is free, as the page shows it: a share in
// tenths of a percent, or why there is none ("error", "unknown", "no drive
// X:").
struct SystemSpace {
  Space space = Space::Unknown;
  long long tenths = -1;
  std::string text;  // empty for a known share
};
SystemSpace SystemSpaceOf(const MachineView& machine);

}  // namespace reader

#endif  // TESSARY_READER_PAGE_MODEL_H
