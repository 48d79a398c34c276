// What every command of the reader shares: the options common to all, the
// walk over the files its arguments name (each loaded through the reader's
// one pipeline), and the context a command runs in.
#ifndef TESSARY_APP_READ_COMMON_H
#define TESSARY_APP_READ_COMMON_H

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/read/console.h"
#include "reader/fleet/compare.h"
#include "reader/input/read_ahead.h"
#include "reader/input/reading.h"
#include "reader/load.h"
#include "reader/outputs/differences.h"

namespace read_app {

// Where a command writes, and the exit status it ends with.
struct Context {
  Output out;
  int status = 0;
};

// The environment variable that names a user's default code page.
constexpr const char* kCodePageVariable = "TESSARY_CODE_PAGE";
// The environment variable that sets how long one file's read may take
// before the files are read on many threads (microseconds).
constexpr const char* kReadAheadVariable = "TESSARY_READ_AHEAD_AFTER";

// The options every command takes.
struct Common {
  // The page named on the command line. Empty: the one TESSARY_CODE_PAGE
  // names, a folder's .code-page file names, or cp1252; and re-encoded
  // copies recognised.
  std::string codePage;
  std::size_t maxBytes = reader::kDefaultMaxBytes;
  bool recursive = false;
  bool followLinks = false;
  // The files read at once (reader::ReadAhead); 1: one after another.
  std::size_t jobs = reader::kDefaultJobs;
  std::vector<std::string> paths;

  reader::ReadOptions Options() const;
  // How long one file's read may take before the threads that read ahead
  // start (TESSARY_READ_AHEAD_AFTER, else the reader's default).
  std::chrono::microseconds StartAfter() const;
};

// The options every command takes; with paths, the files and folders it reads.
void AddCommon(CLI::App* command, Common* common, bool paths = true);
// How many files are read at once.
void AddJobs(CLI::App* command, Common* common);
// Whether folders are read with their subfolders.
void AddRecursive(CLI::App* command, Common* common);
// The options of the commands that compare facts.
void AddFactOptions(CLI::App* command, reader::FactOptions* facts);

// One file as the commands see it: the loaded report, and where it was
// found (its argument's position and its path relative to it).
struct File {
  const reader::LoadedReport& report;
  std::size_t position;
  const std::filesystem::path& relative;
};

// Loads every file of the arguments and hands each to use, a report or not.
// Returns the exit status: kNotWhole when a file was not whole or a folder
// held no *.txt file, kError when an argument itself could not be read, a
// folder could not be listed, or no file was selected at all. noteFiles: a
// file that is not whole, or has notes, is also named on standard error.
// A leftover of an unfinished save found among the reports is handed to use
// too (report.leftover): it changes no status.
int EachFile(reader::Loader& loader, const std::vector<std::string>& arguments,
             const Common& common, bool noteFiles, const std::function<void(const File&)>& use);

// Reads a report of a fleet again, for the changes: its facts as they are
// now (standard input, read once, by the facts kept from its one reading).
class Reread {
 public:
  Reread(reader::Loader& loader, reader::FactOptions facts, const Common& common)
      : loader_(loader), facts_(facts), jobs_(common.jobs), startAfter_(common.StartAfter()) {}
  reader::ReportFacts operator()(const reader::FleetReport& report);

  // The reports that the changes of fleet will read again, read ahead in
  // the order they are asked for (with jobs above 1).
  void Expect(const reader::FleetChanges& fleet);

  // What the changes remember of one file, as the fleet's changes and the
  // page pair it; the facts of a report from standard input are kept.
  reader::FleetReport Remember(const File& file);

 private:
  reader::Loader& loader_;
  reader::FactOptions facts_;
  reader::ReportFacts stdin_;
  std::size_t jobs_;
  std::chrono::microseconds startAfter_;
  std::vector<std::filesystem::path> paths_;  // those read ahead
  std::optional<reader::ReadAhead> ahead_;
};

// Each command adds itself to the program: its options, and a callback that
// runs it into the context.
void AddJson(CLI::App& app, Context& context);
void AddCsv(CLI::App& app, Context& context);
void AddDiff(CLI::App& app, Context& context);
void AddChanges(CLI::App& app, Context& context);
void AddCheck(CLI::App& app, Context& context);
void AddHtml(CLI::App& app, Context& context);

}  // namespace read_app

#endif  // TESSARY_APP_READ_COMMON_H
