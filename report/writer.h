// The report writer: the one output stream of a run and the ways every
// section writes to it.
#ifndef TESSARY_REPORT_WRITER_H
#define TESSARY_REPORT_WRITER_H

#include <cstdarg>
#include <cstddef>

namespace tessary {

// The report of the run as the sections write it: a block of memory that
// grows as they write (platform/memory.h), which SaveReport puts into the
// report file once the last section is done. Written only by WriteReport.
struct ReportText {
  char* bytes;  // null until the first text
  std::size_t length;
  std::size_t capacity;
};
extern ReportText ReportFile;

// The report block's first size: a whole report of any usual machine.
constexpr std::size_t kReportBlockSize = 65536;  // 64 KB

// Appends text to ReportFile unchanged (a percent sign in it is data).
// Always returns 1. A text for which the block cannot grow is left out, and
// the run knows that memory ran out (platform/memory.h).
int WriteReport(const char* text);

// Gives the report's block back: ReportFile is empty again.
void ClearReport();

// Formats a line into out, of capacity bytes, as vsnprintf does: as much as
// fits and its terminator; returns the length of the whole line. Knows the
// conversions d, i, c, u, x, X, o, f and s with flags, a width and a
// precision in digits, and %%. Each CR and LF that a %s argument brings is
// written as a blank: a value never ends a line or begins another.
std::size_t FormatLine(char* out, std::size_t capacity, const char* format, std::va_list args);

// Formats one line into the section's line buffer (FormatLine) and writes it.
// A line that does not fit the buffer is formatted again in a block of its
// own size and written whole; the buffer is never overrun.
void WriteLine(char* line, std::size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A verdict line: the label alone, then whenZero for 0, whenOne for 1 and
// nothing more for any other value, which leaves the label's line open.
void WriteVerdict(const char* label, int value, const char* whenZero, const char* whenOne);

// A new zero-filled block of size bytes that lives until the process ends, or
// null when the memory cannot be had (the run then knows, platform/memory.h).
char* NewTextBlock(std::size_t size);

// A new 256-byte block holding text without its leading white space (space,
// tab, LF, VT, FF, CR); "(null)" for a null text.
char* LTrimCopy(const char* text);

// A new 257-byte block holding the environment variable's value, or the empty
// text when it is not set or its value does not fit (257 characters or more).
// Without memory for the block, the empty text.
char* GetEnvVar(const char* name);

}  // namespace tessary

#endif  // TESSARY_REPORT_WRITER_H
