#include "platform/report_path.h"

namespace tessary {

namespace {

// The longest character of any code page a Windows ANSI code page can be,
// in bytes (UTF-8), and in wide units (a surrogate pair).
constexpr int kMaxCharBytes = 4;
constexpr int kMaxCharUnits = 2;

bool IsHighSurrogate(WCHAR unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(WCHAR unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The wide units of the one character at the start of bytes (its shortest
// prefix that converts without an invalid byte), and how many bytes it
// takes; 0 bytes when none converts.
int NextCharacter(const char* bytes, const CodePageConversion& codePage, WCHAR* units,
                  int* unitCount) {
  for (int length = 1; length <= kMaxCharBytes && bytes[length - 1] != '\0'; ++length) {
    const int count = codePage.bytesToWide(codePage.codePage, MB_ERR_INVALID_CHARS, bytes, length,
                                           units, kMaxCharUnits);
    if (count > 0) {
      *unitCount = count;
      return length;
    }
  }
  return 0;
}

}  // namespace

bool SpellsExactly(const char* text, const WCHAR* wide, const CodePageConversion& codePage) {
  while (*text != '\0') {
    WCHAR units[kMaxCharUnits];
    int unitCount = 0;
    const int length = NextCharacter(text, codePage, units, &unitCount);
    if (length == 0) {
      return false;
    }
    for (int i = 0; i < unitCount; ++i, ++wide) {
      if (*wide != units[i]) {
        return false;  // the wide text's end among them
      }
    }
    text += length;
  }
  return *wide == 0;
}

ReportNameForm ChooseReportName(const CommandLineForms& line, const CodePageConversion& codePage) {
  const bool oneAnsi = line.ansiCount == 2 && line.ansi != nullptr && line.ansi[1] != nullptr;
  if (line.wide == nullptr) {
    return oneAnsi ? ReportNameForm::kAnsi : ReportNameForm::kUsage;
  }
  if (line.wideCount != 2 || line.wide[1] == nullptr) {
    return ReportNameForm::kUsage;
  }
  if (oneAnsi && SpellsExactly(line.ansi[1], line.wide[1], codePage)) {
    return ReportNameForm::kAnsi;
  }
  return ReportNameForm::kWide;
}

std::size_t SpellForConsole(const WCHAR* wide, const CodePageConversion& codePage, char* text,
                            std::size_t size) {
  std::size_t needed = 0;
  auto put = [&](const char* bytes, int count) {
    for (int i = 0; i < count; ++i, ++needed) {
      if (needed + 1 < size) {
        text[needed] = bytes[i];
      }
    }
  };
  while (*wide != 0) {
    const int units = IsHighSurrogate(wide[0]) && IsLowSurrogate(wide[1]) ? 2 : 1;
    char bytes[kMaxCharBytes * 2];
    const int count = codePage.wideToBytes(codePage.codePage, 0, wide, units, bytes,
                                           static_cast<int>(sizeof bytes), nullptr, nullptr);
    bool exact = count > 0 && count <= kMaxCharBytes;
    if (exact) {
      WCHAR back[kMaxCharUnits + 1];
      const int backCount = codePage.bytesToWide(codePage.codePage, MB_ERR_INVALID_CHARS, bytes,
                                                 count, back, kMaxCharUnits + 1);
      exact = backCount == units && back[0] == wide[0] && (units == 1 || back[1] == wide[1]);
    }
    if (exact) {
      put(bytes, count);
    } else {
      put("?", 1);
    }
    wide += units;
  }
  if (size != 0) {
    text[needed < size ? needed : size - 1] = '\0';
  }
  return needed + 1;
}

}  // namespace tessary
