// What the fleet page shows of each report, and of the fleet as a whole:
// every fact the page looks up is taken from a parsed report here, in one
// place, and nowhere else.
#ifndef TESSARY_READER_FLEET_VIEW_H
#define TESSARY_READER_FLEET_VIEW_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "reader/changes.h"
#include "reader/codepage.h"
#include "reader/report.h"
#include "reader/status.h"

namespace reader {

// One line of a section as the page's detail shows it.
struct DetailLine {
  std::string label;
  std::string value;        // the value as the report gives it, decoded to UTF-8
  bool missing = false;     // a failure text or an open verdict stands in place of a value
  bool isVolatile = false;  // changes from one run to the next (the template table says)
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
  std::string type;  // "Fixed Disk", "Cd-Rom Drive", ...
  bool volumeError = false;
  bool spaceError = false;
  Hundredths totalGb;
  Hundredths freeGb;
};

// Free space of a drive: a share of its total, an error (a space error, or
// a total of 0), or not known (the report gives no figures).
enum class Space : std::uint8_t { Known, Error, Unknown };
// tenths receives the free share in tenths of a percent, for Known.
Space FreeSpace(const DriveView& drive, long long* tenths);

struct MachineView {
  std::string file;  // as shown: UTF-8, other bytes as \xNN
  Verdict verdict;
  bool read = false;    // a report that was parsed (partial or whole)
  long long time = -1;  // the file's modification time, seconds since 1970 UTC; -1 unknown
  std::string name;     // the machine's name; empty when the report gives none
  std::string user;
  bool hasOs = false;  // the report has its system's name line
  std::string os;      // that line's text, empty from Vista on
  std::string processorName;
  bool hasProcessorName = false;
  long long processors = -1;  // -1: not given
  long long memoryKb = -1;
  bool hasUpTime = false;
  long long upTimeSeconds = 0;
  char systemLetter = 'C';  // the Windows directory's drive, C: where that line is left out,
                            // ? where it names no drive letter
  std::vector<DriveView> drives;
  bool winsockError = false;
  std::vector<std::string> hostErrors;  // the failed host look-ups' headings
  std::vector<DetailSection> detail;
  // The facts as the changes compare them: filled only where the page
  // compares two fleets.
  ReportFacts facts;

  const DriveView* SystemDrive() const;
};

// A file name shown as text: valid UTF-8 as it is, other bytes as \xNN.
std::string ShownFileName(std::string_view bytes);

// What the page shows of one parsed report.
MachineView ViewOf(const Document& doc, std::string_view file, const CodePage& page,
                   Verdict verdict);

// Why a change needs attention: "drive gone", "memory changed", "processor
// changed", "OS changed"; nullptr for a change that does not.
const char* WhyItMatters(const Difference& change);

// The key machines of two fleets are matched by: the machine's name, or the
// file's name without its folder where the report names no machine; letter
// case ignored.
std::string MatchKey(const MachineView& machine);

// The fleet as a whole, built one report at a time.
struct Tally {
  std::vector<std::pair<std::string, long long>> counts;  // in order of first sight
  void Add(const std::string& key);
  void Sort();  // most first, then by name

 private:
  // Each key's place in counts: one look-up per Add, however many keys (a
  // fleet may have as many as machines).
  std::unordered_map<std::string, std::size_t> places_;
};

}  // namespace reader

#endif  // TESSARY_READER_FLEET_VIEW_H
