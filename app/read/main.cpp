// tessary-read (TessaryRead.exe on Windows): reads any number of reports and
// writes them as JSON, as CSV tables, as the facts that differ between two,
// as the changes across a fleet, or as one page of the fleet. Each command
// lives in a file of its own and adds itself here.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/read/common.h"
#include "app/read/console.h"
#include "app/read/exit_status.h"
#include "reader/input/names.h"
#include "reader/input/system_message.h"
#include "resources/version.h"

namespace {

using read_app::kError;

// The output of CLI11 (help, usage errors) has reached standard output.
int EndOfHelp(int code) {
  std::cout.flush();
  if (!std::cout) {
    if (errno != EPIPE) {
      read_app::Message("standard output: " + reader::SystemMessage(errno));
    }
    return kError;
  }
  return code == 0 ? 0 : kError;
}

// The whole run; Main() turns anything thrown into the error status.
int Run(int argc, const char* const* argv) {
  CLI::App app{
      "Reads Tessary reports: writes them as JSON or CSV tables, lists the facts that "
      "differ between two, or the changes across a fleet.",
      "tessary-read"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("tessary-read " TESSARY_VERSION_TEXT));
  app.footer(read_app::ExitStatusHelp());

  read_app::Context context;
  read_app::AddJson(app, context);
  read_app::AddCsv(app, context);
  read_app::AddDiff(app, context);
  read_app::AddChanges(app, context);
  read_app::AddCheck(app, context);
  read_app::AddHtml(app, context);

  // The command runs in its callback, within the parse.
  try {
    try {
      app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
      return EndOfHelp(app.exit(e));
    }
    context.out.Close();
    return context.status;
  } catch (const read_app::OutputFailed& failed) {
    if (!failed.quiet) {
      read_app::Message("standard output: " + failed.reason);
    }
    return kError;
  }
}

int Main(int argc, const char* const* argv) {
  read_app::PrepareConsole();
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    read_app::Message(e.what());
  } catch (...) {
    read_app::Message("an unexpected error");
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
  return Main(argc, argv);
}
#endif
