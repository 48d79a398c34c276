// The utility library on Windows.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win32.h"

namespace win32 {

namespace {

// Separator between the strings of a REG_MULTI_SZ value in its text.
const char kMultiStringSeparator[] = ", ";

// Reads a value whole: its type and its data, followed by two zero bytes so
// that an unterminated text still ends. Retries while another writer makes
// the value grow between the two queries.
bool ReadValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, DWORD* type, std::vector<char>* data) {
  HKEY key;
  if (RegOpenKeyExA(root, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  bool read = false;
  DWORD size = 0;
  LONG status = RegQueryValueExA(key, valueName, nullptr, type, nullptr, &size);
  for (int attempt = 0; status == ERROR_SUCCESS && attempt < 4; ++attempt) {
    data->assign(static_cast<std::size_t>(size) + 2, '\0');
    DWORD got = size;
    status = RegQueryValueExA(key, valueName, nullptr, type, reinterpret_cast<BYTE*>(data->data()),
                              &got);
    if (status == ERROR_SUCCESS) {
      data->resize(static_cast<std::size_t>(got));
      data->push_back('\0');
      data->push_back('\0');
      read = true;
      break;
    }
    if (status == ERROR_MORE_DATA) {
      size = got > size ? got : size * 2 + 64;
      status = ERROR_SUCCESS;
    }
  }
  RegCloseKey(key);
  return read;
}

// The bytes of the character at text: a lead byte of the code page and its
// trail byte are one character.
DWORD CharWidth(const char* text) {
  return (IsDBCSLeadByte(static_cast<BYTE>(text[0])) && text[1] != '\0') ? 2 : 1;
}

// Appends text to the buffer of capacity bytes that already holds *used
// characters, as far as whole characters fit before the terminator. False
// when something had to be left out.
bool Append(const char* text, char* buffer, DWORD capacity, DWORD* used) {
  for (const char* p = text; *p != '\0';) {
    const DWORD width = CharWidth(p);
    if (*used + width > capacity - 1) {
      return false;
    }
    std::memcpy(buffer + *used, p, width);
    *used += width;
    p += width;
  }
  return true;
}

}  // namespace

BOOL Get_StringRegistryValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPSTR buffer,
                             LPDWORD length) {
  if (buffer == nullptr || length == nullptr) {
    return FALSE;
  }
  // The cell tells the buffer's size; whatever it holds, no more than the
  // callers' buffer of kRegistryValueBufferSize bytes is ever written. The
  // cell itself is left as it is, so that a short value never makes a later,
  // longer one fail.
  const DWORD capacity = *length < kRegistryValueBufferSize ? *length : kRegistryValueBufferSize;
  if (capacity == 0) {
    return FALSE;
  }
  DWORD type = REG_NONE;
  std::vector<char> data;
  if (!ReadValue(root, keyPath, valueName, &type, &data)) {
    return FALSE;
  }
  DWORD used = 0;
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    // As stored, up to its first zero byte; environment references stay.
    Append(data.data(), buffer, capacity, &used);
  } else if (type == REG_MULTI_SZ) {
    // Each string in turn, up to the empty string that ends the list.
    const char* end = data.data() + data.size();
    for (const char* item = data.data(); item < end && *item != '\0';
         item += std::strlen(item) + 1) {
      if (used > 0) {
        // The separator only with at least the first character after it.
        const DWORD room = capacity - 1 - used;
        if (room < sizeof kMultiStringSeparator - 1 + CharWidth(item)) {
          break;
        }
        Append(kMultiStringSeparator, buffer, capacity, &used);
      }
      if (!Append(item, buffer, capacity, &used)) {
        break;
      }
    }
  } else {
    // Numbers and binary data are not text.
    return FALSE;
  }
  buffer[used] = '\0';
  return TRUE;
}

BOOL Get_DWORDRegistryValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPDWORD value) {
  if (value == nullptr) {
    return FALSE;
  }
  DWORD type = REG_NONE;
  std::vector<char> data;
  if (!ReadValue(root, keyPath, valueName, &type, &data)) {
    return FALSE;
  }
  // The data carries the two zero bytes that ReadValue adds.
  if (type != REG_DWORD || data.size() != sizeof(DWORD) + 2) {
    return FALSE;
  }
  std::memcpy(value, data.data(), sizeof(DWORD));
  return TRUE;
}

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
