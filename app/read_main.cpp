// tessary-read (TessaryRead.exe on Windows): reads any number of reports and
// writes them as JSON, as CSV tables, or as the facts that differ between two.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "reader/codepage.h"
#include "reader/csv.h"
#include "reader/diff.h"
#include "reader/input.h"
#include "reader/json.h"
#include "reader/page.h"
#include "reader/report.h"
#include "reader/status.h"
#include "resources/version.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr int kSkipped = 1;  // json and csv: some input was not a report
constexpr int kError = 2;

// Output gathered and written in large pieces.
class Output {
 public:
  ~Output() { Flush(); }
  std::string& text() { return text_; }
  void MaybeFlush() {
    if (text_.size() >= (64u << 10)) {
      Flush();
    }
  }
  void Flush() {
    if (!text_.empty()) {
      std::fwrite(text_.data(), 1, text_.size(), stdout);
      text_.clear();
    }
  }

 private:
  std::string text_;
};

void Note(const std::string& file, const std::string& text) {
  std::fprintf(stderr, "tessary-read: %s: %s\n", file.c_str(), text.c_str());
}

// What a reader of the output should know of a report that was read.
void NoteOddities(const std::string& file, const reader::Document& doc) {
  if (!doc.complete) {
    Note(file, "cut short after line " + std::to_string(doc.lines) + ": marked incomplete");
  }
  if (doc.lineEnds == reader::LineEnds::LF) {
    Note(file, "line ends: LF (a copy that lost its CR LF)");
  } else if (doc.lineEnds == reader::LineEnds::Mixed) {
    Note(file, "line ends: both CR LF and LF");
  }
  const auto first = std::find_if(doc.items.begin(), doc.items.end(), [](const reader::Item& item) {
    return item.tmpl == reader::kUnrecognised;
  });
  if (first != doc.items.end()) {
    Note(file, std::to_string(doc.unrecognised) + " unrecognised line(s), the first at line " +
                   std::to_string(first->line));
  }
}

struct Common {
  std::string codePage = "cp1252";
  std::size_t maxBytes = reader::kDefaultMaxBytes;
  std::vector<std::string> paths;
};

// Reads every file of the arguments and hands each report to use. Returns
// 0, or kSkipped when something was not read.
template <typename Use>
int EachReport(const Common& common, Use use) {
  int status = 0;
  std::string bytes;
  std::string why;
  for (const std::string& argument : common.paths) {
    std::string problem;
    const bool listed = reader::ForEachFile(
        argument,
        [&](const std::string& file) {
          if (reader::ReadReportFile(file, common.maxBytes, &bytes, &why) !=
              reader::ReadStatus::Report) {
            Note(file, "not a report: " + why + "; skipped");
            status = kSkipped;
            return;
          }
          reader::Document doc = reader::Parse(std::move(bytes));
          NoteOddities(file, doc);
          use(file, doc);
          bytes = std::move(doc.bytes);  // its buffer serves the next file
        },
        &problem);
    if (!listed) {
      Note(argument, problem + "; skipped");
      status = kSkipped;
    }
  }
  return status;
}

void AddCommon(CLI::App* command, Common* common) {
  command
      ->add_option("--code-page", common->codePage,
                   "8-bit code page of the reports' texts: cp1252 (default), latin1, cp437, cp850")
      ->check([](const std::string& name) {
        reader::CodePage page;
        return reader::CodePage::ByName(name, &page) ? std::string() : "unknown code page " + name;
      });
  command->add_option("--max-size", common->maxBytes,
                      "larger files are skipped as no report (bytes, default 4 MiB)");
}

