// The diff command: the facts that differ between two reports, as text or
// JSON Lines.
#include <memory>

#include "app/read/common.h"
#include "app/read/exit_status.h"
#include "reader/input/names.h"
#include "reader/outputs/check.h"
#include "reader/outputs/differences.h"
#include "reader/outputs/json_writer.h"

namespace read_app {

namespace {

struct DiffOptions {
  Common common;
  reader::FactOptions facts;
  bool json = false;
  std::string oldPath;
  std::string newPath;
};

// The line that names a report that is not whole, before the differences.
std::string NotWholeLine(const reader::LoadedReport& report, bool json) {
  if (!json) {
    return "! " + reader::CheckLine(report.name, report.verdict) + " (compared up to its cut)\n";
  }
  std::string line;
  reader::JsonWriter w(line);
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
  return line + "\n";
}

int Run(const DiffOptions& options, Output& out) {
  reader::Loader loader(options.common.Options());
  reader::ReportFacts reports[2];
  std::string notWhole[2];
  int status = kWhole;
  const std::string* paths[2] = {&options.oldPath, &options.newPath};
  // Both reports are loaded even when the first one fails, so each problem is reported before
  // kError is returned.
  for (int i = 0; i < 2; ++i) {
    const std::filesystem::path path = reader::PathFromUtf8(*paths[i]);
    // The argument "-" is read from standard input.
    const reader::LoadedReport& report =
        loader.Load(path, reader::DisplayName(path), *paths[i] == "-");
    // A file that is not a report is named on standard error and ends the command with kError once
    // both are tried.
    if (!report.isReport) {
      Message(reader::CheckLine(report.name, report.verdict));
      status = kError;
      continue;
    }
    reports[i] = reader::FactsOf(report, options.facts);
    if (!report.verdict.IsWhole()) {
      notWhole[i] = NotWholeLine(report, options.json);
    }
  }
  if (status == kError) {
    return kError;
  }
  // Lines for reports that are not whole come before the differences, old first, and make the
  // status kNotWhole.
  for (const std::string& line : notWhole) {
    if (!line.empty()) {
      status = kNotWhole;
      out.text() += line;
    }
  }
  const std::vector<reader::Difference> differences = reader::Compare(reports[0], reports[1]);
  if (options.json) {
    for (const reader::Difference& difference : differences) {
      reader::JsonWriter w(out.text());
      reader::WriteDifference(w, difference);
      out.text() += '\n';
    }
  } else {
    reader::AppendDifferences(differences, "", out.text());
  }
  // Any difference gives kNotWhole. Otherwise the status stays kWhole, or kNotWhole when a report
  // was cut.
  return differences.empty() ? status : kNotWhole;
}

}  // namespace

void AddDiff(CLI::App& app, Context& context) {
  auto options = std::make_shared<DiffOptions>();
  CLI::App* command = app.add_subcommand(
      "diff",
      "the facts that differ between two reports (exit status 0 equal and whole, 1 differ or not "
      "whole, 2 error)");
  // No paths: diff declares its own two positional arguments and takes no --recursive or --jobs.
  AddCommon(command, &options->common, false);
  AddFactOptions(command, &options->facts);
  command->add_flag("--json", options->json, "the differences as JSON Lines, one object each");
  command->add_option("old", options->oldPath, "the earlier report")->required();
  command->add_option("new", options->newPath, "the later report")->required();
  command->callback([options, &context] { context.status = Run(*options, context.out); });
}

}  // namespace read_app
