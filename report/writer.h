// The report writer: the one output stream of a run and the ways every
// section writes to it.
#ifndef TESSARY_REPORT_WRITER_H
#define TESSARY_REPORT_WRITER_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace tessary {

// The report file of the run: opened by SaveReport, written only by
// WriteReport, closed by SaveReport.
extern std::FILE* ReportFile;

// Writes text to ReportFile unchanged (a percent sign in it is data).
// Always returns 1; a failed write shows in the stream's error state, which
// SaveReport checks before it reports success.
int WriteReport(const char* text);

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
