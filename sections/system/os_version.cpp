// The operating system's name, version, build and service pack, and the DBCS
// and debugging flags of the window system.
#include "sections/system/os_version.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/buffer_text.h"
#include "platform/win32.h"
#include "report/writer.h"
#include "sections/sections.h"

namespace tessary {

namespace {

constexpr std::size_t kNameSize = 257;
constexpr DWORD kAny = 0xFFFFFFFF;

// The systems that have a name. The record's platform, major and minor
// version choose the row (kAny matches every value); at most one row matches.
struct OSName {
  DWORD platformId;
  DWORD majorVersion;
  DWORD minorVersion;
  const char* name;
};

const OSName kOSNames[] = {
    {VER_PLATFORM_WIN32_WINDOWS, kAny, 0, "Windows 95"},
    {VER_PLATFORM_WIN32_WINDOWS, kAny, 10, "Windows 98"},
    {VER_PLATFORM_WIN32_WINDOWS, kAny, 90, "Windows ME"},
    {VER_PLATFORM_WIN32_NT, 3, kAny, "Windows NT"},
    {VER_PLATFORM_WIN32_NT, 4, kAny, "Windows NT"},
    {VER_PLATFORM_WIN32_NT, 5, 0, "Windows 2000"},
    {VER_PLATFORM_WIN32_NT, 5, 1, "Windows XP"},
    {VER_PLATFORM_WIN32_NT, 5, 2, "Windows .NET"},
};

bool Matches(DWORD wanted, DWORD value) {
  return wanted == kAny || wanted == value;
}

bool Names(const OSName& row, const OSVERSIONINFOA& info) {
  return row.platformId == info.dwPlatformId && Matches(row.majorVersion, info.dwMajorVersion) &&
         Matches(row.minorVersion, info.dwMinorVersion);
}

}  // namespace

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
  const OSName* end = std::end(kOSNames);
  const OSName* row = std::find_if(std::begin(kOSNames), end,
                                   [&info](const OSName& each) { return Names(each, info); });
  if (row != end) {
    // The row is chosen by the record; the numbers printed come from
    // GetVersion.
    std::snprintf(name, kNameSize, "%s %d.%d (Build %d) %s", row->name,
                  static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                  static_cast<int>(info.dwBuildNumber & 0xFFFF), info.szCSDVersion);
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
