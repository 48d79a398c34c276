// The report file: its name as the command line gives it, and how it is
// opened and finished.
#ifndef TESSARY_PLATFORM_REPORT_FILE_H
#define TESSARY_PLATFORM_REPORT_FILE_H

#include <cstdio>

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
  const WCHAR* wide;  // null where the system has no wide arguments
};

// Whether the command line names one report file, and which (the wide
// arguments decide the count where the system has them).
bool ReportPathOfCommandLine(int argc, char* argv[], ReportPath* path);

// Opens the report file for writing in binary mode; null when it cannot be
// opened.
//
// On Windows a disk file is written under a temporary name in its folder
// (one that no "*.txt" matches) and takes the name only when the report is
// whole (CloseReportFile), so that a failed run leaves the old file as it
// was and never a part of a report under the name. A device or a pipe (NUL,
// CON, \\.\pipe\...), a system without MoveFileEx (Windows 9x), and a folder
// where no other file can be created get the named file itself, emptied.
std::FILE* OpenReportFile(const ReportPath& path);

// Ends what OpenReportFile began; whole says the report was written and
// flushed without a failure. A disk file is committed to the disk and
// closed, then takes its name. Returns whether the whole report is now in
// the file under its name. Otherwise nothing is left under a temporary name,
// and a file written under its own name is cut to zero bytes.
bool CloseReportFile(std::FILE* file, bool whole);

}  // namespace tessary

#endif  // TESSARY_PLATFORM_REPORT_FILE_H
