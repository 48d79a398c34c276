// Reading a report file (or standard input) into the report's bytes: only a
// regular file, at most a size no report comes near, recoded where a
// re-encoder changed it, and the reason where it is no report.
#ifndef TESSARY_READER_INPUT_READING_H
#define TESSARY_READER_INPUT_READING_H

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "reader/encoding/code_page.h"
#include "reader/parse/status.h"

namespace reader {

// No real report comes near this size (26 drives with the longest names
// make about 100 KB): a larger file is not read to its end.
constexpr std::size_t kDefaultMaxBytes = 4u << 20;

struct ReadOptions {
  std::size_t maxBytes = kDefaultMaxBytes;
  CodePage page;  // the reports' code page
  // No code page was named on the command line: re-encoded copies are
  // recognised (Recode).
  bool detect = true;
  // The page was named on the command line: a folder's .code-page file does
  // not change it.
  bool pageNamed = false;
  // Nothing chose the page (no option, no setting, no .code-page file): a
  // report whose bytes look written in another page says so in a note.
  bool pageByDefault = true;
};

struct FileRead {
  std::string bytes;     // the report's bytes, in its code page
  std::string original;  // the file's own bytes when they were recoded; empty otherwise
  Recoding recoding;
  // Whole, with the notes of how the file was read; or not a report or
  // unreadable, with the reason.
  Verdict verdict;
  // When the file read was last written (seconds since 1970, UTC), where
  // the reading learnt it; -1 otherwise.
  long long modified = -1;
};

// The notes a recoding gives: "read from UTF-16LE", "line ends: CR CR LF",
// "lossy".
void AddNotes(const Recoding& recoding, Verdict& verdict);

// The modification time of the file at path, in seconds since 1970 (UTC),
// or -1 when it cannot be had.
long long FileTime(const std::filesystem::path& path);

// "2026-12-12T23:51:15Z" from seconds since 1970.
std::string IsoTime(long long seconds);

// Reading one file (reader/input/files.h: ReadReportFile) reads at most
// options.maxBytes of it. Only a regular file is read (a symbolic link is
// followed): anything else is unreadable, and a FIFO is never opened. It
// returns true when the bytes, recoded, begin as a report does; otherwise
// read->verdict says why: "unreadable" with the system's reason
// ("permission denied", "too many levels of symbolic links", "a folder", "a
// FIFO", ...), or "not a report" ("empty file", "binary: holds NUL bytes",
// "larger than N bytes", ...).

// Takes bytes already read (a test's, the fuzzer's) as ReadReportFile takes
// a file's.
bool ReadReportBytes(std::string bytes, const ReadOptions& options, FileRead* read);

// Reads one report from standard input, as ReadReportFile reads a file (in
// binary mode on Windows); any kind of input is read.
bool ReadReportStdin(const ReadOptions& options, FileRead* read);

}  // namespace reader

#endif  // TESSARY_READER_INPUT_READING_H
