// The facts of a report as the diff compares them, the differences between
// two reports, and the changes across two fleets of reports.
#ifndef TESSARY_READER_CHANGES_H
#define TESSARY_READER_CHANGES_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/codepage.h"
#include "reader/report.h"
#include "reader/status.h"

namespace reader {

// Which facts are compared.
struct FactOptions {
  bool withVolatile = false;  // the facts that change on every run (up-time, memory in use, ...)
  bool withFiles = false;     // properties of the file: line ends, encoding, trailing data
};

// One fact, or one element of a list that compares as a set (addresses,
// volume flags, notes on the file).
struct ComparedFact {
  std::string where;        // "processor / quantity", "drive C: / flags"
  std::string value;        // as JSON text: 1, "Cd-Rom Drive", 523760
  bool element = false;     // one element of a set
  std::uint32_t order = 0;  // its place in the report
};

struct ReportFacts {
  std::vector<ComparedFact> facts;  // sorted by where, then value
  // The sections (as the where begins) that are all there: where a report
  // is not whole, a fact it lacks counts only when its section is one of
  // these; beyond its cut nothing is missing.
  std::vector<std::string> wholeSections;  // sorted
  bool whole = true;
  std::string machine;  // the machine name, empty where there is none
};

// The facts of a parsed report; verdict is what the reader says of it.
ReportFacts FactsOf(const Document& doc, const CodePage& page, const Verdict& verdict,
                    const FactOptions& options);

// The machine name of a report, as UTF-8, or empty where there is none
// (FactsOf gives it too).
std::string MachineName(const Document& doc, const CodePage& page);

struct Difference {
  enum class Kind : std::uint8_t { Added, Removed, Changed } kind;
  std::string where;
  std::string before;       // empty for Added
  std::string after;        // empty for Removed
  std::uint32_t order = 0;  // the fact's place in its report
};

// The differences from old to now, in the new report's order, then what
// the old one had and the new one lacks; a set's elements added and removed
// one by one.
std::vector<Difference> Compare(const ReportFacts& old, const ReportFacts& now);

// "~ where: before -> after", "+ where: after", "- where: before", each with
// indent before it and a line end after.
void AppendDifferences(const std::vector<Difference>& differences, std::string_view indent,
                       std::string& out);

// One JSON object per difference, without line end:
// {"change":"changed","where":"...","before":"...","after":"..."}.
void AppendDifferenceJson(const Difference& difference, std::string& out);

// A fingerprint of the facts: equal facts give equal fingerprints.
std::uint64_t Fingerprint(const ReportFacts& facts);

// One report of a fleet as the changes remember it between their passes:
// a few hundred bytes, never its facts.
struct FleetReport {
  // The path in the system's form: a std::filesystem::path would also keep
  // its parts, several times the bytes.
  std::filesystem::path::string_type path;
  std::string file;     // its name as shown
  std::string machine;  // its machine name, empty where there is none
  std::uint64_t fingerprint = 0;
  std::string notWhole;  // the check line of a report that is not whole, else empty
};

// Reads a report again for its facts; false when it can no longer be read.
using ReadFacts = std::function<bool(const FleetReport&, ReportFacts*)>;

// The changes from an old fleet of reports to a new one. Reports are matched
// by machine name (case-insensitive), or by file name without its folder
// (case-insensitive) where the machine name is missing or stands more than
// once in a fleet.
class FleetChanges {
 public:
  enum Side { kOld = 0, kNew = 1 };

  void Add(Side side, FleetReport report) { reports_[side].push_back(std::move(report)); }

  // What Write found.
  enum Outcome {
    kNothingChanged = 0,  // and every report whole
    kChanged = 1,         // something changed, or a report was not whole
    kNotCompared = 2,     // a pair of reports could not be read again
  };

  // Matches the reports and writes the machines added, removed and changed
  // (text for people, or JSON Lines: one object per machine, then the
  // counts), reading a pair of reports again only where their fingerprints
  // differ; a pair whose second reading fails is written as not compared,
  // never as unchanged. flush is called after each machine.
  Outcome Write(bool json, const ReadFacts& read, std::string& out,
                const std::function<void()>& flush);

 private:
  std::vector<FleetReport> reports_[2];
};

}  // namespace reader

#endif  // TESSARY_READER_CHANGES_H
