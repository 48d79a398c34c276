// The report run: the report file, the groups of sections in the report's
// order, and the outcome on the console.
#ifndef TESSARY_APP_REPORT_RUN_H
#define TESSARY_APP_REPORT_RUN_H

#include <cstddef>

#include "platform/report_file.h"

namespace tessary {

// Writes the whole report into the file at path and prints the outcome on
// standard output, naming the file as path.shown. Always returns 0.
int SaveReport(const ReportPath& path);

// The same for a path given in the ANSI code page alone.
int SaveReport(const char* path);

// Prints the banner and the usage text on standard output.
void PrintUsage();

// One section of the report: its function and that function's name.
struct ReportSection {
  const char* name;
  void (*write)();
};

// One group of sections: its function and name, and its sections in order.
// A group's function writes an empty line before each of its sections; the
// first group, the BIOS section alone, begins the report with its own.
struct ReportGroup {
  const char* name;
  void (*write)();
  const ReportSection* sections;
  std::size_t sectionCount;
};

// The report's groups in the report's order: SaveReport writes them in turn,
// and the benchmark times and names them from here.
constexpr std::size_t kReportGroupCount = 6;
extern const ReportGroup kReportGroups[kReportGroupCount];

void ReportSystemGroup();
void ReportNetworkGroup();
void ReportEnvironmentGroup();
void ReportStorageGroup();
void ReportDisplayGroup();

}  // namespace tessary

#endif  // TESSARY_APP_REPORT_RUN_H
