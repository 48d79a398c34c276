// The report run: the report file, the groups of sections in the report's
// order, and the outcome on the console.
#ifndef TESSARY_APP_REPORT_RUN_H
#define TESSARY_APP_REPORT_RUN_H

namespace tessary {

// Writes the whole report into the file at path and prints the outcome on
// standard output. Always returns 0.
int SaveReport(const char* path);

// Prints the banner and the usage text on standard output.
void PrintUsage();

void ReportSystemGroup();
void ReportNetworkGroup();
void ReportEnvironmentGroup();
void ReportStorageGroup();
void ReportDisplayGroup();

}  // namespace tessary

#endif  // TESSARY_APP_REPORT_RUN_H
