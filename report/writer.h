// The report writer: the one output stream of a run and the ways every
// section writes to it.
#ifndef TESSARY_REPORT_WRITER_H
#define TESSARY_REPORT_WRITER_H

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

// Formats one line into the section's line buffer and writes it. A line that
// does not fit the buffer is formatted again in a block of its own size and
// written whole; the buffer is never overrun.
void WriteLine(char* line, std::size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A verdict line: the label alone, then whenZero for 0, whenOne for 1 and
// nothing more for any other value, which leaves the label's line open.
void WriteVerdict(const char* label, int value, const char* whenZero, const char* whenOne);

// A new zero-filled block of size bytes that lives until the process ends, or
// null when the memory cannot be had.
char* NewTextBlock(std::size_t size);

// A new 256-byte block holding text without its leading white space (space,
// tab, LF, VT, FF, CR); "(null)" for a null text.
char* LTrimCopy(const char* text);

// A new 257-byte block holding the environment variable's value, or the empty
// text when it is not set or its value does not fit (257 characters or more).
char* GetEnvVar(const char* name);

}  // namespace tessary

#endif  // TESSARY_REPORT_WRITER_H
