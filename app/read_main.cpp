// tessary-read (TessaryRead.exe on Windows): reads any number of reports and
// writes them as JSON, as CSV tables, or as the facts that differ between two.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "reader/codepage.h"
#include "reader/csv.h"
#include "reader/fleet/changes.h"
#include "reader/input.h"
#include "reader/json.h"
#include "reader/load.h"
#include "reader/outputs/differences.h"
#include "reader/outputs/json_writer.h"
#include "reader/page.h"
#include "reader/report.h"
#include "reader/status.h"
#include "resources/version.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <csignal>
#endif

namespace {

namespace fs = std::filesystem;

// The exit statuses: every file whole; some file not whole (or a folder
// without reports), all else done; the command could not do its job.
constexpr int kWhole = 0;
constexpr int kNotWhole = 1;
constexpr int kError = 2;

constexpr const char* kExitStatuses =
    "Exit status:\n"
    "  command          0                   1                             2\n"
    "  json, csv,       every file whole    some file partial, not a      no file selected, an\n"
    "  check                                report or unreadable, or a    argument missing or\n"
    "                                       folder held no report         unreadable, an unknown\n"
    "                                                                     option, output not\n"
    "                                                                     written\n"
    "  diff             both whole and      they differ, or one of them   a report missing or\n"
    "                   they agree          is not whole                  unreadable, an unknown\n"
    "                                                                     option, output not\n"
    "                                                                     written\n"
    "  changes          nothing changed     a machine changed, added or   a fleet missing,\n"
    "                   and every report    removed, or a report not      without a report or\n"
    "                   whole               whole                         changed while read, an\n"
    "                                                                     unknown option, output\n"
    "                                                                     not written\n"
    "  html             every report whole  the page written, some file   no page written\n"
    "                                       not whole or skipped\n";

// Standard output could not take the output. quiet: its reader has gone (a
// closed pipe), which ends the command without a word.
struct OutputFailed {
  bool quiet;
  std::string reason;
};

#ifdef _WIN32

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Writes UTF-8 text to a standard handle: to a console as wide text, to
// anything else as the bytes. Returns 0 or the system's error.
DWORD WriteTo(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  if (IsConsole(handle)) {
    const std::wstring wide = reader::WideFromUtf8(text);
    std::size_t at = 0;
    while (at < wide.size()) {
      DWORD written = 0;
      const auto count = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
      if (!WriteConsoleW(handle, wide.data() + at, count, &written, nullptr)) {
        return GetLastError();
      }
      at += written;
    }
    return 0;
  }
  while (!text.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 20));
    if (!WriteFile(handle, text.data(), count, &written, nullptr)) {
      return GetLastError();
    }
    text.remove_prefix(written);
  }
  return 0;
}

void WriteOutput(std::string_view text) {
  const DWORD error = WriteTo(STD_OUTPUT_HANDLE, text);
  if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) {
    throw OutputFailed{true, ""};
  }
  if (error != 0) {
    wchar_t message[512];
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, message, static_cast<DWORD>(std::size(message)), nullptr);
    std::string reason = reader::Utf8FromWide(std::wstring_view(message, length));
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' ')) {
      reason.pop_back();
    }
    throw OutputFailed{false, length == 0 ? "system error " + std::to_string(error) : reason};
  }
}

// WriteFile reports each failure as it happens: no write is left to fail at
// the close.
void CloseOutput() {}

void WriteMessage(std::string_view text) {
  WriteTo(STD_ERROR_HANDLE, text);
}

#else