// The whole run; main() turns anything thrown into the error status.
int Run(int argc, char** argv) {
#ifdef _WIN32
  // JSON and CSV bytes go out as they are: no LF becomes CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  CLI::App app{
      "Reads Tessary reports: writes them as JSON or CSV tables, or lists the facts that "
      "differ between two.",
      "tessary-read"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("tessary-read " TESSARY_VERSION_TEXT));

  Common jsonOptions;
  bool jsonLines = false;
  CLI::App* json = app.add_subcommand(
      "json", "one JSON object per report: pretty for one file, JSON Lines for several");
  AddCommon(json, &jsonOptions);
  json->add_flag("--lines", jsonLines, "JSON Lines even for one file");
  json->add_option("paths", jsonOptions.paths, "report files, or folders of *.txt reports")
      ->required();

  Common csvOptions;
  std::string tableName;
  CLI::App* csv = app.add_subcommand("csv", "one CSV table over all the reports");
  AddCommon(csv, &csvOptions);
  csv->add_option("--table", tableName, "machines, drives or addresses")
      ->required()
      ->check(CLI::IsMember({"machines", "drives", "addresses"}));
  csv->add_option("paths", csvOptions.paths, "report files, or folders of *.txt reports")
      ->required();

  Common diffOptions;
  bool withVolatile = false;
  std::string oldPath;
  std::string newPath;
  CLI::App* diff = app.add_subcommand(
      "diff", "the facts that differ between two reports (exit status 0 equal, 1 differ, 2 error)");
  AddCommon(diff, &diffOptions);
  diff->add_flag("--volatile", withVolatile,
                 "also the facts that change on every run: up-time, memory in use and free, "
                 "space used, free and available");
  diff->add_option("old", oldPath, "the earlier report")->required();
  diff->add_option("new", newPath, "the later report")->required();

  Common checkOptions;
  CLI::App* check = app.add_subcommand(
      "check",
      "whether each report is whole and fully understood: complete, no unrecognised line, and "
      "rendered back to the same bytes (exit status 1 when one is not)");
  AddCommon(check, &checkOptions);
  check->add_option("paths", checkOptions.paths, "report files, or folders of *.txt reports")
      ->required();

  Common htmlOptions;
  reader::PageOptions pageOptions;
  CLI::App* html = app.add_subcommand(
      "html",
      "one self-contained HTML page of the fleet: summary, charts, problems, every machine "
      "(exit status 0 all whole, 1 page written but some file not whole or skipped, 2 no page)");
  AddCommon(html, &htmlOptions);
  html->add_option("-o,--output", pageOptions.output, "the page's file (default: standard output)");
  html->add_option("--previous", pageOptions.previous,
                   "the fleet's earlier reports, for the changes");
  html->add_option("paths", pageOptions.paths, "report files, or folders of *.txt reports")
      ->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : kError;
  }

  try {
    if (html->parsed()) {
      pageOptions.codePage = htmlOptions.codePage;
      pageOptions.maxBytes = htmlOptions.maxBytes;
      return reader::WriteFleetPage(pageOptions);
    }
    Output out;
    if (json->parsed()) {
      reader::CodePage page;
      reader::CodePage::ByName(jsonOptions.codePage, &page);
      std::error_code error;
      const bool pretty = !jsonLines && jsonOptions.paths.size() == 1 &&
                          !std::filesystem::is_directory(jsonOptions.paths[0], error);
      return EachReport(jsonOptions, [&](const std::string& file, const reader::Document& doc) {
        if (pretty) {
          out.text() += reader::ToJson(doc, file, page, reader::Assess(doc)).dump(2);
        } else {
          reader::AppendJsonLine(doc, file, page, reader::Assess(doc), out.text());
        }
        out.text() += '\n';
        out.MaybeFlush();
      });
    }
    if (csv->parsed()) {
      reader::CodePage page;
      reader::CodePage::ByName(csvOptions.codePage, &page);
      reader::Table table = reader::Table::Machines;
      reader::TableByName(tableName, &table);
      reader::CsvHeader(table, out.text());
      return EachReport(csvOptions, [&](const std::string& file, const reader::Document& doc) {
        reader::CsvRows(table, doc, file, page, reader::Assess(doc), out.text());
        out.MaybeFlush();
      });
    }
    if (check->parsed()) {
      int bad = 0;
      int status =
          EachReport(checkOptions, [&](const std::string& file, const reader::Document& doc) {
            const bool same = reader::Render(doc) == doc.bytes;
            const bool ok = same && doc.complete && doc.unrecognised == 0;
            out.text() += file + (ok ? ": ok" : ": not whole") + "\n";
            if (!same) {
              Note(file, "rendering does not give the file's bytes back");
            }
            bad += ok ? 0 : 1;
          });
      return bad > 0 ? 1 : status;
    }
    // diff
    reader::CodePage page;
    reader::CodePage::ByName(diffOptions.codePage, &page);
    reader::Json reports[2];
    const std::string* paths[2] = {&oldPath, &newPath};
    for (int i = 0; i < 2; ++i) {
      std::string bytes;
      std::string why;
      if (reader::ReadReportFile(*paths[i], diffOptions.maxBytes, &bytes, &why) !=
          reader::ReadStatus::Report) {
        Note(*paths[i], "not a report: " + why);
        return kError;
      }
      const reader::Document doc = reader::Parse(std::move(bytes));
      NoteOddities(*paths[i], doc);
      reports[i] = reader::ToJson(doc, *paths[i], page, reader::Assess(doc));
    }
    const std::vector<reader::Change> changes = reader::Diff(reports[0], reports[1], withVolatile);
    out.text() += reader::FormatChanges(changes);
    return changes.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessary-read: %s\n", e.what());
    return kError;
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessary-read: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "tessary-read: an unexpected error\n");
  }
  return kError;
}
