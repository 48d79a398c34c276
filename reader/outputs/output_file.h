// A file the reader writes its output to, in place of standard output.
#ifndef TESSARY_READER_OUTPUTS_OUTPUT_FILE_H
#define TESSARY_READER_OUTPUTS_OUTPUT_FILE_H

#include <filesystem>
#include <string>
#include <string_view>

namespace reader {

// Writes text to the file at path. A file that could not be written
// whole is removed, but only when this call made the file: never a file or
// device that was there before. problem: the system's reason.
bool WriteOutputFile(std::string_view text, const std::filesystem::path& path,
                     std::string* problem);

}  // namespace reader

#endif  // TESSARY_READER_OUTPUTS_OUTPUT_FILE_H
