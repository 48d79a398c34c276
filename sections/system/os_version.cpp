// The operating system's name, version, build and service pack, and the DBCS
// and debugging flags of the window system.
#include <cstdio>

#include "platform/buffer_text.h"
#include "platform/win32.h"
#include "report/report.h"
#include "sections/sections.h"

namespace tessary {

constexpr std::size_t kNameSize = 257;

char* GetOSVersionName() {
  const DWORD packed = GetVersion();
  char* name = NewTextBlock(kNameSize);
  if (name == nullptr) {
    static char none[1];  // no memory: the empty name, never written to
    return none;
  }

  // Zeroed first: a call that reports success without writing every field
  // leaves no stack bytes to be read as the record.
  OSVERSIONINFOA info = {};
  static_assert(sizeof info == 148, "the plain version record, not its extended form");
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) {
    return name;
  }
  // The service-pack text holds at most 127 characters and its terminator; a
  // record that fills the field to its last byte is cut there, never read
  // past its end.
  EndWithinBuffer(info.szCSDVersion);
  // The row is chosen by the record; the numbers printed come from GetVersion.
  const int major = static_cast<int>(packed & 0xFF);
  const int minor = static_cast<int>((packed >> 8) & 0xFF);
  const int build = static_cast<int>(info.dwBuildNumber & 0xFFFF);
  const char* servicePack = info.szCSDVersion;
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    if (info.dwMinorVersion == 0) {
      std::snprintf(name, kNameSize, "Windows 95 %d.%d (Build %d) %s", major, minor, build,
                    servicePack);
    } else if (info.dwMinorVersion == 10) {
      std::snprintf(name, kNameSize, "Windows 98 %d.%d (Build %d) %s", major, minor, build,
                    servicePack);
    } else if (info.dwMinorVersion == 90) {
      std::snprintf(name, kNameSize, "Windows ME %d.%d (Build %d) %s", major, minor, build,
                    servicePack);
    }
  } else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    if (info.dwMajorVersion == 3 || info.dwMajorVersion == 4) {
      std::snprintf(name, kNameSize, "Windows NT %d.%d (Build %d) %s", major, minor, build,
                    servicePack);
    } else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0) {
      std::snprintf(name, kNameSize, "Windows 2000 %d.%d (Build %d) %s", major, minor, build,
                    servicePack);
    } else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1) {
      std::snprintf(name, kNameSize, "Windows XP %d.%d (Build %d) %s", major, minor, build,
                    servicePack);
    } else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 2) {
      std::snprintf(name, kNameSize, "Windows .NET %d.%d (Build %d) %s", major, minor, build,
                    servicePack);
    }
  }
  return name;
}

void ReportOSVersion() {
  char line[260];

  WriteReport("- Os Version : \r\n");
  WriteLine(line, sizeof line, "\t %s\r\n", GetOSVersionName());
  WriteVerdict("\t (DBCS) User.Exe Version : ", GetSystemMetrics(SM_DBCSENABLED), "False\r\n",
               "True\r\n");
  WriteVerdict("\t Debugging User.Exe Version : ", GetSystemMetrics(SM_DEBUG), "False\r\n",
               "True\r\n");
}

}  // namespace tessary