void WriteFd(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw OutputFailed{errno == EPIPE, std::strerror(errno)};
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void WriteOutput(std::string_view text) {
  WriteFd(STDOUT_FILENO, text);
}

// The close of standard output: where a file system reports a write that
// failed late.
void CloseOutput() {
  if (close(STDOUT_FILENO) != 0 && errno != EINTR) {
    throw OutputFailed{errno == EPIPE, std::strerror(errno)};
  }
}

void WriteMessage(std::string_view text) {
  try {
    WriteFd(STDERR_FILENO, text);
  } catch (const OutputFailed&) {
    // nowhere left to say it
  }
}

#endif

void Message(const std::string& text) {
  WriteMessage("tessary-read: " + text + "\n");
}

// Output gathered and written in large pieces, each piece ending at the end
// of a record; every write checked (OutputFailed).
class Output {
 public:
  std::string& text() { return text_; }
  void MaybeFlush() {
    if (text_.size() >= (64u << 10)) {
      Flush();
    }
  }
  void Flush() {
    if (!text_.empty()) {
      WriteOutput(text_);
      text_.clear();
    }
  }
  void Close() {
    Flush();
    CloseOutput();
  }

 private:
  std::string text_;
};

struct Common {
  std::string codePage;  // empty: cp1252, and re-encoded copies recognised
  std::size_t maxBytes = reader::kDefaultMaxBytes;
  bool recursive = false;
  std::vector<std::string> paths;

  reader::ReadOptions Options() const {
    reader::ReadOptions options;
    options.maxBytes = maxBytes;
    options.detect = codePage.empty();
    if (!codePage.empty()) {
      reader::CodePage::ByName(codePage, &options.page);
    }
    return options;
  }
};

// One file as the commands see it: the loaded report, and where it was
// found (its argument's position and its path relative to it).
struct File {
  const reader::LoadedReport& report;
  std::size_t position;
  const fs::path& relative;
};

// Loads every file of the arguments and hands each to use, a report or not.
// Returns the exit status: kNotWhole when a file was not whole or a folder
// held no *.txt file, kError when an argument itself could not be read, a
// folder could not be listed, or no file was selected at all. noteFiles: a
// file that is not whole, or has notes, is also named on standard error.
template <typename Use>
int EachFile(reader::Loader& loader, const std::vector<std::string>& arguments, bool recursive,
             bool noteFiles, Use use) {
  int status = kWhole;
  std::size_t files = 0;
  for (std::size_t position = 0; position < arguments.size(); ++position) {
    const std::string& argument = arguments[position];
    const fs::path path = reader::PathFromUtf8(argument);
    std::string problem;
    auto one = [&](const fs::path& file, const fs::path& relative, bool named) {
      ++files;
      // "-" is standard input, read once, whatever kind of file it is.
      const bool fromStdin = named && argument == "-";
      const reader::LoadedReport& report = loader.Load(file, reader::DisplayName(file), fromStdin);
      const reader::Verdict& verdict = report.verdict;
      const bool argumentUnreadable = named && verdict.status == reader::Status::Unreadable;
      if (!verdict.IsWhole()) {
        status = std::max(status, argumentUnreadable ? kError : kNotWhole);
      }
      if ((noteFiles && (!verdict.IsWhole() || !verdict.notes.empty())) || argumentUnreadable) {
        Message(reader::CheckLine(report.name, verdict));
      }
      use(File{report, position, relative});
    };
    const reader::Listing listing = argument == "-"
                                        ? (one(path, path, true), reader::Listing::Files)
                                        : reader::ForEachFile(path, one, &problem, recursive);
    if (listing == reader::Listing::Failed) {
      Message(reader::DisplayName(path) + ": " + problem);
      status = kError;
    } else if (listing == reader::Listing::NoFiles) {
      Message(reader::DisplayName(path) + ": a folder without a *.txt file");
      status = std::max(status, kNotWhole);
    }
  }
  if (files == 0) {
    Message("no file to read");
    status = kError;
  }
  return status;
}

// Whether folders are read with their subfolders.
void AddRecursive(CLI::App* command, Common* common) {
  command->add_flag("--recursive", common->recursive,
                    "folders: the *.txt files of their subfolders too (links to folders are not "
                    "followed)");
}

// The options every command takes; with paths, the files and folders it reads.
void AddCommon(CLI::App* command, Common* common, bool paths = true) {
  command
      ->add_option("--code-page", common->codePage,
                   "code page of the reports' texts: cp1252, latin1, cp437, cp850, utf-8; "
                   "without it cp1252, and copies re-encoded to UTF-16 or UTF-8 or with CR CR LF "
                   "line ends are recognised")
      ->check([](const std::string& name) {
        reader::CodePage page;
        return reader::CodePage::ByName(name, &page) ? std::string() : "unknown code page " + name;
      });
  command->add_option("--max-size", common->maxBytes,
                      "larger files are skipped as no report (bytes, default 4 MiB)");
  if (paths) {
    AddRecursive(command, common);
    command
        ->add_option("paths", common->paths,
                     "report files, folders of *.txt reports, or - for standard input")
        ->required();
  }
}

// The options of the commands that compare facts.
void AddFactOptions(CLI::App* command, reader::FactOptions* facts) {
  command->add_flag("--volatile", facts->withVolatile,
                    "also the facts that change on every run: up-time, memory in use and free, "
                    "space used, free and available");
  command->add_flag("--files", facts->withFiles,
                    "also the properties of the files: line ends, encoding, trailing data");
}

// The output of CLI11 (help, usage errors) has reached standard output.
int EndOfHelp(int code) {
  std::cout.flush();
  if (!std::cout) {
    if (errno != EPIPE) {
      Message(std::string("standard output: ") + std::strerror(errno));
    }
    return kError;
  }
  return code == 0 ? 0 : kError;
}

// Reads a report of a fleet again, for the changes: its facts as they are
// now (standard input, read once, by the facts kept from its one reading).
class Reread {
 public:
  Reread(reader::Loader& loader, reader::FactOptions facts) : loader_(loader), facts_(facts) {}
  // The facts of a report read from standard input, kept.
  void KeepStdin(const reader::ReportFacts& facts) { stdin_ = facts; }
  reader::ReportFacts operator()(const reader::FleetReport& report) {
    if (report.fromStdin) {
      return stdin_;
    }
    const fs::path path(report.path);
    return reader::FactsOf(loader_.Load(path, report.file), facts_);
  }

 private:
  reader::Loader& loader_;
  reader::FactOptions facts_;
  reader::ReportFacts stdin_;
};

// What the changes remember of one file, as the fleet's changes and the
// page's pair it; the facts of a report from standard input are kept.
reader::FleetReport Remembered(const File& file, const reader::FactOptions& options,
                               Reread& reread) {
  const reader::ReportFacts facts = reader::FactsOf(file.report, options);
  if (file.report.fromStdin) {
    reread.KeepStdin(facts);
  }
  return reader::FleetReportOf(file.report, facts, file.position,
                               reader::DisplayName(file.relative));
}

// The html command: the fleet's page to standard output, or to its own file
// (which a failed write leaves absent, unless it was there before).
int Html(const Common& common, const std::vector<std::string>& previous, const std::string& file,
         Output& out) {
  reader::Loader loader(common.Options());
  Reread reread(loader, reader::FactOptions());
  reader::FleetPage fleet;
  int status = kWhole;
  const bool compare = !previous.empty();
  if (compare) {
    fleet.ExpectPrevious();
    // An earlier report that is not whole is compared as far as it goes,
    // and the page's changes may be short of it: not whole.
    status = EachFile(loader, previous, common.recursive, false, [&](const File& read) {
      fleet.AddPrevious(Remembered(read, reader::FactOptions(), reread));
    });
  }
  std::size_t reports = 0;
  status = std::max(status,
                    EachFile(loader, common.paths, common.recursive, true, [&](const File& read) {
                      reports += read.report.isReport ? 1 : 0;
                      reader::MachineView machine = reader::ViewOf(read.report);
                      machine.time = reader::FileTime(read.report.path);
                      fleet.Add(machine, compare ? Remembered(read, reader::FactOptions(), reread)
                                                 : reader::FleetReport());
                    }));
  if (status == kError && reports == 0) {
    Message("html: no page written");
    return kError;
  }
  const std::string text = fleet.Finish(std::ref(reread));
  // The page holds what could be read; what could not is on it as skipped,
  // and a machine changed while it was read is among its problems.
  status = std::min(status, kNotWhole);
  if (fleet.ChangedWhileRead()) {
    status = kNotWhole;
  }
  if (file.empty()) {
    out.text() += text;
    return status;
  }
  std::string problem;
  if (!reader::SavePage(text, reader::PathFromUtf8(file), &problem)) {
    Message(file + ": " + problem + ": no page");
    return kError;
  }
  return status;
}

// The diff command: the facts of two reports compared, as text or JSON Lines.
int Diff(const Common& common, const std::string& oldPath, const std::string& newPath,
         const reader::FactOptions& facts, bool json, Output& out) {
  reader::Loader loader(common.Options());
  reader::ReportFacts reports[2];
  std::string names[2];
  std::string checkLines[2];
  bool partial[2] = {false, false};
  const std::string* paths[2] = {&oldPath, &newPath};
  int status = kWhole;
  for (int i = 0; i < 2; ++i) {
    const fs::path path = reader::PathFromUtf8(*paths[i]);
    const reader::LoadedReport& report =
        loader.Load(path, reader::DisplayName(path), *paths[i] == "-");
    names[i] = report.name;
    if (!report.isReport) {
      Message(reader::CheckLine(report.name, report.verdict));
      status = kError;
      continue;
    }
    reports[i] = reader::FactsOf(report, facts);
    if (!report.verdict.IsWhole()) {
      partial[i] = true;
      checkLines[i] = reader::CheckLine(report.name, report.verdict);
      if (json) {
        checkLines[i].clear();
        reader::JsonWriter w(checkLines[i]);
        w.BeginObject();
        w.Key("file").String(report.name);
        w.Key("status").String(reader::StatusName(report.verdict.status));
        w.Key("reasons").BeginArray();
        for (const reader::Reason& reason : report.verdict.reasons) {
          w.String(reader::Words(reason));
        }
        w.EndArray();
        w.Key("compared_up_to_cut").Bool(true);
        w.EndObject();
      }
    }
  }
  if (status == kError) {
    return kError;
  }
  // A report that is not whole is said on a line of its own, before the facts.
  for (int i = 0; i < 2; ++i) {
    if (partial[i]) {
      status = kNotWhole;
      out.text() +=
          json ? checkLines[i] + "\n" : "! " + checkLines[i] + " (compared up to its cut)\n";
    }
  }
  const std::vector<reader::Difference> differences = reader::Compare(reports[0], reports[1]);
  if (json) {
    for (const reader::Difference& difference : differences) {
      reader::JsonWriter w(out.text());
      reader::WriteDifference(w, difference);
      out.text() += '\n';
    }
  } else {
    reader::AppendDifferences(differences, "", out.text());
  }
  return differences.empty() ? status : kNotWhole;
}

// The changes command: two fleets read once each for their machine names and
// fingerprints, then the pairs that differ read again for their facts.
int Changes(const Common& common, const std::vector<std::string>& oldPaths,
            const std::vector<std::string>& newPaths, const reader::FactOptions& facts, bool json,
            Output& out) {
  reader::Loader loader(common.Options());
  Reread reread(loader, facts);
  reader::FleetChanges fleet;
  int status = kWhole;
  for (const auto side : {reader::FleetChanges::kOld, reader::FleetChanges::kNew}) {
    status =
        std::max(status, EachFile(loader, side == reader::FleetChanges::kOld ? oldPaths : newPaths,
                                  common.recursive, false, [&](const File& file) {
                                    fleet.Add(side, Remembered(file, facts, reread));
                                  }));
  }
  if (status == kError) {
    Message("changes: no fleet to compare");
    return kError;
  }
  switch (reader::WriteChanges(fleet, json, std::ref(reread), out.text(),
                               [&out] { out.MaybeFlush(); })) {
    case reader::ChangesOutcome::kNothingChanged:
      return kWhole;
    case reader::ChangesOutcome::kChanged:
      return kNotWhole;
    case reader::ChangesOutcome::kChangedWhileRead:
      break;
  }
  Message("changes: a machine changed while it was read");
  return kError;
}

// The json command: every report as JSON Lines, or indented objects.
struct JsonCommand {
  Common common;
  bool pretty = false;
  bool lines = false;

  void SetUp(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "json",
        "one JSON object per report, as JSON Lines (one line each) for any number of files");
    AddCommon(command, &common);
    command->add_flag("--pretty", pretty, "indented objects, one after another");
    command->add_flag("--lines", lines, "JSON Lines (the default; kept for scripts)");
    parsed = command;
  }
  int Run(Output& out) const {
    reader::Loader loader(common.Options());
    const int indent = pretty && !lines ? 2 : 0;
    return EachFile(loader, common.paths, common.recursive, true, [&](const File& file) {
      reader::JsonWriter w(out.text(), indent);
      reader::WriteReportJson(w, file.report);
      out.text() += '\n';
      out.MaybeFlush();
    });
  }
  CLI::App* parsed = nullptr;
};

