// A file the reader writes its output to, in place of standard output.
#ifndef TESSARY_READER_OUTPUTS_OUTPUT_FILE_H
#define TESSARY_READER_OUTPUTS_OUTPUT_FILE_H

#include <filesystem>
#include <string>
#include <string_view>

namespace reader {

// Writes text to the file at path, whole or not at all: into a new file
// beside it (named so that no reader picks it up: .tessary-read-*.part),
// committed to the disk, then put in the place of the old one, whose
// permissions it keeps (on Windows ReplaceFileW keeps what is set on it). A
// failure leaves the old file as it was and no new one. A link named as the
// target leads to the file replaced; a device or a pipe is written as it is.
// problem: the system's reason.
bool WriteOutputFile(std::string_view text, const std::filesystem::path& path,
                     std::string* problem);

}  // namespace reader

#endif  // TESSARY_READER_OUTPUTS_OUTPUT_FILE_H
