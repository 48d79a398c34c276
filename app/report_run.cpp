// The report run: SaveReport, the five groups in the report's order, the usage text.
#include "app/report_run.h"

#include <cstddef>
#include <cstdio>

#include "platform/memory.h"
#include "platform/report_file.h"
#include "platform/win32.h"
#include "report/writer.h"
#include "resources/version.h"
#include "sections/sections.h"

namespace tessary {

namespace {

constexpr ReportSection kBiosSections[] = {{"ReportBios", ReportBios}};
constexpr ReportSection kSystemSections[] = {
    {"ReportOSVersion", ReportOSVersion},
    {"ReportProcessor", ReportProcessor},
    {"ReportWindowsNetwork", ReportWindowsNetwork},
    {"ReportMemory", ReportMemory},
};
constexpr ReportSection kNetworkSections[] = {
    {"ReportWinsock", ReportWinsock},
    {"ReportHosts", ReportHosts},
};
constexpr ReportSection kEnvironmentSections[] = {
    {"ReportBootType", ReportBootType},
    {"ReportCommandAndDirectories", ReportCommandAndDirectories},
    {"ReportUpTime", ReportUpTime},
};
constexpr ReportSection kStorageSections[] = {{"ReportDrives", ReportDrives}};
constexpr ReportSection kDisplaySections[] = {
    {"ReportDisplay", ReportDisplay},
    {"ReportMouse", ReportMouse},
};

// Each section of a group after an empty line.
template <std::size_t Count>
void WriteSections(const ReportSection (&sections)[Count]) {
  for (const ReportSection& section : sections) {
    WriteReport("\r\n");
    section.write();
  }
}

template <std::size_t Count>
constexpr ReportGroup Group(const char* name, void (*write)(),
                            const ReportSection (&sections)[Count]) {
  return {name, write, sections, Count};
}

}  // namespace

void ReportSystemGroup() {
  WriteSections(kSystemSections);
}
void ReportNetworkGroup() {
  WriteSections(kNetworkSections);
}
void ReportEnvironmentGroup() {
  WriteSections(kEnvironmentSections);
}
void ReportStorageGroup() {
  WriteSections(kStorageSections);
}
void ReportDisplayGroup() {
  WriteSections(kDisplaySections);
}

const ReportGroup kReportGroups[kReportGroupCount] = {
    Group("ReportBios", ReportBios, kBiosSections),
    Group("ReportSystemGroup", ReportSystemGroup, kSystemSections),
    Group("ReportNetworkGroup", ReportNetworkGroup, kNetworkSections),
    Group("ReportEnvironmentGroup", ReportEnvironmentGroup, kEnvironmentSections),
    Group("ReportStorageGroup", ReportStorageGroup, kStorageSections),
    Group("ReportDisplayGroup", ReportDisplayGroup, kDisplaySections),
};

void PrintUsage() {
  std::printf("%s - (%s)\n\n", TESSARY_PRODUCT_NAME, TESSARY_VERSION_TEXT);
  std::printf("\n Tessary.Exe [Output]\n");
  std::printf("---------------------------------------------\n");
  std::printf("  [Output] : Destination. File name to be written to.\n");
}

int SaveReport(const char* path) {
  return SaveReport(ReportPathOfAnsi(path));
}

int SaveReport(const ReportPath& path) {
  // A drive without its medium (an empty floppy or CD-ROM drive, a network
  // drive whose server is gone) must fail the call that touches it, not stop
  // the run with a system dialog that asks for a disk.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

  // A destination that the system already knows cannot be written gets its
  // message now, not after every query of the run.
  if (!ReportPathLooksWritable(path)) {
    std::printf("An error occured saving to file : \n \"%s\"\n", path.shown);
    return 0;
  }

  // The sections write into memory; the file is touched only once the last
  // of them is done, so that no file of the run stays behind while they
  // query the system.
  ForgetMemoryShortage();
  ClearReport();
  for (const ReportGroup& group : kReportGroups) {
    group.write();
  }
  // A block of memory that could not be had left a line cut, a text empty
  // or a text out of the report: the report is not whole, and no file is
  // touched.
  const bool saved = !MemoryRanOut() && SaveReportFile(path, ReportFile.bytes, ReportFile.length);
  ClearReport();
  if (saved) {
    std::printf("Information successfully saved as : \n \"%s\"\n", path.shown);
  } else {
    std::printf("An error occured saving to file : \n \"%s\"\n", path.shown);
  }
  return 0;
}

}  // namespace tessary
