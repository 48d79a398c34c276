// The reader's way to the files: listing what an argument names and reading
// one file's bytes. The system's is the default; a test puts its own in its
// place (a file that goes between the listing and the reading, files that
// answer out of order).
#ifndef TESSARY_READER_INPUT_FILES_H
#define TESSARY_READER_INPUT_FILES_H

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "reader/input/listing.h"
#include "reader/input/reading.h"

namespace reader {

// What one reader of files owns: the block its reads go through (each
// thread that reads has its own), and what it is asked before a file's
// bytes are taken in.
class ReadBuffer {
 public:
  static constexpr std::size_t kSize = 1u << 16;
  char* Chunk() {
    if (!chunk_) {
      chunk_ = std::make_unique<char[]>(kSize);
    }
    return chunk_.get();
  }
  // Called with the bytes a file is about to bring (its size, at most the
  // limit) before they are read; may wait until they fit (ReadAhead's budget).
  std::function<void(std::size_t)> beforeBytes;

 private:
  std::unique_ptr<char[]> chunk_;
};

// What reading a file's bytes gave.
enum class BytesRead {
  Whole,     // read->bytes holds them
  TooLarge,  // more than the limit: read->bytes holds the limit's worth at most
  Failed,    // not a regular file, or it could not be read: read->verdict says why
};

class Files {
 public:
  virtual ~Files() = default;
  // The files one argument names, in their order (ForEachFile).
  virtual Listing List(const std::filesystem::path& argument, const UseFile& use,
                       std::string* problem, const ListOptions& options) const;
  // Reads the bytes of the file at path, at most maxBytes, into read->bytes
  // (empty at the call) through buffer. Only a regular file is read.
  virtual BytesRead Read(const std::filesystem::path& path, std::size_t maxBytes, FileRead* read,
                         ReadBuffer* buffer) const;
};

// The system's files.
const Files& SystemFiles();

// Reads one file through files, as ReadReportFile does.
bool ReadReportFile(const Files& files, const std::filesystem::path& path,
                    const ReadOptions& options, FileRead* read, ReadBuffer* buffer);

// Takes the bytes a read gave (outcome) as ReadReportFile does: what they
// are, recoded, with the reading's notes.
bool ExamineBytes(BytesRead outcome, const ReadOptions& options, FileRead* read);

// A read's fields as at the start of one.
void ClearRead(FileRead* read);

}  // namespace reader

#endif  // TESSARY_READER_INPUT_FILES_H
