// The csv command: one table over every report.
#include <memory>

#include "app/read/common.h"
#include "reader/outputs/csv.h"

namespace read_app {

namespace {

struct CsvOptions {
  Common common;
  std::string table;
  reader::CsvStyle style;
};

// TableByName's result is not checked because --table is limited to the four names, and Machines
// is the fallback.
int Run(const CsvOptions& options, Output& out) {
  reader::Loader loader(options.common.Options());
  reader::Table which = reader::Table::Machines;
  reader::TableByName(options.table, &which);
  // The header is written once, before any file, so it appears even when no file loads.
  reader::CsvHeader(which, out.text(), options.style);
  // noteFiles is true, so a report that is not whole or has notes is also named on standard error.
  // Rows are flushed in 64 KiB pieces.
  return EachFile(loader, options.common.paths, options.common, true, [&](const File& file) {
    reader::CsvRows(which, file.report, out.text(), options.style);
    out.MaybeFlush();
  });
}

}  // namespace

void AddCsv(CLI::App& app, Context& context) {
  auto options = std::make_shared<CsvOptions>();
  CLI::App* command = app.add_subcommand("csv", "one CSV table over all the reports");
  AddCommon(command, &options->common);
  command
      ->add_option("--table", options->table,
                   "machines, drives, addresses, or facts (one row per fact and list element)")
      ->required()
      ->check(CLI::IsMember({"machines", "drives", "addresses", "facts"}));
  command->add_flag("--excel", options->style.excel,
                    "for spreadsheets: a UTF-8 byte-order mark, and a ' before a text cell "
                    "beginning with =, +, -, @, a tab or a CR");
  command
      ->add_option("--separator", options->style.separator, "the field separator: , (default) or ;")
      ->check(CLI::IsMember({",", ";"}));
  command->callback([options, &context] { context.status = Run(*options, context.out); });
}

}  // namespace read_app
