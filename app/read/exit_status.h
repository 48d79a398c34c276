// The reader's exit statuses, and the one table that says what each
// command means by them: --help is written from it, and the README's and
// the manual's tables are held to it by a test.
#ifndef TESSARY_APP_READ_EXIT_STATUS_H
#define TESSARY_APP_READ_EXIT_STATUS_H

#include <string>

namespace read_app {

// Every file whole; some file not whole (or a folder without reports), all
// else done; the command could not do its job.
constexpr int kWhole = 0;
constexpr int kNotWhole = 1;
constexpr int kError = 2;

struct ExitRow {
  const char* commands;     // "json, csv, check"
  const char* meanings[3];  // of the statuses 0, 1 and 2
};

extern const ExitRow kExitRows[4];

// The table as --help shows it: "Exit status:", then its columns, the rows
// apart by an empty line.
std::string ExitStatusHelp();

}  // namespace read_app

#endif  // TESSARY_APP_READ_EXIT_STATUS_H