// The csv command: one table over every report.
struct CsvCommand {
  Common common;
  std::string table;
  reader::CsvStyle style;

  void SetUp(CLI::App& app) {
    CLI::App* command = app.add_subcommand("csv", "one CSV table over all the reports");
    AddCommon(command, &common);
    command
        ->add_option("--table", table,
                     "machines, drives, addresses, or facts (one row per fact and list element)")
        ->required()
        ->check(CLI::IsMember({"machines", "drives", "addresses", "facts"}));
    command->add_flag("--excel", style.excel,
                      "for spreadsheets: a UTF-8 byte-order mark, and a ' before a text cell "
                      "beginning with =, +, -, @, a tab or a CR");
    command->add_option("--separator", style.separator, "the field separator: , (default) or ;")
        ->check(CLI::IsMember({",", ";"}));
    parsed = command;
  }
  int Run(Output& out) const {
    reader::Loader loader(common.Options());
    reader::Table which = reader::Table::Machines;
    reader::TableByName(table, &which);
    reader::CsvHeader(which, out.text(), style);
    return EachFile(loader, common.paths, common.recursive, true, [&](const File& file) {
      reader::CsvRows(which, file.report, out.text(), style);
      out.MaybeFlush();
    });
  }
  CLI::App* parsed = nullptr;
};

