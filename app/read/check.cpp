// The check command: one line per file, and the round trip on each report.
#include <memory>

#include "app/read/common.h"
#include "reader/outputs/check.h"

namespace read_app {

namespace {

int Run(const Common& common, Output& out) {
  reader::Loader loader(common.Options());
  return EachFile(loader, common.paths, common, false, [&](const File& file) {
    // The round trip, on the file as it is: its bytes again from the parsed
    // report, through the encoding it was read from.
    if (file.report.leftover) {
      out.text() += reader::LeftoverLine(file.report.name, file.report.modified) + "\n";
    } else if (file.report.RoundTrips()) {
      out.text() += reader::CheckLine(file.report.name, file.report.verdict) + "\n";
    } else {
      reader::Verdict verdict = file.report.verdict;
      verdict.AddNote(reader::NoteKind::NotRendered);
      out.text() += reader::CheckLine(file.report.name, verdict) + "\n";
    }
    out.MaybeFlush();
  });
}

}  // namespace

void AddCheck(CLI::App& app, Context& context) {
  auto common = std::make_shared<Common>();
  CLI::App* command = app.add_subcommand(
      "check",
      "one line per file: FILE: STATUS[: REASON...][; NOTE]... (exit status 1 when one is not "
      "whole)");
  AddCommon(command, common.get());
  command->callback([common, &context] { context.status = Run(*common, context.out); });
}

}  // namespace read_app
