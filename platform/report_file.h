// Opening the report file under the name the user gave.
#ifndef TESSARY_PLATFORM_REPORT_FILE_H
#define TESSARY_PLATFORM_REPORT_FILE_H

#include <cstdio>

namespace tessary {

// Opens the file named path for writing in binary mode ("wb"), created if it
// is missing and emptied if it exists; null when it cannot be opened.
//
// On Windows the program receives its argument in the ANSI code page, with
// the system's best-fit mapping for characters the code page lacks: a Greek
// omega arrives as a Latin O, a full-width reverse solidus as a real one.
// When path is the program's one argument and does not spell the name the
// user gave exactly, the file is opened under the wide-character form of the
// argument instead, never under the look-alike; and when the two forms of
// the command line do not even agree that there is one argument, nothing is
// opened. Every other path, and every argument that the code page spells
// exactly (every argument on a system without wide-character file
// functions among them), is opened as it is.
std::FILE* OpenReportFile(const char* path);

}  // namespace tessary

#endif  // TESSARY_PLATFORM_REPORT_FILE_H