// The check command: one line per file, and the round trip on each report.
struct CheckCommand {
  Common common;

  void SetUp(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "check",
        "one line per file: FILE: STATUS[: REASON...][; NOTE]... (exit status 1 when one is not "
        "whole)");
    AddCommon(command, &common);
    parsed = command;
  }
  int Run(Output& out) const {
    reader::Loader loader(common.Options());
    return EachFile(loader, common.paths, common.recursive, false, [&](const File& file) {
      // The round trip, on the file as it is: its bytes again from the
      // parsed report, through the encoding it was read from.
      if (file.report.RoundTrips()) {
        out.text() += reader::CheckLine(file.report.name, file.report.verdict) + "\n";
      } else {
        reader::Verdict verdict = file.report.verdict;
        verdict.AddNote(reader::NoteKind::NotRendered);
        out.text() += reader::CheckLine(file.report.name, verdict) + "\n";
      }
      out.MaybeFlush();
    });
  }
  CLI::App* parsed = nullptr;
};

// The diff command: the facts that differ between two reports.
struct DiffCommand {
  Common common;
  reader::FactOptions facts;
  bool json = false;
  std::string oldPath;
  std::string newPath;

  void SetUp(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "diff",
        "the facts that differ between two reports (exit status 0 equal and whole, 1 differ or "
        "not whole, 2 error)");
    AddCommon(command, &common, false);
    AddFactOptions(command, &facts);
    command->add_flag("--json", json, "the differences as JSON Lines, one object each");
    command->add_option("old", oldPath, "the earlier report")->required();
    command->add_option("new", newPath, "the later report")->required();
    parsed = command;
  }
  int Run(Output& out) const { return Diff(common, oldPath, newPath, facts, json, out); }
  CLI::App* parsed = nullptr;
};

