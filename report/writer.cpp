// The report writer: ReportFile, WriteReport, WriteLine, WriteVerdict and the text helpers.
#include "report/writer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/buffer_text.h"
#include "platform/memory.h"
#include "platform/win32.h"

namespace tessary {

ReportText ReportFile = {nullptr, 0, 0};

namespace {

constexpr std::size_t kTrimBlockSize = 256;
constexpr std::size_t kEnvBlockSize = 257;

// Handed out in place of a new block when memory is exhausted: an empty text
// that nobody writes to.
char* EmptyText() {
  static char empty[1];
  empty[0] = '\0';
  return empty;
}

bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Puts the bytes of one conversion (or of the literal text) at out + at,
// as far as they fit before the terminator's place.
void Put(char* out, std::size_t capacity, std::size_t at, const char* bytes, std::size_t count) {
  if (at + 1 < capacity) {
    const std::size_t room = capacity - 1 - at;
    std::memcpy(out + at, bytes, count < room ? count : room);
  }
}

// Formats one conversion of the form %[flags][width][.precision]c, which
// conversionText holds, with the next argument. Returns its length; writes
// what fits.
std::size_t Convert(char* out, std::size_t capacity, std::size_t at, const char* conversionText,
                    char conversion, std::va_list* args) {
  char* to = at < capacity ? out + at : nullptr;
  const std::size_t room = at < capacity ? capacity - at : 0;
  int length = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The branches differ in the type each argument is read as.
  // NOLINTBEGIN(bugprone-branch-clone)
  switch (conversion) {
    case 'd':
    case 'i':
    case 'c':
      length = std::snprintf(to, room, conversionText, va_arg(*args, int));
      break;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      length = std::snprintf(to, room, conversionText, va_arg(*args, unsigned));
      break;
    case 'f':
      length = std::snprintf(to, room, conversionText, va_arg(*args, double));
      break;
    case 's': {
      const char* text = va_arg(*args, const char*);
      length = std::snprintf(to, room, conversionText, text != nullptr ? text : "(null)");
      // A value is data inside one line: a CR or LF it holds would end the
      // line early, and the rest of the value would stand as lines of their
      // own. Each is written as a blank.
      if (length > 0 && to != nullptr) {
        const std::size_t written =
            static_cast<std::size_t>(length) < room ? static_cast<std::size_t>(length) : room - 1;
        for (std::size_t i = 0; i < written; ++i) {
          if (to[i] == '\r' || to[i] == '\n') {
            to[i] = ' ';
          }
        }
      }
      break;
    }
    default:
      break;
  }
    // NOLINTEND(bugprone-branch-clone)
#pragma GCC diagnostic pop
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

}  // namespace

std::size_t FormatLine(char* out, std::size_t capacity, const char* format, std::va_list args) {
  std::va_list rest;
  va_copy(rest, args);
  std::size_t at = 0;
  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      const char* literal = p;
      while (*p != '\0' && *p != '%') {
        ++p;
      }
      Put(out, capacity, at, literal, static_cast<std::size_t>(p - literal));
      at += static_cast<std::size_t>(p - literal);
      continue;
    }
    if (p[1] == '%') {
      Put(out, capacity, at, "%", 1);
      ++at;
      p += 2;
      continue;
    }
    // The conversion's flags, width and precision, as digits.
    const char* start = p++;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
      ++p;
    }
    while (*p >= '0' && *p <= '9') {
      ++p;
    }
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') {
        ++p;
      }
    }
    const std::size_t conversionLength = static_cast<std::size_t>(p - start) + 1;
    if (*p == '\0' || std::strchr("dicuxXofs", *p) == nullptr || conversionLength >= 16) {
      // Not a conversion this formatter knows: the rest is written as it is.
      const std::size_t count = std::strlen(start);
      Put(out, capacity, at, start, count);
      at += count;
      break;
    }
    char conversionText[16];
    std::memcpy(conversionText, start, conversionLength);
    conversionText[conversionLength] = '\0';
    at += Convert(out, capacity, at, conversionText, *p, &rest);
    ++p;
  }
  va_end(rest);
  if (capacity > 0) {
    out[at < capacity ? at : capacity - 1] = '\0';
  }
  return at;
}

int WriteReport(const char* text) {
  // Copied into the block as it is: no second formatting pass.
  const std::size_t count = std::strlen(text);
  if (count > ReportFile.capacity - ReportFile.length) {
    std::size_t capacity = ReportFile.capacity != 0 ? ReportFile.capacity : kReportBlockSize;
    while (capacity - ReportFile.length < count) {
      capacity *= 2;
    }
    char* bytes = static_cast<char*>(NewBlock(capacity));
    if (bytes == nullptr) {
      return 1;
    }
    if (ReportFile.length != 0) {
      std::memcpy(bytes, ReportFile.bytes, ReportFile.length);
    }
    ReleaseBlock(ReportFile.bytes);
    ReportFile.bytes = bytes;
    ReportFile.capacity = capacity;
  }
  std::memcpy(ReportFile.bytes + ReportFile.length, text, count);
  ReportFile.length += count;
  return 1;
}

void ClearReport() {
  ReleaseBlock(ReportFile.bytes);
  ReportFile = {nullptr, 0, 0};
}

void WriteLine(char* line, std::size_t capacity, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const std::size_t length = FormatLine(line, capacity, format, args);
  va_end(args);
  if (length < capacity) {
    WriteReport(line);
  } else {
    char* whole = static_cast<char*>(NewBlock(length + 1));
    if (whole != nullptr) {
      FormatLine(whole, length + 1, format, again);
      WriteReport(whole);
      ReleaseBlock(whole);
    } else {
      // Out of memory: the part that fitted. The run knows that memory ran
      // out and does not call the report saved.
      WriteReport(line);
    }
  }
  va_end(again);
}

void WriteVerdict(const char* label, int value, const char* whenZero, const char* whenOne) {
  WriteReport(label);
  if (value == 0) {
    WriteReport(whenZero);
  } else if (value == 1) {
    WriteReport(whenOne);
  }
}

char* NewTextBlock(std::size_t size) {
  return static_cast<char*>(NewBlock(size));
}

char* LTrimCopy(const char* text) {
  char* block = NewTextBlock(kTrimBlockSize);
  if (block == nullptr) {
    return EmptyText();
  }
  if (text == nullptr) {
    std::snprintf(block, kTrimBlockSize, "%s", "(null)");
    return block;
  }
  while (IsBlank(*text)) {
    ++text;
  }
  // A text longer than the block keeps its first 255 characters.
  std::snprintf(block, kTrimBlockSize, "%s", text);
  return block;
}

char* GetEnvVar(const char* name) {
  char* block = NewTextBlock(kEnvBlockSize);
  if (block == nullptr) {
    return EmptyText();
  }
  const DWORD length = GetEnvironmentVariableA(name, block, kEnvBlockSize);
  if (length == 0 || length >= kEnvBlockSize) {
    // Not set, or did not fit: no part of the value is kept, whatever the
    // call left in the block on its way to failing.
    std::memset(block, 0, kEnvBlockSize);
  }
  // A length that says the value fitted does not prove that it ends inside
  // the block: the text is cut at the block's last byte.
  return EndWithinBuffer(block, kEnvBlockSize);
}

}  // namespace tessary
