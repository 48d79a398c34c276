/*
 * Turns the options every command shares into reader settings, and walks the files that a
 * command's arguments name. EachFile lists every argument first, with an end entry after each one.
 * It then starts a ReadAhead over the report paths, in the order they will be used. Next it loads
 * each entry from those read-ahead bytes, from standard input, or as a refused file, works out the
 * exit status and hands each File to the command's callback. Reread serves the changes command:
 * Remember keeps each report's facts on the first pass, Expect reads ahead the reports to be read
 * again, and operator() takes from that read-ahead only when its next path is the one asked for.
 */
#include "app/read/common.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/read/exit_status.h"
#include "reader/encoding/code_page.h"
#include "reader/encoding/display.h"
#include "reader/input/listing.h"
#include "reader/input/names.h"
#include "reader/input/read_ahead.h"
#include "reader/outputs/check.h"

namespace read_app {

namespace fs = std::filesystem;

// A page named on the command line turns detection off. An empty TESSARY_CODE_PAGE counts as
// unset. With neither, detect stays on and page and pageByDefault keep their ReadOptions defaults.
reader::ReadOptions Common::Options() const {
  reader::ReadOptions options;
  options.maxBytes = maxBytes;
  // The page named on the command line; else the user's own default.
  options.detect = codePage.empty();
  options.pageNamed = !codePage.empty();
  if (!codePage.empty()) {
    // The result is not checked here because AddCommon's validator has already refused an unknown
    // name. The environment variable gets no such check, so it is checked below.
    reader::CodePage::ByName(codePage, &options.page);
    options.pageByDefault = false;
  } else if (const char* setting = std::getenv(kCodePageVariable);
             setting != nullptr && *setting != '\0') {
    if (!reader::CodePage::ByName(setting, &options.page)) {
      throw std::runtime_error(std::string(kCodePageVariable) + ": unknown code page " +
                               reader::Shown(setting));
    }
    options.pageByDefault = false;
  }
  return options;
}

// Accepts only decimal digits. For example "2500" gives 2500 µs, while "2500us" stops at 'u' and
// throws, and so do a sign or a space.
std::chrono::microseconds Common::StartAfter() const {
  const char* setting = std::getenv(kReadAheadVariable);
  if (setting == nullptr || *setting == '\0') {
    return reader::kDefaultStartAfter;
  }
  constexpr std::uint64_t kMost = 1000000000;  // 1,000 s
  std::uint64_t micro = 0;
  const char* c = setting;
  // The loop stops once micro passes kMost, so micro never exceeds kMost*10+9 and cannot overflow.
  // For example "1000000001" reaches 1000000001 and is refused below.
  for (; *c >= '0' && *c <= '9' && micro <= kMost; ++c) {
    micro = micro * 10 + static_cast<std::uint64_t>(*c - '0');
  }
  if (*c != '\0' || micro > kMost) {
    throw std::runtime_error(
        std::string(kReadAheadVariable) +
        ": not a number of microseconds from 0 to 1000000000: " + reader::Shown(setting));
  }
  return std::chrono::microseconds(static_cast<std::chrono::microseconds::rep>(micro));
}

void AddRecursive(CLI::App* command, Common* common) {
  command->add_flag("--recursive", common->recursive,
                    "folders: the *.txt files of their subfolders too (links to folders are not "
                    "followed)");
  command->add_flag("--follow-links", common->followLinks,
                    "folders: read a *.txt link to a file outside the folder too (without it, such "
                    "a link is unreadable: link leaves the folder)");
}

void AddJobs(CLI::App* command, Common* common) {
  // One range for the commands that take the option: making one formats its
  // limits through a string stream, which every run of the reader paid for
  // each of them.
  static const CLI::Validator range = CLI::Range(std::size_t{1}, reader::kMaxJobs);
  command
      ->add_option("--jobs", common->jobs,
                   "files read at once, ahead of their use (1 to " +
                       std::to_string(reader::kMaxJobs) + ", default " +
                       std::to_string(reader::kDefaultJobs) +
                       "): on a network share many requests in flight; 1 reads one file after "
                       "another; the output is the same")
      ->check(range);
}

// paths is false for diff and changes, which declare their own positional arguments and read no
// folders.
void AddCommon(CLI::App* command, Common* common, bool paths) {
  command
      ->add_option("--code-page", common->codePage,
                   "code page of the reports' texts: a Windows ANSI page (cp874, cp932, cp936, "
                   "cp949, cp950, cp1250 to cp1258), latin1, cp437, cp850 or utf-8, by any name "
                   "the manual lists; without it the page TESSARY_CODE_PAGE names, or a "
                   "folder's .code-page file for the reports in it and below, else cp1252; and "
                   "copies re-encoded to UTF-16 or UTF-8 or with CR CR LF line ends are "
                   "recognised")
      ->check([](const std::string& name) {
        reader::CodePage page;
        return reader::CodePage::ByName(name, &page) ? std::string()
                                                     : "unknown code page " + reader::Shown(name);
      });
  command->add_option("--max-size", common->maxBytes,
                      "larger files are skipped as no report (bytes, default 4 MiB)");
  if (paths) {
    AddRecursive(command, common);
    AddJobs(command, common);
    command
        ->add_option("paths", common->paths,
                     "report files, folders of *.txt reports, or - for standard input")
        ->required();
  }
}

void AddFactOptions(CLI::App* command, reader::FactOptions* facts) {
  command->add_flag("--volatile", facts->withVolatile,
                    "also the facts that change on every run: up-time, memory in use and free, "
                    "space used, free and available");
  command->add_flag("--files", facts->withFiles,
                    "also the properties of the files: line ends, encoding, trailing data");
}

namespace {

// One entry the arguments name, as their listing found it; or, with end
// set, the end of an argument's entries and what its listing gave.
struct Listed {
  fs::path path;
  fs::path relative;
  // The index of the argument in arguments that this entry came from. It is used to recognise "-"
  // and is passed on in File.
  std::size_t position = 0;
  bool named = false;
  reader::Found kind = reader::Found::Report;
  std::string problem;
  int page = -1;  // the page its folder names, among the pages listed
  bool end = false;
  // Read only on end entries: how the listing of that argument went.
  reader::Listing listing = reader::Listing::Files;
};

}  // namespace

// Works in two passes. The first pass lists everything, so the read-ahead knows every path in use
// order. The second pass loads and reports on the entries in listing order.
int EachFile(reader::Loader& loader, const std::vector<std::string>& arguments,
             const Common& common, bool noteFiles, const std::function<void(const File&)>& use) {
  int status = kWhole;
  std::size_t files = 0;
  const std::chrono::microseconds startAfter = common.StartAfter();
  reader::ListOptions listing;
  listing.recursive = common.recursive;
  listing.followLinks = common.followLinks;
  // A folder's .code-page file is honoured only when no --code-page was given.
  listing.folderPages = common.codePage.empty();
  // Every argument is listed first, so that the files can be read ahead in
  // the order they are used.
  std::vector<Listed> entries;
  // Entries hold an index into pages rather than a pointer, because push_back can move its
  // elements. Only consecutive repeats are merged: folder A's cp1250, then folder B's cp1252,
  // gives pages {cp1250, cp1252} and entry pages 0, 0, 1.
  std::vector<reader::CodePage> pages;
  for (std::size_t position = 0; position < arguments.size(); ++position) {
    const std::string& argument = arguments[position];
    const fs::path path = reader::PathFromUtf8(argument);
    std::string problem;
    auto one = [&](const reader::FoundFile& found) {
      Listed entry;
      entry.path = std::move(found.path);
      entry.relative = std::move(found.relative);
      entry.position = position;
      entry.named = found.named;
      entry.kind = found.kind;
      entry.problem = found.problem;
      if (found.page != nullptr) {
        if (pages.empty() || pages.back().Number() != found.page->Number()) {
          pages.push_back(*found.page);
        }
        entry.page = static_cast<int>(pages.size()) - 1;
      }
      entries.push_back(std::move(entry));
    };
    // Each argument ends with an entry that carries its listing result and problem, so a failed or
    // empty listing is reported in its argument's place.
    Listed end;
    end.path = path;
    end.end = true;
    // "-" is not listed: it becomes one named Report entry, and its listing counts as Files, so it
    // gets no listing message.
    if (argument == "-") {
      fs::path named = path;
      fs::path relative = path;
      one(reader::FoundFile{named, relative, true, reader::Found::Report, problem});
      end.listing = reader::Listing::Files;
    } else {
      end.listing = loader.FilesRead().List(path, one, &problem, listing);
    }
    end.problem = std::move(problem);
    entries.push_back(std::move(end));
  }
  // "-" is standard input, read once, whatever kind of file it is.
  const auto fromStdin = [&](const Listed& entry) {
    return entry.named && arguments[entry.position] == "-";
  };
  // These are pointers into entries, which no longer changes after this point. The filter here is
  // the same one the load loop uses before calling Take: a Report, not an end entry, not standard
  // input. So each Take gets the path ahead queued in the same position.
  std::vector<const fs::path*> ahead;
  for (const Listed& entry : entries) {
    if (!entry.end && entry.kind == reader::Found::Report && !fromStdin(entry)) {
      ahead.push_back(&entry.path);
    }
  }
  std::optional<reader::ReadAhead> reading;
  // With one job or at most one file, each file is loaded in turn by Load.
  if (common.jobs > 1 && ahead.size() > 1) {
    reading.emplace(loader.FilesRead(), std::move(ahead), loader.Options().maxBytes, common.jobs,
                    reader::kDefaultReadBudget, startAfter);
  }
  for (const Listed& found : entries) {
    if (found.end) {
      // A listing that failed is an error, while a folder without a *.txt file only makes the
      // status not whole.
      if (found.listing == reader::Listing::Failed) {
        Message(reader::DisplayName(found.path) + ": " + found.problem);
        status = kError;
      } else if (found.listing == reader::Listing::NoFiles) {
        Message(reader::DisplayName(found.path) + ": a folder without a *.txt file");
        status = std::max(status, kNotWhole);
      }
      continue;
    }
    std::string name = reader::DisplayName(found.path);
    // Leftovers are handed on without counting as files and without changing the status.
    if (found.kind == reader::Found::Leftover) {
      use(File{loader.Leftover(found.path, std::move(name)), found.position, found.relative});
      continue;
    }
    // Refused files count too, so only an argument set that selected no file at all gives "no file
    // to read".
    ++files;
    const reader::CodePage* page =
        found.page >= 0 ? &pages[static_cast<std::size_t>(found.page)] : nullptr;
    const reader::LoadedReport* loaded = nullptr;
    // A refused entry is not read. It becomes an unreadable report whose reason is LinkOutside or,
    // for any other refusal, System.
    if (found.kind != reader::Found::Report) {
      reader::Reason refused;
      refused.kind = found.kind == reader::Found::LinkOutside ? reader::ReasonKind::LinkOutside
                                                              : reader::ReasonKind::System;
      refused.text = found.problem;
      loaded = &loader.Unread(found.path, std::move(name), std::move(refused));
    } else if (reading && !fromStdin(found)) {
      reader::FileRead read;
      read.bytes = loader.SpareBytes();  // the block a read by this thread fills
      const reader::BytesRead outcome = reading->Take(&read);
      loaded = &loader.LoadRead(found.path, std::move(name), outcome, std::move(read), page);
    } else {
      loaded = &loader.Load(found.path, std::move(name), fromStdin(found), page);
    }
    const reader::LoadedReport& report = *loaded;
    const reader::Verdict& verdict = report.verdict;
    // An unreadable argument named directly raises the status to kError, while any other file that
    // is not whole raises it to kNotWhole. std::max keeps the worse of the two.
    const bool argumentUnreadable = found.named && verdict.status == reader::Status::Unreadable;
    if (!verdict.IsWhole()) {
      status = std::max(status, argumentUnreadable ? kError : kNotWhole);
    }
    // The check line goes to standard error for an unreadable named argument even when noteFiles
    // is false.
    if ((noteFiles && (!verdict.IsWhole() || !verdict.notes.empty())) || argumentUnreadable) {
      Message(reader::CheckLine(report.name, verdict));
    }
    use(File{report, found.position, found.relative});
  }
  if (files == 0) {
    Message("no file to read");
    status = kError;
  }
  return status;
}

// The first pass kept the facts of standard input, since it can be read only once. A read-ahead
// entry is taken only when its next path equals report.path as a native string. Any other report
// is loaded directly and leaves the read-ahead queue as it is.
reader::ReportFacts Reread::operator()(const reader::FleetReport& report) {
  if (report.fromStdin) {
    return stdin_;
  }
  const fs::path path(report.path);
  const fs::path* next = ahead_ ? ahead_->Next() : nullptr;
  if (next != nullptr && next->native() == report.path) {
    reader::FileRead read;
    read.bytes = loader_.SpareBytes();  // the block a read by this thread fills
    const reader::BytesRead outcome = ahead_->Take(&read);
    return reader::FactsOf(loader_.LoadRead(path, report.file, outcome, std::move(read)), facts_);
  }
  return reader::FactsOf(loader_.Load(path, report.file), facts_);
}

// With one job or at most one report, nothing is read ahead and operator() loads each report
// directly.
void Reread::Expect(const reader::FleetChanges& fleet) {
  const std::vector<const reader::FleetReport*> reports = fleet.ReadAgain(fleet.Matches());
  if (jobs_ <= 1 || reports.size() <= 1) {
    return;
  }
  // paths_ owns the paths that the ReadAhead points into. It is sized before the pointers are
  // taken and must not change while ahead_ is alive.
  paths_.resize(reports.size());
  std::transform(reports.begin(), reports.end(), paths_.begin(),
                 [](const reader::FleetReport* report) { return fs::path(report->path); });
  std::vector<const fs::path*> paths(paths_.size());
  std::transform(paths_.begin(), paths_.end(), paths.begin(),
                 [](const fs::path& path) { return &path; });
  ahead_.emplace(loader_.FilesRead(), std::move(paths), loader_.Options().maxBytes, jobs_,
                 reader::kDefaultReadBudget, startAfter_);
}

// The facts are taken from this first load. For standard input they are also kept for operator(),
// which cannot read it again.
reader::FleetReport Reread::Remember(const File& file) {
  const reader::ReportFacts facts = reader::FactsOf(file.report, facts_);
  if (file.report.fromStdin) {
    stdin_ = facts;
  }
  return reader::FleetReportOf(file.report, facts, file.position,
                               reader::DisplayName(file.relative));
}

}  // namespace read_app
