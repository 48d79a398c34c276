// The report file: its name, the check before the run, and the save after it.
#include "platform/report_file.h"

#include <algorithm>
#include <cstring>

#include "platform/memory.h"

namespace tessary {

namespace {

// The steps of a save that can fail for a reason that takes it another way.
enum class Step : unsigned char {
  kAny,
  kOpen,             // the file as it is, opened to learn what it is
  kCreateTemporary,  // the temporary file, made with delete access
  kReplace,          // ReplaceFileW: the report takes an existing file's place
  kRename,           // MoveFileExW: the report takes the name
  kDirect,           // the file itself opened for the direct write
};

// What the save does next.
enum class Then : unsigned char {
  kFail,           // a failed save (any temporary file is deleted)
  kRetry,          // another program holds the file: the same call, a little later
  kNewName,        // the temporary name is taken: another
  kWriteDirectly,  // no temporary file (any there is deleted): the file itself is written
  kRename,         // the temporary file still has its name, and the target none: renamed
  kDone,           // not a reason: the step worked
};

struct Reason {
  Step step;
  DWORD error;  // as GetLastError gives it
  Then then;
};

// Why a save does not end with the report under the temporary name taking
// the file's name. The README's collection section gives the same table.
// Not errors, and so not here: a device or a pipe (GetFileType) and a system
// without wide file functions (Windows 9x, which has no rename over a file
// either) are written directly; an error not listed is a failed save.
constexpr Reason kReasons[] = {
    // Access denied creating the temporary file, or creating it with delete
    // access: no temporary file, the file is written directly.
    {Step::kCreateTemporary, ERROR_ACCESS_DENIED, Then::kWriteDirectly},
    // The folder exists (the file was just opened or found missing in it):
    // a path error means that the temporary name is too long for the system
    // where the file's own name is not.
    {Step::kCreateTemporary, ERROR_PATH_NOT_FOUND, Then::kWriteDirectly},
    {Step::kCreateTemporary, ERROR_FILENAME_EXCED_RANGE, Then::kWriteDirectly},
    // A name that is taken, or open in another program: another name.
    {Step::kCreateTemporary, ERROR_FILE_EXISTS, Then::kNewName},
    {Step::kCreateTemporary, ERROR_ALREADY_EXISTS, Then::kNewName},
    {Step::kCreateTemporary, ERROR_SHARING_VIOLATION, Then::kNewName},
    // Access denied replacing or renaming: the temporary file is deleted, and
    // the file is written directly. ReplaceFileW says that it could not take
    // the old file away with ERROR_UNABLE_TO_REMOVE_REPLACED.
    {Step::kReplace, ERROR_ACCESS_DENIED, Then::kWriteDirectly},
    {Step::kReplace, ERROR_UNABLE_TO_REMOVE_REPLACED, Then::kWriteDirectly},
    {Step::kRename, ERROR_ACCESS_DENIED, Then::kWriteDirectly},
    // A system without rename: written directly, as before.
    {Step::kRename, ERROR_CALL_NOT_IMPLEMENTED, Then::kWriteDirectly},
    // The old file gone meanwhile, or taken away by ReplaceFileW, which then
    // left the report under the temporary name; a ReplaceFileW that is only
    // a stub: the temporary file takes the name by a rename.
    {Step::kReplace, ERROR_FILE_NOT_FOUND, Then::kRename},
    {Step::kReplace, ERROR_UNABLE_TO_MOVE_REPLACEMENT, Then::kRename},
    {Step::kReplace, ERROR_CALL_NOT_IMPLEMENTED, Then::kRename},
    // A sharing violation (another program holds the file): retried a few
    // times over about a second (kTries, kPause), then a failed save.
    {Step::kAny, ERROR_SHARING_VIOLATION, Then::kRetry},
};

constexpr int kTries = 10;
constexpr DWORD kPause = 100;  // milliseconds
// Temporary names tried before the save fails: each is new, from the
// system's random source where there is one.
constexpr int kNames = 16;

Then After(Step step, DWORD error) {
  const Reason* const end = kReasons + sizeof kReasons / sizeof kReasons[0];
  const Reason* const found = std::find_if(kReasons, end, [&](const Reason& reason) {
    return (reason.step == step || reason.step == Step::kAny) && reason.error == error;
  });
  return found != end ? found->then : Then::kFail;
}

// Calls call until it works, fails for another reason than one that is
// retried, or has failed kTries times. The system's error of its last
// failure, or ERROR_SUCCESS.
template <typename Call>
DWORD Tried(Step step, Call call) {
  for (int attempt = 1;; ++attempt) {
    if (call()) {
      return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    if (After(step, error) != Then::kRetry || attempt == kTries) {
      return error;
    }
    Sleep(kPause);
  }
}

// A function of the system that not every version has, found by its name
// in a DLL that the program imports (and so is loaded); null without it.
template <typename Function>
Function SystemFunction(const char* module, const char* name) {
  const HMODULE handle = GetModuleHandleA(module);
  const FARPROC found = handle != nullptr ? GetProcAddress(handle, name) : nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

using ReplaceFunction = BOOL(WINAPI*)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup,
                                      DWORD flags, LPVOID exclude, LPVOID reserved);
using RandomFunction = BOOLEAN(WINAPI*)(PVOID buffer, ULONG length);  // RtlGenRandom

// The file itself: as it is (OPEN_EXISTING) or made where it is missing
// (OPEN_ALWAYS), for writing and shared as the C runtime's fopen shares it.
HANDLE Open(const ReportPath& path, DWORD disposition) {
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
  return path.wide != nullptr ? CreateFileW(path.wide, GENERIC_WRITE, kShare, nullptr, disposition,
                                            FILE_ATTRIBUTE_NORMAL, nullptr)
                              : CreateFileA(path.ansi, GENERIC_WRITE, kShare, nullptr, disposition,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(HANDLE file, const char* bytes, std::size_t length) {
  while (length > 0) {
    constexpr std::size_t kChunk = 0x10000000;  // 256 MB
    DWORD written = 0;
    if (!WriteFile(file, bytes, static_cast<DWORD>(length < kChunk ? length : kChunk), &written,
                   nullptr) ||
        written == 0) {
      return false;
    }
    bytes += written;
    length -= written;
  }
  return true;
}

bool Empty(HANDLE file) {
  return SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
         SetEndOfFile(file);
}

// The direct write: the file keeps what is set on it, its links and its
// streams, and only its content changes. A disk file is emptied first and
// committed after; when that fails, it is left empty, never with a part of
// a report. file is the file already open (a device or a pipe), or
// INVALID_HANDLE_VALUE.
bool WriteDirectly(const ReportPath& path, HANDLE file, const char* bytes, std::size_t length) {
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = Tried(Step::kDirect, [&] {
      file = Open(path, OPEN_ALWAYS);
      return file != INVALID_HANDLE_VALUE;
    });
    if (error != ERROR_SUCCESS) {
      return false;
    }
  }
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  bool saved =
      (!disk || Empty(file)) && WriteAll(file, bytes, length) && (!disk || FlushFileBuffers(file));
  if (!saved && disk) {
    Empty(file);
  }
  saved = CloseHandle(file) && saved;
  return saved;
}

// A new empty file beside name, under a name of its own (~tessary-XXXXXXXX.tmp),
// open for writing and deleting and shared with no one. Its handle, and its
// name in a new block; otherwise INVALID_HANDLE_VALUE, and *then says why.
HANDLE CreateTemporary(const WCHAR* name, RandomFunction random, WCHAR** temporary, Then* then) {
  std::size_t folder = 0;  // the length of the folder part, its last separator included
  for (std::size_t i = 0; name[i] != 0; ++i) {
    if (name[i] == L'\\' || name[i] == L'/' || (i == 1 && name[i] == L':')) {
      folder = i + 1;
    }
  }
  static const char kStem[] = "~tessary-";
  constexpr std::size_t kStemLength = sizeof kStem - 1;
  constexpr std::size_t kDigits = 8;
  static const char kExtension[] = ".tmp";  // with its terminator
  WCHAR* candidate = static_cast<WCHAR*>(
      NewBlock((folder + kStemLength + kDigits + sizeof kExtension) * sizeof(WCHAR)));
  *then = Then::kFail;
  if (candidate == nullptr) {
    return INVALID_HANDLE_VALUE;
  }
  std::memcpy(candidate, name, folder * sizeof(WCHAR));
  WCHAR* digit = candidate + folder;
  for (const char c : kStem) {
    if (c != '\0') {
      *digit++ = static_cast<WCHAR>(c);
    }
  }
  // Where the system has no random source: a number of this process and
  // this moment, and the next of a sequence for each further name.
  DWORD fallback = 0;
  bool seeded = false;
  for (int attempt = 0; attempt < kNames; ++attempt) {
    DWORD number = 0;
    if (random == nullptr || !random(&number, sizeof number)) {
      if (!seeded) {
        fallback = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
        seeded = true;
      }
      number = fallback;
      fallback = fallback * 1664525u + 1013904223u;
    }
    for (std::size_t i = 0; i < kDigits; ++i) {
      digit[i] = static_cast<WCHAR>("0123456789abcdef"[(number >> (28 - 4 * i)) & 0xf]);
    }
    for (std::size_t i = 0; i < sizeof kExtension; ++i) {
      digit[kDigits + i] = static_cast<WCHAR>(kExtension[i]);
    }
    const HANDLE handle = CreateFileW(candidate, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      *temporary = candidate;
      return handle;
    }
    *then = After(Step::kCreateTemporary, GetLastError());
    if (*then != Then::kNewName) {
      break;
    }
  }
  if (*then == Then::kNewName) {
    *then = Then::kFail;  // every name was taken
  }
  ReleaseBlock(candidate);
  return INVALID_HANDLE_VALUE;
}

// The report under temporary takes name: in the place of the file there
// (keeping what is set on it) where there is one and replace is the
// system's ReplaceFileW, by a rename otherwise.
Then PutInPlace(const WCHAR* name, const WCHAR* temporary, ReplaceFunction replace) {
  if (replace != nullptr) {
    // No flags: where ReplaceFileW cannot carry the old file's permissions
    // over (no WRITE_DAC), it fails with access denied, and the direct write
    // keeps them instead.
    const DWORD error = Tried(Step::kReplace, [&] {
      return replace(name, temporary, nullptr, 0, nullptr, nullptr) != 0;
    });
    const Then then = error == ERROR_SUCCESS ? Then::kDone : After(Step::kReplace, error);
    if (then != Then::kRename) {
      return then;
    }
  }
  const DWORD error = Tried(Step::kRename, [&] {
    return MoveFileExW(temporary, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  });
  return error == ERROR_SUCCESS ? Then::kDone : After(Step::kRename, error);
}

}  // namespace

bool ReportPathLooksWritable(const ReportPath& path) {
  if (path.wide != nullptr ? path.wide[0] == 0 : path.ansi[0] == '\0') {
    return false;
  }
  const DWORD attributes =
      path.wide != nullptr ? GetFileAttributesW(path.wide) : GetFileAttributesA(path.ansi);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // A missing file is made; any other answer than a path or a name that
    // cannot be is left for the save to meet.
    const DWORD error = GetLastError();
    return error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME;
  }
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

bool SaveReportFile(const ReportPath& path, const char* bytes, std::size_t length) {
  if (path.wide == nullptr) {
    return WriteDirectly(path, INVALID_HANDLE_VALUE, bytes, length);
  }
  HANDLE file = INVALID_HANDLE_VALUE;
  const DWORD opened = Tried(Step::kOpen, [&] {
    file = Open(path, OPEN_EXISTING);
    return file != INVALID_HANDLE_VALUE;
  });
  if (opened == ERROR_SUCCESS) {
    if (GetFileType(file) != FILE_TYPE_DISK) {
      // A device or a pipe takes the report as it comes, through the handle
      // just opened (a pipe's one instance would not open twice).
      return WriteDirectly(path, file, bytes, length);
    }
    CloseHandle(file);
  } else if (opened != ERROR_FILE_NOT_FOUND) {
    return false;
  }

  // The system's functions are looked up before the temporary file exists:
  // from then on only the calls that write it and give it the name follow.
  const ReplaceFunction replace =
      opened == ERROR_SUCCESS ? SystemFunction<ReplaceFunction>("kernel32.dll", "ReplaceFileW")
                              : nullptr;
  const RandomFunction random = SystemFunction<RandomFunction>("advapi32.dll", "SystemFunction036");
  WCHAR* temporary = nullptr;
  Then then = Then::kFail;
  const HANDLE written = CreateTemporary(path.wide, random, &temporary, &then);
  if (written == INVALID_HANDLE_VALUE) {
    return then == Then::kWriteDirectly && WriteDirectly(path, INVALID_HANDLE_VALUE, bytes, length);
  }
  // Committed to the disk before it takes the name: a crash never leaves
  // the name on a file whose content did not reach the disk.
  bool saved = WriteAll(written, bytes, length) && FlushFileBuffers(written);
  saved = CloseHandle(written) && saved;
  then = saved ? PutInPlace(path.wide, temporary, replace) : Then::kFail;
  if (then != Then::kDone) {
    DeleteFileW(temporary);
  }
  ReleaseBlock(temporary);
  if (then == Then::kWriteDirectly) {
    return WriteDirectly(path, INVALID_HANDLE_VALUE, bytes, length);
  }
  return then == Then::kDone;
}

}  // namespace tessary

#ifdef TESSARY_REAL_WINDOWS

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

ReportPath ReportPathOfAnsi(const char* name) {
  ReportPath path = {name, name, nullptr};
  if ((GetVersion() & 0x80000000u) != 0) {
    return path;  // Windows 9x
  }
  const int units = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  WCHAR* wide = units > 0
                    ? static_cast<WCHAR*>(NewBlock(static_cast<std::size_t>(units) * sizeof(WCHAR)))
                    : nullptr;
  if (wide != nullptr && MultiByteToWideChar(CP_ACP, 0, name, -1, wide, units) == units) {
    path.wide = wide;
  }
  return path;
}

}  // namespace tessary

#else  // the simulated build: the simulated system names files by their ANSI bytes

#include <string>

namespace tessary {

bool ReportPathOfCommandLine(int argc, char* argv[], ReportPath* path) {
  if (argc != 2) {
    return false;
  }
  *path = ReportPathOfAnsi(argv[1]);
  return true;
}

ReportPath ReportPathOfAnsi(const char* name) {
  ReportPath path = {name, name, nullptr};
  if ((GetVersion() & 0x80000000u) != 0) {
    return path;  // a simulated Windows 9x
  }
  // One name at a time, as the runs use it; its bytes widened one to one.
  static std::u16string wide;
  wide.clear();
  for (const char* c = name; *c != '\0'; ++c) {
    wide += static_cast<char16_t>(static_cast<unsigned char>(*c));
  }
  path.wide = wide.c_str();
  return path;
}

}  // namespace tessary

#endif
