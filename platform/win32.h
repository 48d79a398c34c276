// The seam between Tessary and the platform it describes.
//
// Sections call the Win32, Winsock and utility-library functions by their
// Windows names and read the platform records by their Windows field names.
// This header decides what those names are:
//
//  - On Windows (the shipping exe) they are the real API of <windows.h> and
//    <winsock.h>, and the project's own utility library (platform/utility.h).
//  - Everywhere else, and in the simulated Windows build of the unit tests
//    (TESSARY_SIMULATED), they are the declarations below, written with the
//    exact widths of the Windows records, and the functions are provided by
//    the simulated machine of tests/sim/.
//
// All of them live in namespace win32 and are brought into namespace tessary
// by using-declarations, so that they never meet POSIX's gethostname, hostent
// or in_addr on a Linux host. Constants keep their Windows macro names.
#ifndef TESSARY_PLATFORM_WIN32_H
#define TESSARY_PLATFORM_WIN32_H

#if defined(_WIN32) && !defined(TESSARY_SIMULATED)
#define TESSARY_REAL_WINDOWS 1
#endif

#ifdef TESSARY_REAL_WINDOWS

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winsock.h>

#else  // the project's own declarations

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace win32 {

// Scalar types, with the widths they have on Windows.
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using SIZE_T = std::size_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = ULONG_PTR;
using LPVOID = void*;
using CHAR = char;
using WCHAR = char16_t;  // one UTF-16 unit, as on Windows
using LPSTR = char*;
using LPCSTR = const char*;
using LPDWORD = DWORD*;
using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LPBYTE = BYTE*;
using HLOCAL = void*;
using HANDLE = void*;
using HMODULE = struct HINSTANCE__*;
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;
using LPCVOID = const void*;
using PVOID = void*;
using ULONG = std::uint32_t;
using BOOLEAN = BYTE;
using PLONG = LONG*;
using LPSECURITY_ATTRIBUTES = struct SECURITY_ATTRIBUTES*;
using LPOVERLAPPED = struct OVERLAPPED*;
using FARPROC = std::intptr_t (*)();
using u_char = unsigned char;
using u_short = std::uint16_t;
using u_long = std::uint32_t;

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  std::uint64_t QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
using LPOSVERSIONINFOA = OSVERSIONINFOA*;
static_assert(sizeof(OSVERSIONINFOA) == 148, "OSVERSIONINFOA is 148 bytes");

struct SYSTEM_INFO {
  union {
    DWORD dwOemId;
    struct {
      WORD wProcessorArchitecture;
      WORD wReserved;
    } s;
  } u;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};

struct in_addr {
  union {
    struct {
      u_char s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    struct {
      u_short s_w1, s_w2;
    } S_un_w;
    u_long S_addr;
  } S_un;
};
static_assert(sizeof(in_addr) == 4, "in_addr holds one IPv4 address");

// KERNEL32
DWORD GetVersion();
BOOL GetVersionExA(LPOSVERSIONINFOA info);
void GetSystemInfo(LPSYSTEM_INFO info);
void GlobalMemoryStatus(LPMEMORYSTATUS status);
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
DWORD GetTickCount();
UINT GetDriveTypeA(LPCSTR root);
BOOL GetVolumeInformationA(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize,
                           LPDWORD serialNumber, LPDWORD maximumComponentLength,
                           LPDWORD fileSystemFlags, LPSTR fileSystemName, DWORD fileSystemNameSize);
BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER freeBytesAvailableToCaller,
                         PULARGE_INTEGER totalNumberOfBytes,
                         PULARGE_INTEGER totalNumberOfFreeBytes);
UINT SetErrorMode(UINT mode);
// Every block of memory the program takes: LPTR asks for a fixed block
// filled with zeros. Null when memory has run out.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL block);
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
BOOL IsDBCSLeadByte(BYTE character);

// ADVAPI32, read by the utility library alone.
LONG RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, PHKEY key);
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD size);
LONG RegCloseKey(HKEY key);
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);

// Files: the report file, written by platform/report_file.cpp alone.
DWORD GetFileAttributesA(LPCSTR name);
DWORD GetFileAttributesW(LPCWSTR name);
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE model);
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE model);
DWORD GetFileType(HANDLE file);
BOOL WriteFile(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
BOOL FlushFileBuffers(HANDLE file);
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
BOOL SetEndOfFile(HANDLE file);
BOOL CloseHandle(HANDLE handle);
BOOL DeleteFileW(LPCWSTR name);
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
DWORD GetLastError();
void Sleep(DWORD milliseconds);
DWORD GetCurrentProcessId();
// The system's optional functions (ReplaceFileW in KERNEL32, SystemFunction036
// in ADVAPI32), found by name.
HMODULE GetModuleHandleA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// USER32
int GetSystemMetrics(int index);

// WSOCK32
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
hostent* gethostbyname(const char* name);
int gethostname(char* name, int length);
char* inet_ntoa(in_addr address);

}  // namespace win32

