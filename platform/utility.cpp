// The utility library: registry values, names, the system directory and the
// text of small numbers, over the Win32 calls.
#include <cstdio>
#include <cstring>

#include "platform/buffer_text.h"
#include "platform/memory.h"
#include "platform/win32.h"

namespace win32 {
#ifdef TESSARY_SIMULATED
namespace project {
#endif

namespace {

// Separator between the strings of a REG_MULTI_SZ value in its text.
const char kMultiStringSeparator[] = ", ";

// No value is read that claims more bytes than this (the registry holds no
// such value; a size near 4 GB would wrap the block's size).
constexpr DWORD kLargestValue = 0x1000000;  // 16 MB

// A registry value as read: its type and its data, followed by two zero
// bytes so that an unterminated text still ends.
struct Value {
  DWORD type = REG_NONE;
  char* data = nullptr;  // released by the holder
  DWORD size = 0;        // the data's bytes, without the two zero bytes
  ~Value() { tessary::ReleaseBlock(data); }
};

// Reads a value whole. Retries while another writer makes the value grow
// between the two queries.
bool ReadValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, Value* value) {
  HKEY key;
  if (RegOpenKeyExA(root, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  bool read = false;
  DWORD size = 0;
  LONG status = RegQueryValueExA(key, valueName, nullptr, &value->type, nullptr, &size);
  for (int attempt = 0; status == ERROR_SUCCESS && attempt < 4; ++attempt) {
    tessary::ReleaseBlock(value->data);
    value->data = nullptr;
    if (size > kLargestValue) {
      break;
    }
    value->data = static_cast<char*>(tessary::NewBlock(static_cast<std::size_t>(size) + 2));
    if (value->data == nullptr) {
      break;
    }
    DWORD got = size;
    status = RegQueryValueExA(key, valueName, nullptr, &value->type,
                              reinterpret_cast<BYTE*>(value->data), &got);
    if (status == ERROR_SUCCESS) {
      got = got < size ? got : size;
      // The data ends with the two zero bytes, even where the value grew
      // shorter between the queries.
      value->data[got] = '\0';
      value->data[got + 1] = '\0';
      value->size = got;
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
  Value value;
  if (!ReadValue(root, keyPath, valueName, &value)) {
    return FALSE;
  }
  DWORD used = 0;
  if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) {
    // As stored, up to its first zero byte; environment references stay.
    Append(value.data, buffer, capacity, &used);
  } else if (value.type == REG_MULTI_SZ) {
    // Each string in turn, up to the empty string that ends the list.
    const char* end = value.data + value.size + 2;
    for (const char* item = value.data; item < end && *item != '\0';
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
  Value read;
  if (!ReadValue(root, keyPath, valueName, &read)) {
    return FALSE;
  }
  if (read.type != REG_DWORD || read.size != sizeof(DWORD)) {
    return FALSE;
  }
  std::memcpy(value, read.data, sizeof(DWORD));
  return TRUE;
}

// The names below are read no further than their buffers: a call that
// reports success and fills its buffer to the last byte is cut there.

// Each buffer is emptied before the call, so that a call that reports
// success without writing gives the empty text, never an earlier answer.

LPCSTR Get_MachineName() {
  static char name[MAX_COMPUTERNAME_LENGTH + 1];
  std::memset(name, 0, sizeof name);
  DWORD size = sizeof name;
  if (!GetComputerNameA(name, &size)) {
    name[0] = '\0';
  }
  return tessary::EndWithinBuffer(name);
}

LPCSTR Get_UserName() {
  static char name[256 + 1];  // UNLEN + 1
  std::memset(name, 0, sizeof name);
  DWORD size = sizeof name;
  if (!GetUserNameA(name, &size)) {
    name[0] = '\0';
  }
  return tessary::EndWithinBuffer(name);
}

LPCSTR Get_SystemDirectory() {
  static char path[MAX_PATH + 1];
  std::memset(path, 0, sizeof path);
  const UINT length = GetSystemDirectoryA(path, sizeof path);
  if (length == 0 || length >= sizeof path) {
    path[0] = '\0';
  }
  return tessary::EndWithinBuffer(path);
}

LPCSTR IntChar(int value) {
  static char text[12];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

#ifdef TESSARY_SIMULATED
}  // namespace project
#endif
}  // namespace win32
