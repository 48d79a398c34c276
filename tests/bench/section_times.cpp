// Where the time of one report goes on the system it runs on: from the
// creation of the process to main (the loader and the start-up of every DLL
// the program imports), the check of the named file before the run ("open"),
// each group of sections of the report run's table, and the save after it
// ("close": the temporary file made, written, committed to the disk and put
// in the named file's place). Writes the report into the file named by its one argument, as
// Tessary.exe does, and prints one line per step: its name and its
// milliseconds.
#include <windows.h>

#include <cstdio>

#include "app/report_run.h"
#include "platform/report_file.h"
#include "report/writer.h"

namespace {

LARGE_INTEGER frequency;
LARGE_INTEGER last;

double Milliseconds(ULONGLONG hundredNanoseconds) {
  return static_cast<double>(hundredNanoseconds) / 10000.0;
}

ULONGLONG Ticks(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void Step(const char* name) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  std::printf("%s %.3f\n", name,
              static_cast<double>(now.QuadPart - last.QuadPart) * 1000.0 /
                  static_cast<double>(frequency.QuadPart));
  QueryPerformanceCounter(&last);
}

}  // namespace

int main(int argc, char* argv[]) {
  FILETIME entered;
  GetSystemTimeAsFileTime(&entered);
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&last);
  tessary::ReportPath path;
  if (!tessary::ReportPathOfCommandLine(argc, argv, &path)) {
    std::fprintf(stderr, "usage: tessary_section_times OUTPUT\n");
    return 2;
  }
  FILETIME creation, exited, kernel, user;
  if (GetProcessTimes(GetCurrentProcess(), &creation, &exited, &kernel, &user)) {
    std::printf("start-up %.3f\n", Milliseconds(Ticks(entered) - Ticks(creation)));
  }
  QueryPerformanceCounter(&last);

  if (!tessary::ReportPathLooksWritable(path)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  Step("open");
  for (const tessary::ReportGroup& group : tessary::kReportGroups) {
    group.write();
    Step(group.name);
  }
  if (!tessary::SaveReportFile(path, tessary::ReportFile.bytes, tessary::ReportFile.length)) {
    std::fprintf(stderr, "cannot save %s\n", argv[1]);
    return 1;
  }
  Step("close");
  return 0;
}