// The changes command: across two fleets, each one folder or file, or a
// list of them.
struct ChangesCommand {
  Common common;
  reader::FactOptions facts;
  bool json = false;
  std::vector<std::string> oldPaths;  // the positional one, then those of --old
  std::vector<std::string> newPaths;

  void SetUp(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "changes",
        "the machines added, removed and changed from an old fleet of reports to a new one, "
        "matched by machine name (exit status 0 nothing changed and all whole, 1 changed or not "
        "whole, 2 error)");
    AddCommon(command, &common, false);
    AddRecursive(command, &common);
    AddFactOptions(command, &facts);
    command->add_flag("--json", json, "JSON Lines: one object per machine, then one of the counts");
    command->add_option("old", oldOne, "the earlier reports: a folder, or a file");
    command->add_option("new", newOne, "the later reports: a folder, or a file");
    command->add_option("--old", oldMore, "(more of) the earlier reports: folders or files");
    command->add_option("--new", newMore, "(more of) the later reports: folders or files");
    command->callback([this] {
      for (auto [paths, one, more] :
           {std::tuple(&oldPaths, &oldOne, &oldMore), std::tuple(&newPaths, &newOne, &newMore)}) {
        *paths = *more;
        if (!one->empty()) {
          paths->insert(paths->begin(), *one);
        }
      }
      if (oldPaths.empty() || newPaths.empty()) {
        throw CLI::ValidationError(
            "changes", "name the earlier reports (OLD or --old) and the later ones (NEW or --new)");
      }
      const auto named = [](const std::vector<std::string>& paths, const char* path) {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
      };
      if (named(oldPaths, "-") && named(newPaths, "-")) {
        throw CLI::ValidationError("changes", "standard input (-) can be only one of the sides");
      }
    });
    parsed = command;
  }
  int Run(Output& out) const { return Changes(common, oldPaths, newPaths, facts, json, out); }
  CLI::App* parsed = nullptr;

 private:
  std::string oldOne, newOne;
  std::vector<std::string> oldMore, newMore;
};

