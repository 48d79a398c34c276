// The report writer: ReportFile, WriteReport, WriteLine, WriteVerdict and the text helpers.
#include "report/writer.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/buffer_text.h"
#include "platform/win32.h"

namespace tessary {

std::FILE* ReportFile = nullptr;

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

}  // namespace

int WriteReport(const char* text) {
  // Copied into the stream's buffer as it is: no second formatting pass.
  std::fputs(text, ReportFile);
  return 1;
}

void WriteLine(char* line, std::size_t capacity, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(line, capacity, format, args);
  va_end(args);
  if (length >= 0 && static_cast<std::size_t>(length) < capacity) {
    WriteReport(line);
  } else if (length >= 0) {
    const std::size_t size = static_cast<std::size_t>(length) + 1;
    char* whole = static_cast<char*>(std::malloc(size));
    if (whole != nullptr) {
      std::vsnprintf(whole, size, format, again);
      WriteReport(whole);
      std::free(whole);
    } else {
      WriteReport(line);  // out of memory: the part that fitted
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
  return static_cast<char*>(std::calloc(size, 1));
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
  if (length >= kEnvBlockSize) {
    // Did not fit: no part of the value is kept.
    std::memset(block, 0, kEnvBlockSize);
  }
  // A length that says the value fitted does not prove that it ends inside
  // the block: the text is cut at the block's last byte.
  return EndWithinBuffer(block, kEnvBlockSize);
}

}  // namespace tessary
