// The utility library on Windows.
#include <cstdio>

#include "platform/win32.h"

namespace win32 {

LPCSTR Get_MachineName() {
  static char name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = sizeof name;
  if (!GetComputerNameA(name, &size)) {
    name[0] = '\0';
  }
  return name;
}

LPCSTR Get_UserName() {
  static char name[256 + 1];  // UNLEN + 1
  DWORD size = sizeof name;
  if (!GetUserNameA(name, &size)) {
    name[0] = '\0';
  }
  return name;
}

LPCSTR Get_SystemDirectory() {
  static char path[MAX_PATH + 1];
  const UINT length = GetSystemDirectoryA(path, sizeof path);
  if (length == 0 || length >= sizeof path) {
    path[0] = '\0';
  }
  return path;
}

LPCSTR IntChar(int value) {
  static char text[12];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

}  // namespace win32
