// Which form of the program's argument names the report file, and how the
// console messages spell that name.
//
// On Windows NT the command line is wide-character text. The ANSI form that
// main receives is converted from it with the system's best-fit mapping: a
// character the ANSI code page lacks arrives as a look-alike (a Greek omega
// as a Latin O, a full-width reverse solidus as a real one, a lone surrogate
// as a question mark or U+FFFD), and a look-alike quotation mark or blank
// can even split the ANSI command line into other arguments. Everything here
// is pure: the system's conversions come in as functions, so that the host
// tests run it against stand-ins and the Windows tests against the system.
#ifndef TESSARY_PLATFORM_REPORT_PATH_H
#define TESSARY_PLATFORM_REPORT_PATH_H

#include <cstddef>

#include "platform/win32.h"

namespace tessary {

// The two conversions between wide text and one code page, with the
// contracts of WideCharToMultiByte and MultiByteToWideChar.
struct CodePageConversion {
  UINT codePage;
  int(WINAPI* wideToBytes)(UINT codePage, DWORD flags, const WCHAR* wide, int wideCount,
                           char* bytes, int byteCount, const char* defaultChar, BOOL* usedDefault);
  int(WINAPI* bytesToWide)(UINT codePage, DWORD flags, const char* bytes, int byteCount,
                           WCHAR* wide, int wideCount);
};

// Both forms of the command line: the ANSI arguments main receives, and the
// wide ones, or a null wide vector where the system gives none (Windows 9x).
// Each vector starts with the program's name.
struct CommandLineForms {
  int ansiCount;
  char** ansi;
  int wideCount;
  WCHAR** wide;
};

enum class ReportNameForm {
  kUsage,  // the command line does not name one file
  kAnsi,   // the ANSI argument spells the name exactly (or is all there is)
  kWide,   // only the wide argument spells it
};

// The argument count is the wide form's where there is one. The ANSI
// argument names the file when it converts back, character by character
// and refusing invalid bytes, to exactly the wide argument.
ReportNameForm ChooseReportName(const CommandLineForms& line, const CodePageConversion& codePage);

// Whether text, converted back to wide characters strictly, is wide.
bool SpellsExactly(const char* text, const WCHAR* wide, const CodePageConversion& codePage);

// The name wide in the code page, for the console: each character as its
// code page bytes when they convert back to it, otherwise one '?' (which no
// file name can hold). Writes at most size bytes, always zero-terminated
// when size is not 0, and returns the size the whole text needs, its
// terminator included.
std::size_t SpellForConsole(const WCHAR* wide, const CodePageConversion& codePage, char* text,
                            std::size_t size);

}  // namespace tessary

#endif  // TESSARY_PLATFORM_REPORT_PATH_H