// The html command: the fleet's page.
struct HtmlCommand {
  Common common;
  std::string file;
  std::vector<std::string> previous;

  void SetUp(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "html",
        "one self-contained HTML page of the fleet: summary, charts, problems, every machine "
        "(exit status 0 all whole, 1 page written but some file not whole or skipped, 2 no "
        "page)");
    AddCommon(command, &common);
    command->add_option("-o,--output", file, "the page's file (default: standard output)");
    command->add_option("--previous", previous, "the fleet's earlier reports, for the changes");
    parsed = command;
  }
  int Run(Output& out) const { return Html(common, previous, file, out); }
  CLI::App* parsed = nullptr;
};

// The whole run; main() turns anything thrown into the error status.
int Run(int argc, const char* const* argv) {
  CLI::App app{
      "Reads Tessary reports: writes them as JSON or CSV tables, lists the facts that "
      "differ between two, or the changes across a fleet.",
      "tessary-read"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("tessary-read " TESSARY_VERSION_TEXT));
  app.footer(kExitStatuses);

  JsonCommand json;
  CsvCommand csv;
  DiffCommand diff;
  ChangesCommand changes;
  CheckCommand check;
  HtmlCommand html;
  json.SetUp(app);
  csv.SetUp(app);
  diff.SetUp(app);
  changes.SetUp(app);
  check.SetUp(app);
  html.SetUp(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return EndOfHelp(app.exit(e));
  }

  Output out;
  try {
    int status = kWhole;
    if (html.parsed->parsed()) {
      status = html.Run(out);
    } else if (json.parsed->parsed()) {
      status = json.Run(out);
    } else if (csv.parsed->parsed()) {
      status = csv.Run(out);
    } else if (check.parsed->parsed()) {
      status = check.Run(out);
    } else if (diff.parsed->parsed()) {
      status = diff.Run(out);
    } else if (changes.parsed->parsed()) {
      status = changes.Run(out);
    }
    out.Close();
    return status;
  } catch (const OutputFailed& failed) {
    if (!failed.quiet) {
      Message("standard output: " + failed.reason);
    }
    return kError;
  }
}

int Main(int argc, const char* const* argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    Message(e.what());
  } catch (...) {
    Message("an unexpected error");
  }
  return kError;
}

}  // namespace

#ifdef _WIN32
// The wide command line, as the system gives it, in UTF-8 for the parser:
// a name outside the ANSI code page arrives whole.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments(static_cast<std::size_t>(argc));
  std::transform(argv, argv + argc, arguments.begin(),
                 [](const wchar_t* argument) { return reader::Utf8FromWide(argument); });
  std::vector<const char*> pointers(arguments.size() + 1, nullptr);
  std::transform(arguments.begin(), arguments.end(), pointers.begin(),
                 [](const std::string& argument) { return argument.c_str(); });
  return Main(argc, pointers.data());
}
#else
int main(int argc, char** argv) {
  // A closed pipe is a failed write (EPIPE) that ends the command quietly.
  std::signal(SIGPIPE, SIG_IGN);
  return Main(argc, argv);
}
#endif
