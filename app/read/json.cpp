// The json command: every report as JSON Lines, or indented objects.
#include <memory>

#include "app/read/common.h"
#include "reader/outputs/json.h"

namespace read_app {

namespace {

struct JsonOptions {
  Common common;
  bool pretty = false;
  bool lines = false;
};

int Run(const JsonOptions& options, Output& out) {
  reader::Loader loader(options.common.Options());
  // Indent 2 only for --pretty without --lines: --pretty alone gives 2, while both flags give 0,
  // one object per line.
  const int indent = options.pretty && !options.lines ? 2 : 0;
  return EachFile(loader, options.common.paths, options.common, true, [&](const File& file) {
    // The writer appends straight to the output buffer, and the newline after it ends the record,
    // so MaybeFlush writes only whole objects.
    reader::JsonWriter w(out.text(), indent);
    reader::WriteReportJson(w, file.report);
    out.text() += '\n';
    out.MaybeFlush();
  });
}

}  // namespace

void AddJson(CLI::App& app, Context& context) {
  // Shared so that the callback, which runs during the parse, still owns the options the parser
  // fills.
  auto options = std::make_shared<JsonOptions>();
  CLI::App* command = app.add_subcommand(
      "json", "one JSON object per report, as JSON Lines (one line each) for any number of files");
  AddCommon(command, &options->common);
  command->add_flag("--pretty", options->pretty, "indented objects, one after another");
  command->add_flag("--lines", options->lines, "JSON Lines (the default; kept for scripts)");
  command->callback([options, &context] { context.status = Run(*options, context.out); });
}

}  // namespace read_app
