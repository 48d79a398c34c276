#include "platform/report_file.h"

#include "platform/win32.h"

#ifdef TESSARY_REAL_WINDOWS

#include <cstdlib>
#include <cstring>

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

// How the ANSI code page spells a wide argument, against the ANSI text that
// the program received for it.
enum class Spelling {
  kExact,      // every character has its own code, and the text is it
  kLookAlike,  // a character has none (a default character or a best-fit
               // look-alike stands in), or the text differs
  kUnknown,    // no conversion without best fit on this system
};

Spelling SpellingOf(const wchar_t* wide, const char* text) {
  BOOL usedDefault = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr,
                                       &usedDefault);
  if (size <= 0) {
    return Spelling::kUnknown;
  }
  if (usedDefault) {
    return Spelling::kLookAlike;
  }
  char* spelled = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
  if (spelled == nullptr) {
    return Spelling::kUnknown;
  }
  usedDefault = FALSE;
  const bool exact = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, spelled, size,
                                         nullptr, &usedDefault) == size &&
                     !usedDefault && std::strcmp(spelled, text) == 0;
  std::free(spelled);
  return exact ? Spelling::kExact : Spelling::kLookAlike;
}

}  // namespace

std::FILE* OpenReportFile(const char* path) {
  // Only the program's own argument can differ from what the user typed.
  if (__argc != 2 || __argv == nullptr || __argv[1] == nullptr ||
      std::strcmp(__argv[1], path) != 0) {
    return std::fopen(path, "wb");
  }
  int count = 0;
  wchar_t** arguments = nullptr;
  wchar_t** environment = nullptr;
  StartupRecord startup = {0};
  if (__wgetmainargs(&count, &arguments, &environment, 0, &startup) < 0 || arguments == nullptr) {
    return std::fopen(path, "wb");  // no wide form: the ANSI one is the name
  }
  if (count != 2 || arguments[1] == nullptr) {
    // A character the code page lacks turned into a quotation mark or a
    // blank of the ANSI command line: the user did not name this file.
    return nullptr;
  }
  if (SpellingOf(arguments[1], path) != Spelling::kLookAlike) {
    return std::fopen(path, "wb");
  }
  return _wfopen(arguments[1], L"wb");
}

}  // namespace tessary

#else  // the simulated build: the name is the path, on the simulated disk

namespace tessary {

std::FILE* OpenReportFile(const char* path) {
  return win32::OpenSimulatedFile(path);
}

}  // namespace tessary

#endif
