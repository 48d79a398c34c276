// The fleet at a glance: one self-contained HTML page of every report read
// (a summary, charts, the problems, a table of every machine and each
// machine's detail), with its data in one JSON island and the page's own
// script and style inline, allowed by their hashes and nothing else.
#ifndef TESSARY_READER_PAGE_H
#define TESSARY_READER_PAGE_H

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "reader/fleet_view.h"

namespace reader {

// The page's own script and style, as checked in (reader/page/), built in.
std::string_view PageScript();
std::string_view PageStyle();

// text as a JSON string that may stand inside a <script> element: besides
// JSON's own escapes, <, >, &, U+2028 and U+2029 are written as \u escapes.
void AppendIslandString(std::string_view utf8, std::string& out);

// The page, one file at a time: the previous fleet first (for the changes
// since), then the reports themselves.
class FleetPage {
 public:
  FleetPage();
  ~FleetPage();
  FleetPage(const FleetPage&) = delete;
  FleetPage& operator=(const FleetPage&) = delete;

  // A file of the previous fleet; its facts are what the present fleet's
  // are compared with.
  void AddPrevious(MachineView machine);
  // A file of the fleet: a report (machine.read) or a file that was not one;
  // its facts are needed only where there is a previous fleet.
  void Add(const MachineView& machine);
  // The whole page.
  std::string Finish();
  // The data island alone (what Finish() puts between the script tags).
  std::string Island();

 private:
  struct State;
  State* state_;
};

// The modification time of the file at path, in seconds since 1970 (UTC),
// or -1 when it cannot be had.
long long FileTime(const std::filesystem::path& path);

// Writes the page to the file at path. A page that could not be written
// whole is removed, but only when this call made the file: never a file or
// device that was there before. problem: the system's reason.
bool SavePage(std::string_view page, const std::filesystem::path& path, std::string* problem);

}  // namespace reader

#endif  // TESSARY_READER_PAGE_H
