// The command interpreter, the version line and the main directories.
#include <cstring>

#include "platform/win32.h"
#include "report/writer.h"
#include "sections/sections.h"

namespace tessary {

namespace {

// Texts of 3 characters or fewer (an unset variable, a bare "C:\") give no line.
bool WorthALine(const char* text) {
  return std::strlen(text) > 3;
}

}  // namespace

void ReportCommandAndDirectories() {
  char line[1024];
  const DWORD version = GetVersion();

  WriteReport("- Command :\r\n");
  const char* interpreter = GetEnvVar("COMSPEC");
  if (WorthALine(interpreter)) {
    WriteLine(line, sizeof line, "\t Interpreter: %s \r\n", interpreter);
  }
  if (version != 0) {
    WriteLine(line, sizeof line, "\t Version: %d.%d \r\n\r\n", static_cast<int>(version >> 24),
              static_cast<int>((version >> 16) & 0xFF));
  }

  WriteReport("- Directory :\r\n");
  const char* windows = GetEnvVar("windir");
  if (WorthALine(windows)) {
    WriteLine(line, sizeof line, "\t Windows: %s \r\n", windows);
  }
  const char* system = Get_SystemDirectory();
  if (WorthALine(system)) {
    WriteLine(line, sizeof line, "\t System: %s \r\n", system);
  }
  const char* temporary = GetEnvVar("TEMP");
  if (WorthALine(temporary)) {
    WriteLine(line, sizeof line, "\t Temporary: %s\r\n", temporary);
  }
  const char* path = GetEnvVar("path");
  if (WorthALine(path)) {
    WriteLine(line, sizeof line, "\t Path: %s \r\n", path);
  }
}

}  // namespace tessary
