// The fleet at a glance: one self-contained HTML page of every report read
// (a summary, charts, the problems, a table of every machine and each
// machine's detail), with its data in one JSON island and the page's own
// script and style inline, allowed by their hashes and nothing else.
#ifndef TESSARY_READER_PAGE_H
#define TESSARY_READER_PAGE_H

#include <cstddef>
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

// The page, one report at a time: the previous fleet first (for the changes
// since), then the reports themselves.
class FleetPage {
 public:
  FleetPage();
  ~FleetPage();
  FleetPage(const FleetPage&) = delete;
  FleetPage& operator=(const FleetPage&) = delete;

  void AddPrevious(const MachineView& machine);
  // A file of the fleet: a report (machine.read) or a file that was not one.
  void Add(const MachineView& machine);
  // The whole page.
  std::string Finish();
  // The data island alone (what Finish() puts between the script tags).
  std::string Island();

 private:
  struct State;
  State* state_;
};

struct PageOptions {
  std::vector<std::string> paths;
  std::vector<std::string> previous;
  std::string output;  // empty: standard output
  std::string codePage = "cp1252";
  std::size_t maxBytes = 4u << 20;
};

// The html command: reads, writes the page, says what it skipped on
// standard error. 0: every report whole; 1: the page written, some file not
// whole or skipped; 2: no page written.
int WriteFleetPage(const PageOptions& options);

}  // namespace reader

#endif  // TESSARY_READER_PAGE_H
