// check's line for a file: its name, its status with its reasons, and its
// notes; the messages on standard error say the same of a file.
#ifndef TESSARY_READER_OUTPUTS_CHECK_H
#define TESSARY_READER_OUTPUTS_CHECK_H

#include <string>
#include <string_view>

#include "reader/parse/status.h"

namespace reader {

// The status, its reasons and its notes: "partial: cut short after line 40;
// line ends: LF".
std::string StatusAndNotes(const Verdict& verdict);

// One line of check, without its line end: "FILE: STATUS[; NOTE]...".
std::string CheckLine(std::string_view file, const Verdict& verdict);

// check's line for a leftover of an unfinished save: "FILE: leftover of an
// unfinished save (modified 2026-12-12T23:51:15Z)".
std::string LeftoverLine(std::string_view file, long long modified);
// Its words alone: "leftover of an unfinished save (modified ...)".
std::string LeftoverWords(long long modified);

}  // namespace reader

#endif  // TESSARY_READER_OUTPUTS_CHECK_H
