// Finding the report files that the command line names.
#ifndef TESSARY_READER_INPUT_LISTING_H
#define TESSARY_READER_INPUT_LISTING_H

#include <filesystem>
#include <functional>
#include <string>

namespace reader {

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

}  // namespace reader

#endif  // TESSARY_READER_INPUT_LISTING_H
