// The html command: the fleet's page to standard output, or to its own file.
#include <algorithm>
#include <functional>
#include <memory>

#include "app/read/common.h"
#include "app/read/exit_status.h"
#include "reader/input/names.h"
#include "reader/outputs/output_file.h"
#include "reader/page/model.h"
#include "reader/page/page.h"

namespace read_app {

namespace {

struct HtmlOptions {
  Common common;
  std::string file;
  std::vector<std::string> previous;
};

int Run(const HtmlOptions& options, Output& out) {
  const Common& common = options.common;
  reader::Loader loader(common.Options());
  Reread reread(loader, reader::FactOptions(), common);
  reader::FleetPage fleet;
  int status = kWhole;
  const bool compare = !options.previous.empty();
  if (compare) {
    fleet.ExpectPrevious();
    // An earlier report that is not whole is compared as far as it goes,
    // and the page's changes may be short of it: not whole.
    status = EachFile(loader, options.previous, common, false, [&](const File& read) {
      if (!read.report.leftover) {
        fleet.AddPrevious(reread.Remember(read));
      }
    });
  }
  std::size_t reports = 0;
  status = std::max(status, EachFile(loader, common.paths, common, true, [&](const File& read) {
                      if (read.report.leftover) {
                        fleet.AddLeftover(read.report.name, read.report.modified);
                        return;
                      }
                      reports += read.report.isReport ? 1 : 0;
                      reader::MachineView machine = reader::ViewOf(read.report);
                      // When the file was written, as its reading found it.
                      machine.time = read.report.written >= 0 ? read.report.written
                                                              : reader::FileTime(read.report.path);
                      fleet.Add(machine, compare ? reread.Remember(read) : reader::FleetReport());
                    }));
  if (status == kError && reports == 0) {
    Message("html: no page written");
    return kError;
  }
  if (compare) {
    reread.Expect(fleet.Changes());
  }
  const std::string text = fleet.Finish(std::ref(reread));
  // The page holds what could be read; what could not is on it as skipped,
  // and a machine changed while it was read is among its problems.
  status = std::min(status, kNotWhole);
  if (fleet.ChangedWhileRead()) {
    status = kNotWhole;
  }
  if (options.file.empty()) {
    out.text() += text;
    return status;
  }
  std::string problem;
  if (!reader::WriteOutputFile(text, reader::PathFromUtf8(options.file), &problem)) {
    Message(reader::DisplayName(reader::PathFromUtf8(options.file)) + ": " + problem + ": no page");
    return kError;
  }
  return status;
}

}  // namespace

void AddHtml(CLI::App& app, Context& context) {
  auto options = std::make_shared<HtmlOptions>();
  CLI::App* command = app.add_subcommand(
      "html",
      "one self-contained HTML page of the fleet: summary, charts, problems, every machine "
      "(exit status 0 all whole, 1 page written but some file not whole or skipped, 2 no page)");
  AddCommon(command, &options->common);
  command->add_option("-o,--output", options->file, "the page's file (default: standard output)");
  command->add_option("--previous", options->previous,
                      "the fleet's earlier reports, for the changes");
  command->callback([options, &context] { context.status = Run(*options, context.out); });
}

}  // namespace read_app