#define TRUE 1
#define FALSE 0
#define WINAPI
#define MB_ERR_INVALID_CHARS 0x00000008
#define HKEY_LOCAL_MACHINE \
  (reinterpret_cast<win32::HKEY>(static_cast<win32::ULONG_PTR>(0x80000002)))

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_DBCSENABLED 42
#define SM_CMOUSEBUTTONS 43
#define SM_SECURE 44
#define SM_CLEANBOOT 67
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_SLOWMACHINE 73
#define SM_MOUSEWHEELPRESENT 75

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

#define FILE_CASE_SENSITIVE_SEARCH 0x00000001
#define FILE_CASE_PRESERVED_NAMES 0x00000002
#define FILE_UNICODE_ON_DISK 0x00000004
#define FILE_PERSISTENT_ACLS 0x00000008
#define FILE_FILE_COMPRESSION 0x00000010
#define FILE_VOLUME_IS_COMPRESSED 0x00008000

#define INVALID_HANDLE_VALUE (reinterpret_cast<win32::HANDLE>(static_cast<win32::ULONG_PTR>(-1)))
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define GENERIC_WRITE 0x40000000u
#define DELETE 0x00010000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_TYPE_UNKNOWN 0
#define FILE_TYPE_DISK 1
#define FILE_TYPE_CHAR 2
#define FILE_TYPE_PIPE 3
#define FILE_BEGIN 0
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOOPENFILEERRORBOX 0x8000

#define SOCKET_ERROR (-1)

#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

#define MAX_PATH 260
#define MAX_COMPUTERNAME_LENGTH 15

#define ERROR_SUCCESS 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_FILE_EXISTS 80L
#define ERROR_DISK_FULL 112L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INVALID_NAME 123L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_UNABLE_TO_REMOVE_REPLACED 1175L
#define ERROR_UNABLE_TO_MOVE_REPLACEMENT 1176L
#define ERROR_MORE_DATA 234L
#define KEY_QUERY_VALUE 0x0001

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#endif  // TESSARY_REAL_WINDOWS

// Every platform name the program uses. On Windows they are the global names
// of the system headers; elsewhere the declarations above.
// clang-format off
#define TESSARY_PLATFORM_NAMES(X)                                                       \
  X(BOOL) X(BYTE) X(WORD) X(DWORD) X(UINT) X(LONG) X(SIZE_T) X(ULONG_PTR) X(DWORD_PTR)   \
  X(LPVOID) X(CHAR) X(WCHAR) X(LPSTR) X(LPCSTR) X(LPDWORD) X(HKEY) X(u_char) X(u_short) X(u_long) \
  X(ULARGE_INTEGER) X(PULARGE_INTEGER) X(OSVERSIONINFOA) X(LPOSVERSIONINFOA)             \
  X(SYSTEM_INFO) X(LPSYSTEM_INFO) X(MEMORYSTATUS) X(LPMEMORYSTATUS) X(WSADATA)           \
  X(LPWSADATA) X(hostent) X(in_addr)                                                     \
  X(GetVersion) X(GetVersionExA) X(GetSystemInfo) X(GlobalMemoryStatus)                  \
  X(GetEnvironmentVariableA) X(GetTickCount) X(GetDriveTypeA) X(GetVolumeInformationA)   \
  X(GetDiskFreeSpaceExA) X(SetErrorMode) X(GetSystemMetrics) X(HLOCAL) X(LocalAlloc)     \
  X(LocalFree) X(HANDLE) X(HMODULE) X(LPCWSTR) X(LPWSTR) X(LPCVOID) X(PVOID) X(ULONG)     \
  X(BOOLEAN) X(PLONG) X(FARPROC) X(GetFileAttributesA) X(GetFileAttributesW)             \
  X(CreateFileA) X(CreateFileW) X(GetFileType) X(WriteFile) X(FlushFileBuffers)          \
  X(SetFilePointer) X(SetEndOfFile) X(CloseHandle) X(DeleteFileW) X(MoveFileExW)         \
  X(GetLastError) X(Sleep) X(GetCurrentProcessId) \
  X(GetModuleHandleA) X(GetProcAddress)                                                  \
  X(WSAStartup) X(WSACleanup) X(gethostbyname) X(gethostname) X(inet_ntoa)
// clang-format on

#ifdef TESSARY_REAL_WINDOWS
#define TESSARY_USING_GLOBAL(name) using ::name;
namespace win32 {
TESSARY_PLATFORM_NAMES(TESSARY_USING_GLOBAL)
}  // namespace win32
#undef TESSARY_USING_GLOBAL
#endif

#include "platform/utility.h"

#define TESSARY_USING_WIN32(name) using win32::name;
namespace tessary {
TESSARY_PLATFORM_NAMES(TESSARY_USING_WIN32)
TESSARY_UTILITY_NAMES(TESSARY_USING_WIN32)
}  // namespace tessary
#undef TESSARY_USING_WIN32

#endif  // TESSARY_PLATFORM_WIN32_H
