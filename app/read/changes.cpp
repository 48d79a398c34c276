// The changes command: two fleets read once each for their machine names and
// fingerprints, then the pairs that differ read again for their facts.
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "app/read/common.h"
#include "app/read/exit_status.h"
#include "reader/fleet/changes.h"

namespace read_app {

namespace {

// oldOne and newOne are the positional arguments, and oldMore and newMore are the --old and --new
// lists. oldPaths and newPaths are built from them by the parse-complete callback.
struct ChangesOptions {
  Common common;
  reader::FactOptions facts;
  bool json = false;
  std::vector<std::string> oldPaths;  // the positional one, then those of --old
  std::vector<std::string> newPaths;
  std::string oldOne, newOne;
  std::vector<std::string> oldMore, newMore;
};

int Run(const ChangesOptions& options, Output& out) {
  reader::Loader loader(options.common.Options());
  Reread reread(loader, options.facts, options.common);
  reader::FleetChanges fleet;
  // Both sides raise one status through std::max, so the worse outcome of the two listings is the
  // one kept.
  int status = kWhole;
  for (const auto side : {reader::FleetChanges::kOld, reader::FleetChanges::kNew}) {
    const auto& paths = side == reader::FleetChanges::kOld ? options.oldPaths : options.newPaths;
    // noteFiles is false, so files that are not whole are not named on standard error here.
    status = std::max(status, EachFile(loader, paths, options.common, false, [&](const File& file) {
                        // Leftovers of an unfinished save are kept out of the fleet, so they are
                        // never matched or compared.
                        if (!file.report.leftover) {
                          fleet.Add(side, reread.Remember(file));
                        }
                      }));
  }
  // kError from either side means an argument was unreadable, a folder could not be listed, or a
  // side had no file. There is nothing to compare, so the command stops.
  if (status == kError) {
    Message("changes: no fleet to compare");
    return kError;
  }
  // Runs after both sides are added, so the fleet knows its matches and which reports will be read
  // again.
  reread.Expect(fleet);
  // std::ref passes the one Reread, and with it its read-ahead and the kept standard-input facts,
  // instead of a copy.
  switch (reader::WriteChanges(fleet, options.json, std::ref(reread), out.text(),
                               [&out] { out.MaybeFlush(); })) {
    case reader::ChangesOutcome::kNothingChanged:
      return kWhole;
    case reader::ChangesOutcome::kChanged:
      return kNotWhole;
    // Falls out of the switch into the error message and kError below.
    case reader::ChangesOutcome::kChangedWhileRead:
      break;
  }
  Message("changes: a machine changed while it was read");
  return kError;
}

}  // namespace

void AddChanges(CLI::App& app, Context& context) {
  auto options = std::make_shared<ChangesOptions>();
  CLI::App* command = app.add_subcommand(
      "changes",
      "the machines added, removed and changed from an old fleet of reports to a new one, "
      "matched by machine name (exit status 0 nothing changed and all whole, 1 changed or not "
      "whole, 2 error)");
  AddCommon(command, &options->common, false);
  AddRecursive(command, &options->common);
  AddJobs(command, &options->common);
  AddFactOptions(command, &options->facts);
  command->add_flag("--json", options->json,
                    "JSON Lines: one object per machine, then one of the counts");
  command->add_option("old", options->oldOne, "the earlier reports: a folder, or a file");
  command->add_option("new", options->newOne, "the later reports: a folder, or a file");
  command->add_option("--old", options->oldMore, "(more of) the earlier reports: folders or files");
  command->add_option("--new", options->newMore, "(more of) the later reports: folders or files");
  // Runs after the options are checked (parse_complete_callback), in this order.
  command->parse_complete_callback([options] {
    ChangesOptions& o = *options;
    // The positional argument goes first, then the option's list. For example "changes a --old b
    // new" gives oldPaths {a, b} and newPaths {new}.
    for (auto [paths, one, more] : {std::tuple(&o.oldPaths, &o.oldOne, &o.oldMore),
                                    std::tuple(&o.newPaths, &o.newOne, &o.newMore)}) {
      *paths = *more;
      if (!one->empty()) {
        paths->insert(paths->begin(), *one);
      }
    }
    if (o.oldPaths.empty() || o.newPaths.empty()) {
      throw CLI::ValidationError(
          "changes", "name the earlier reports (OLD or --old) and the later ones (NEW or --new)");
    }
    const auto named = [](const std::vector<std::string>& paths, const char* path) {
      return std::find(paths.begin(), paths.end(), path) != paths.end();
    };
    // Standard input can be read only once, so it may stand on one side only.
    if (named(o.oldPaths, "-") && named(o.newPaths, "-")) {
      throw CLI::ValidationError("changes", "standard input (-) can be only one of the sides");
    }
  });
  command->callback([options, &context] { context.status = Run(*options, context.out); });
}

}  // namespace read_app
