#include "app/report_run.h"

#include <cstddef>
#include <cstdio>

#include "platform/report_file.h"
#include "platform/win32.h"
#include "report/report.h"
#include "resources/version.h"
#include "sections/sections.h"

namespace tessary {

namespace {

constexpr std::size_t kReportBufferSize = 65536;  // 64 KB

}  // namespace

void ReportSystemGroup() {
  WriteReport("\r\n");
  ReportOSVersion();
  WriteReport("\r\n");
  ReportProcessor();
  WriteReport("\r\n");
  ReportWindowsNetwork();
  WriteReport("\r\n");
  ReportMemory();
}

void ReportNetworkGroup() {
  WriteReport("\r\n");
  ReportWinsock();
  WriteReport("\r\n");
  ReportHosts();
}

void ReportEnvironmentGroup() {
  WriteReport("\r\n");
  ReportBootType();
  WriteReport("\r\n");
  ReportCommandAndDirectories();
  WriteReport("\r\n");
  ReportUpTime();
}

void ReportStorageGroup() {
  WriteReport("\r\n");
  ReportDrives();
}

void ReportDisplayGroup() {
  WriteReport("\r\n");
  ReportDisplay();
  WriteReport("\r\n");
  ReportMouse();
}

void PrintUsage() {
  std::printf("%s - (%s)\n\n", kProductName, TESSARY_VERSION_TEXT);
  std::printf("\n Tessary.Exe [Output]\n");
  std::printf("---------------------------------------------\n");
  std::printf("  [Output] : Destination. File name to be written to.\n");
}

int SaveReport(const char* path) {
  // A drive without its medium (an empty floppy or CD-ROM drive, a network
  // drive whose server is gone) must fail the call that touches it, not stop
  // the run with a system dialog that asks for a disk.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

  ReportFile = OpenReportFile(path);
  if (ReportFile == nullptr) {
    std::printf("An error occured saving to file : \n \"%s\"\n", path);
    return 0;
  }
  // A buffer that holds a whole report of any usual machine: the file is
  // then written in one go when it is closed, not a line at a time.
  std::setvbuf(ReportFile, nullptr, _IOFBF, kReportBufferSize);

  ReportBios();
  ReportSystemGroup();
  ReportNetworkGroup();
  ReportEnvironmentGroup();
  ReportStorageGroup();
  ReportDisplayGroup();

  // A write that failed on the way (a full disk, a device that refuses data)
  // leaves the stream in error, and the buffered bytes can still fail when
  // they are flushed or in the close: either way the report is not whole,
  // and saying it was saved would be a lie. The buffer is flushed on its own
  // first, because not every C runtime's fclose reports a failed flush
  // (Wine's does not).
  const bool flushed = std::fflush(ReportFile) == 0;
  const bool written = flushed && std::ferror(ReportFile) == 0;
  const bool closed = std::fclose(ReportFile) == 0;
  ReportFile = nullptr;
  if (written && closed) {
    std::printf("Information successfully saved as : \n \"%s\"\n", path);
  } else {
    std::printf("An error occured saving to file : \n \"%s\"\n", path);
  }
  return 0;
}

}  // namespace tessary
