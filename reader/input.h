// Finding and reading the report files named on the command line.
#ifndef TESSARY_READER_INPUT_H
#define TESSARY_READER_INPUT_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace reader {

// No real report comes near this size (26 drives with the longest names
// make about 100 KB): a larger file is not read to its end.
constexpr std::size_t kDefaultMaxBytes = 4u << 20;

// The files that one argument names: a file as it is, a folder as every
// *.txt file directly inside it (letter case ignored), sorted by name and
// handed to use one at a time as the folder's path joined with the name (a
// folder's names are all that is kept, so memory grows with the largest
// folder by its names alone). An argument that is neither, or a folder that
// cannot be listed, gives false with the reason in problem.
bool ForEachFile(const std::string& argument, const std::function<void(const std::string&)>& use,
                 std::string* problem);

enum class ReadStatus { Report, NotReport, Unreadable };

// Reads one file, at most maxBytes of it, into bytes. Report: bytes begin as
// a report does. Otherwise why says what the file is ("binary: holds NUL
// bytes", "larger than N bytes", "cannot be opened", ...).
ReadStatus ReadReportFile(const std::string& path, std::size_t maxBytes, std::string* bytes,
                          std::string* why);

}  // namespace reader

#endif  // TESSARY_READER_INPUT_H
