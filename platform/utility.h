// The utility library: registry values, the machine's and the user's names,
// the system directory and the text of small numbers.
//
// It is platform/utility.cpp, over the Win32 registry, name and directory
// calls. In the simulated build the simulated machine's entry points answer
// under these names (tests/sim): with scripted texts, or through this
// library, which is then reached as win32::project and reads the simulated
// machine's registry, names and directory. Returned texts are zero-terminated, never null, and
// stay valid until the next call of the same function at least; the caller
// never releases them.
#ifndef TESSARY_PLATFORM_UTILITY_H
#define TESSARY_PLATFORM_UTILITY_H

// Included by platform/win32.h, after the platform types are declared.

namespace win32 {

// Size of the value buffer that every caller of Get_StringRegistryValue owns.
constexpr DWORD kRegistryValueBufferSize = 1024;

// Reads a text value under root\keyPath into the caller's buffer of
// kRegistryValueBufferSize bytes. *length is the caller's length cell.
// Non-zero when the buffer holds the value as zero-terminated text.
BOOL Get_StringRegistryValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPSTR buffer,
                             LPDWORD length);

// Reads a 32-bit number value. Non-zero when *value holds it.
BOOL Get_DWORDRegistryValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPDWORD value);

LPCSTR Get_MachineName();
LPCSTR Get_UserName();
LPCSTR Get_SystemDirectory();

// Decimal text of a value from 0 to 255.
LPCSTR IntChar(int value);

#ifdef TESSARY_SIMULATED
namespace project {
BOOL Get_StringRegistryValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPSTR buffer,
                             LPDWORD length);
BOOL Get_DWORDRegistryValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPDWORD value);
LPCSTR Get_MachineName();
LPCSTR Get_UserName();
LPCSTR Get_SystemDirectory();
LPCSTR IntChar(int value);
}  // namespace project
#endif

}  // namespace win32

// clang-format off
#define TESSARY_UTILITY_NAMES(X)                                                   \
  X(kRegistryValueBufferSize) X(Get_StringRegistryValue) X(Get_DWORDRegistryValue)  \
  X(Get_MachineName) X(Get_UserName) X(Get_SystemDirectory) X(IntChar)
// clang-format on

#endif  // TESSARY_PLATFORM_UTILITY_H
