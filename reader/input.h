// Finding and reading the report files named on the command line.
//
// Paths stay std::filesystem::path from the command line to the system's
// calls (on Windows the wide names, so that a name outside the ANSI code page
// is opened as the system gives it); they become text only to be shown.
#ifndef TESSARY_READER_INPUT_H
#define TESSARY_READER_INPUT_H

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "reader/codepage.h"
#include "reader/status.h"

namespace reader {

// No real report comes near this size (26 drives with the longest names
// make about 100 KB): a larger file is not read to its end.
constexpr std::size_t kDefaultMaxBytes = 4u << 20;

#ifdef _WIN32
// Conversions between the system's wide texts and UTF-8.
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);
#endif

// A path from a UTF-8 text (a command-line argument): on Windows the wide
// name it spells, elsewhere its bytes.
std::filesystem::path PathFromUtf8(const std::string& utf8);

// A path as output and messages show it, in UTF-8, never decoded with a
// report's code page. On Windows the wide name converted. Elsewhere the
// name's bytes: a valid UTF-8 sequence as it is, and each other byte, and
// each control character (0x00 to 0x1F, 0x7F), as \xHH (two upper-case hex
// digits), so that a name shows on one line and nothing of it is lost.
std::string DisplayName(const std::filesystem::path& path);

// What ForEachFile found for one argument.
enum class Listing {
  Files,    // it named a file (of any kind, or nothing), or a folder with *.txt entries
  NoFiles,  // a folder without a *.txt entry
  Failed,   // a folder that cannot be listed (problem says why)
};

// The files that one argument names: an argument that is not a folder as it
// is (whether it exists or not: reading it tells), a folder as every entry
// directly inside it whose name ends in .txt (letter case ignored), of any
// kind (a folder, a FIFO or a device so named is found, and reading it says
// what it is), sorted by name and handed to use one at a time as the
// folder's path joined with the name, with that name (its path relative to
// the folder). named tells use whether the file was an argument itself (its
// relative path is then its own name). A folder's names are all that is
// kept, so memory grows with the largest folder by its names alone.
// recursive: the entries of its subfolders too (by their path below the
// folder), descending into no link to a folder.
using UseFile = std::function<void(const std::filesystem::path& file,
                                   const std::filesystem::path& relative, bool named)>;
Listing ForEachFile(const std::filesystem::path& argument, const UseFile& use, std::string* problem,
                    bool recursive = false);

struct ReadOptions {
  std::size_t maxBytes = kDefaultMaxBytes;
  CodePage page;       // the reports' code page
  bool detect = true;  // no code page was asked for: re-encoded copies are recognised (Recode)
};

struct FileRead {
  std::string bytes;     // the report's bytes, in its code page
  std::string original;  // the file's own bytes when they were recoded; empty otherwise
  Recoding recoding;
  // Whole, with the notes of how the file was read; or not a report or
  // unreadable, with the reason.
  Verdict verdict;
};

// The notes a recoding gives: "read from UTF-16LE", "line ends: CR CR LF",
// "lossy".
void AddNotes(const Recoding& recoding, Verdict& verdict);

// Reads one file, at most options.maxBytes of it. Only a regular file is
// read (a symbolic link is followed): anything else is unreadable, and a
// FIFO is never opened. Returns true when the bytes, recoded, begin as a
// report does; otherwise read->verdict says why: "unreadable" with the
// system's reason ("permission denied", "too many levels of symbolic
// links", "a folder", "a FIFO", ...), or "not a report" ("empty file",
// "binary: holds NUL bytes", "larger than N bytes", ...).
bool ReadReportFile(const std::filesystem::path& path, const ReadOptions& options, FileRead* read);

// Takes bytes already read (a test's, the fuzzer's) as ReadReportFile takes
// a file's.
bool ReadReportBytes(std::string bytes, const ReadOptions& options, FileRead* read);

// Reads one report from standard input, as ReadReportFile reads a file (in
// binary mode on Windows); any kind of input is read.
bool ReadReportStdin(const ReadOptions& options, FileRead* read);

}  // namespace reader

#endif  // TESSARY_READER_INPUT_H
