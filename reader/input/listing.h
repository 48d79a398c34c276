// Finding the report files that the command line names: a file as it is, a
// folder as the *.txt entries in it (and below it, with recursive), in one
// sorted list, whatever the share holds.
#ifndef TESSARY_READER_INPUT_LISTING_H
#define TESSARY_READER_INPUT_LISTING_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "reader/encoding/code_page.h"

namespace reader {

// What ForEachFile found for one argument.
enum class Listing {
  Files,    // it named a file (of any kind, or nothing), or a folder with entries
  NoFiles,  // a folder without a *.txt entry (leftovers apart)
  Failed,   // a folder that cannot be listed (problem says why)
};

// What an entry of a folder is.
enum class Found : std::uint8_t {
  Report,       // a *.txt entry, of any kind (reading it says what it is)
  Leftover,     // ~tessary-*.tmp: a report writer's save that never finished
  Refused,      // not read, for its problem: a subfolder that cannot be listed or
                // entered (or was gone), a .code-page file naming no code page
  LinkOutside,  // a link whose file lies outside the argument's folder
};

struct ListOptions {
  bool recursive = false;    // the entries of the subfolders too (a link to a folder: never)
  bool followLinks = false;  // a link to a file outside the folder is read too
  // A file named .code-page in a folder names the code page of the reports
  // in it and below (unless a page was named on the command line).
  bool folderPages = true;
};

// One entry found: the file (the folder's path joined with its path below
// the folder), that path below the folder (a named file: its own name),
// whether the argument named it itself, what it is, for a refused entry its
// problem, and the code page a .code-page file names for it, or nullptr.
// The walk keeps neither path after the call: use may take them (move).
struct FoundFile {
  std::filesystem::path& path;
  std::filesystem::path& relative;
  bool named;
  Found kind;
  const std::string& problem;
  const CodePage* page = nullptr;
};
using UseFile = std::function<void(const FoundFile& file)>;

// The files that one argument names: an argument that is not a folder as it
// is (whether it exists or not: reading it tells), a folder as every entry
// inside it whose name ends in .txt (letter case ignored) and every leftover
// of an unfinished save (~tessary-*.tmp), with recursive its subfolders' too,
// all sorted by their path below the folder and handed to use one at a
// time. A subfolder that cannot be listed is one entry of its own, and the
// walk goes on; the folder named itself, when it cannot be listed, is
// Failed. The walk keeps one folder open at a time and a list of the
// folders still to be listed, whatever the depth; a folder's names are all
// that is kept of it.
Listing ForEachFile(const std::filesystem::path& argument, const UseFile& use, std::string* problem,
                    const ListOptions& options = ListOptions());

// Whether a file's name is a leftover of a report writer's unfinished save.
bool IsLeftoverName(const std::filesystem::path& name);

}  // namespace reader

#endif  // TESSARY_READER_INPUT_LISTING_H
