// The report file: its name as the command line gives it, and how the report
// is put into it.
#ifndef TESSARY_PLATFORM_REPORT_FILE_H
#define TESSARY_PLATFORM_REPORT_FILE_H

#include <cstddef>

#include "platform/win32.h"

namespace tessary {

// The file the user named. The ANSI form is what main received; on Windows
// NT the wide form is the name as typed, and the file is opened by it. The
// console messages show the ANSI form where it spells the name exactly, and
// otherwise the wide form in the ANSI code page with '?' for each character
// the code page lacks (platform/report_path.h).
struct ReportPath {
  const char* shown;
  const char* ansi;
  const WCHAR* wide;  // null where the system has no wide file functions
};

// Whether the command line names one report file, and which (the wide
// arguments decide the count where the system has them).
bool ReportPathOfCommandLine(int argc, char* argv[], ReportPath* path);

// The report path of a name in the ANSI code page alone (the tests' and the
// benchmarks' runs): its wide form too where the system has wide file
// functions.
ReportPath ReportPathOfAnsi(const char* name);

// Whether the report may go to path as far as the system can tell at once,
// without creating, opening or changing anything: not for an empty name, a
// name the system refuses, a folder that does not exist, a path that names a
// folder, or a read-only file.
bool ReportPathLooksWritable(const ReportPath& path);

// Puts the report's bytes into the file at path; returns whether the whole
// report is now in the file under its name. Nothing is created before this
// call. A disk file is written under a temporary name in its folder
// (~tessary-XXXXXXXX.tmp, which no "*.txt" matches), committed to the disk
// and given the name: a failed save leaves an old file as it was and no
// temporary file. Where that cannot be done, the file is written directly
// (report_file.cpp has the table of reasons), and a failed save leaves it
// empty, never a part of a report.
bool SaveReportFile(const ReportPath& path, const char* bytes, std::size_t length);

}  // namespace tessary

#endif  // TESSARY_PLATFORM_REPORT_FILE_H
