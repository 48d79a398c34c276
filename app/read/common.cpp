#include "app/read/common.h"

#include <algorithm>

#include "app/read/exit_status.h"
#include "reader/encoding/code_page.h"
#include "reader/input/listing.h"
#include "reader/input/names.h"
#include "reader/outputs/check.h"

namespace read_app {

namespace fs = std::filesystem;

reader::ReadOptions Common::Options() const {
  reader::ReadOptions options;
  options.maxBytes = maxBytes;
  options.detect = codePage.empty();
  if (!codePage.empty()) {
    reader::CodePage::ByName(codePage, &options.page);
  }
  return options;
}

void AddRecursive(CLI::App* command, Common* common) {
  command->add_flag("--recursive", common->recursive,
                    "folders: the *.txt files of their subfolders too (links to folders are not "
                    "followed)");
  command->add_flag("--follow-links", common->followLinks,
                    "folders: read a *.txt link to a file outside the folder too (without it, such "
                    "a link is unreadable: link leaves the folder)");
}

void AddCommon(CLI::App* command, Common* common, bool paths) {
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

void AddFactOptions(CLI::App* command, reader::FactOptions* facts) {
  command->add_flag("--volatile", facts->withVolatile,
                    "also the facts that change on every run: up-time, memory in use and free, "
                    "space used, free and available");
  command->add_flag("--files", facts->withFiles,
                    "also the properties of the files: line ends, encoding, trailing data");
}

int EachFile(reader::Loader& loader, const std::vector<std::string>& arguments,
             const Common& common, bool noteFiles, const std::function<void(const File&)>& use) {
  int status = kWhole;
  std::size_t files = 0;
  reader::ListOptions listing;
  listing.recursive = common.recursive;
  listing.followLinks = common.followLinks;
  for (std::size_t position = 0; position < arguments.size(); ++position) {
    const std::string& argument = arguments[position];
    const fs::path path = reader::PathFromUtf8(argument);
    std::string problem;
    auto one = [&](const reader::FoundFile& found) {
      std::string name = reader::DisplayName(found.path);
      if (found.kind == reader::Found::Leftover) {
        use(File{loader.Leftover(found.path, std::move(name)), position, found.relative});
        return;
      }
      ++files;
      // "-" is standard input, read once, whatever kind of file it is.
      const bool fromStdin = found.named && argument == "-";
      reader::Reason refused;
      refused.kind = found.kind == reader::Found::LinkOutside ? reader::ReasonKind::LinkOutside
                                                              : reader::ReasonKind::System;
      refused.text = found.problem;
      const reader::LoadedReport& report =
          found.kind == reader::Found::Report
              ? loader.Load(found.path, std::move(name), fromStdin)
              : loader.Unread(found.path, std::move(name), std::move(refused));
      const reader::Verdict& verdict = report.verdict;
      const bool argumentUnreadable = found.named && verdict.status == reader::Status::Unreadable;
      if (!verdict.IsWhole()) {
        status = std::max(status, argumentUnreadable ? kError : kNotWhole);
      }
      if ((noteFiles && (!verdict.IsWhole() || !verdict.notes.empty())) || argumentUnreadable) {
        Message(reader::CheckLine(report.name, verdict));
      }
      use(File{report, position, found.relative});
    };
    const reader::Listing found =
        argument == "-" ? (one(reader::FoundFile{path, path, true, reader::Found::Report, problem}),
                           reader::Listing::Files)
                        : reader::ForEachFile(path, one, &problem, listing);
    if (found == reader::Listing::Failed) {
      Message(reader::DisplayName(path) + ": " + problem);
      status = kError;
    } else if (found == reader::Listing::NoFiles) {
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

reader::ReportFacts Reread::operator()(const reader::FleetReport& report) {
  if (report.fromStdin) {
    return stdin_;
  }
  const fs::path path(report.path);
  return reader::FactsOf(loader_.Load(path, report.file), facts_);
}

reader::FleetReport Reread::Remember(const File& file) {
  const reader::ReportFacts facts = reader::FactsOf(file.report, facts_);
  if (file.report.fromStdin) {
    stdin_ = facts;
  }
  return reader::FleetReportOf(file.report, facts, file.position,
                               reader::DisplayName(file.relative));
}

}  // namespace read_app
