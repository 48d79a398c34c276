#include "platform/report_file.h"

#ifdef TESSARY_REAL_WINDOWS

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/memory.h"
#include "platform/report_path.h"

namespace {

// The C runtime's start-up record for the wide-character arguments.
struct StartupRecord {
  // Read by the C runtime (the new-handler mode of its allocations), never here.
  // cppcheck-suppress unusedStructMember
  int newMode;
};

}  // namespace

// The C runtime's wide-character form of the command line, split into
// arguments as it splits the ANSI form for main.
extern "C" int __cdecl __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment,
                                      int expandWildcards, StartupRecord* startup);

namespace tessary {

namespace {

// The report file of the run, from OpenReportFile to CloseReportFile.
struct Target {
  const wchar_t* name;  // its wide name, or null on Windows 9x
  const char* ansiName;
  wchar_t* temporary;  // the name it is written under, or null: its own
  bool disk;           // a disk file, not a device or a pipe
};
Target target;

bool IsDisk(HANDLE handle) {
  return GetFileType(handle) == FILE_TYPE_DISK;
}

bool IsDisk(std::FILE* file) {
  return IsDisk(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
}

// A stream that writes to handle and closes it; null (the handle closed)
// when the C runtime cannot have it.
std::FILE* StreamOf(HANDLE handle) {
  const int descriptor =
      _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, "wb");
  if (file == nullptr) {
    _close(descriptor);
  }
  return file;
}

// A new empty file beside name, under a name of its own that no "*.txt"
// matches (~tessary-XXXXXXXX.tmp), open for writing and shared with no one.
// Its handle, and its name in a new block; INVALID_HANDLE_VALUE when no file
// can be created there.
HANDLE CreateTemporary(const wchar_t* name, wchar_t** temporary) {
  std::size_t folder = 0;  // the length of the folder part, its last separator included
  for (std::size_t i = 0; name[i] != 0; ++i) {
    if (name[i] == L'\\' || name[i] == L'/' || (i == 1 && name[i] == L':')) {
      folder = i + 1;
    }
  }
  static const wchar_t kStem[] = L"~tessary-";
  static const wchar_t kExtension[] = L".tmp";
  constexpr std::size_t kStemLength = sizeof kStem / sizeof kStem[0] - 1;
  constexpr std::size_t kDigits = 8;
  wchar_t* candidate = static_cast<wchar_t*>(
      NewBlock((folder + kStemLength + kDigits + sizeof kExtension / sizeof kExtension[0]) *
               sizeof(wchar_t)));
  if (candidate == nullptr) {
    return INVALID_HANDLE_VALUE;
  }
  std::memcpy(candidate, name, folder * sizeof(wchar_t));
  std::memcpy(candidate + folder, kStem, kStemLength * sizeof(wchar_t));
  DWORD number = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
  for (int attempt = 0; attempt < 16; ++attempt, number = number * 1664525u + 1013904223u) {
    wchar_t* digit = candidate + folder + kStemLength;
    for (std::size_t i = 0; i < kDigits; ++i) {
      *digit++ = L"0123456789abcdef"[(number >> (28 - 4 * i)) & 0xf];
    }
    std::memcpy(digit, kExtension, sizeof kExtension);
    const HANDLE handle = CreateFileW(candidate, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      *temporary = candidate;
      return handle;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      break;
    }
  }
  ReleaseBlock(candidate);
  return INVALID_HANDLE_VALUE;
}

// The named file itself, emptied, as the C runtime opens it.
std::FILE* OpenDirectly() {
  return target.name != nullptr ? _wfopen(target.name, L"wb") : std::fopen(target.ansiName, "wb");
}

}  // namespace

bool ReportPathOfCommandLine(int argc, char* argv[], ReportPath* path) {
  // Windows 9x has no wide-character file functions: there the ANSI
  // arguments name the files.
  int count = 0;
  wchar_t** arguments = nullptr;
  wchar_t** environment = nullptr;
  StartupRecord startup = {0};
  const bool wide = (GetVersion() & 0x80000000u) == 0 &&
                    __wgetmainargs(&count, &arguments, &environment, 0, &startup) >= 0 &&
                    arguments != nullptr;
  const CodePageConversion conversion = {CP_ACP, WideCharToMultiByte, MultiByteToWideChar};
  const CommandLineForms line = {argc, argv, wide ? count : 0, wide ? arguments : nullptr};
  switch (ChooseReportName(line, conversion)) {
    case ReportNameForm::kUsage:
      return false;
    case ReportNameForm::kAnsi:
      *path = {argv[1], argv[1], wide ? arguments[1] : nullptr};
      return true;
    case ReportNameForm::kWide:
      break;
  }
  const std::size_t size = SpellForConsole(arguments[1], conversion, nullptr, 0);
  char* shown = static_cast<char*>(NewBlock(size));
  if (shown != nullptr) {
    SpellForConsole(arguments[1], conversion, shown, size);
  }
  *path = {shown != nullptr ? shown : "?", nullptr, arguments[1]};
  return true;
}

std::FILE* OpenReportFile(const ReportPath& path) {
  target = {path.wide, path.ansi, nullptr, false};
  std::FILE* file = nullptr;
  if (path.wide != nullptr) {
    // The name as it is now, opened without creating or emptying it.
    const HANDLE existing =
        CreateFileW(path.wide, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool missing = existing == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND;
    if (existing != INVALID_HANDLE_VALUE && !IsDisk(existing)) {
      // A device or a pipe takes the report as it comes, through the
      // handle just opened (a pipe's one instance would not open twice).
      return StreamOf(existing);
    }
    if (existing != INVALID_HANDLE_VALUE) {
      CloseHandle(existing);
    }
    if (existing != INVALID_HANDLE_VALUE || missing) {
      const HANDLE temporary = CreateTemporary(path.wide, &target.temporary);
      if (temporary != INVALID_HANDLE_VALUE) {
        file = StreamOf(temporary);
        if (file != nullptr) {
          target.disk = true;
          return file;
        }
        DeleteFileW(target.temporary);
        ReleaseBlock(target.temporary);
        target.temporary = nullptr;
      }
    }
  }
  file = OpenDirectly();
  target.disk = file != nullptr && IsDisk(file);
  return file;
}

bool CloseReportFile(std::FILE* file, bool whole) {
  bool saved = whole;
  if (saved && target.disk) {
    saved = _commit(_fileno(file)) == 0;  // FlushFileBuffers: on the disk, not in a cache
  }
  saved = std::fclose(file) == 0 && saved;
  if (target.temporary != nullptr) {
    if (saved) {
      saved = MoveFileExW(target.temporary, target.name,
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!saved) {
      DeleteFileW(target.temporary);
    }
    ReleaseBlock(target.temporary);
    target.temporary = nullptr;
  } else if (!saved && target.disk) {
    // Written under its own name: no part of a report may stay there.
    std::FILE* emptied = OpenDirectly();
    if (emptied != nullptr) {
      std::fclose(emptied);
    }
  }
  return saved;
}

}  // namespace tessary

#else  // the simulated build: the name is the path, on the simulated disk

namespace tessary {

bool ReportPathOfCommandLine(int argc, char* argv[], ReportPath* path) {
  if (argc != 2) {
    return false;
  }
  *path = {argv[1], argv[1], nullptr};
  return true;
}

std::FILE* OpenReportFile(const ReportPath& path) {
  return win32::OpenSimulatedFile(path.ansi);
}

bool CloseReportFile(std::FILE* file, bool whole) {
  return std::fclose(file) == 0 && whole;
}

}  // namespace tessary

#endif
