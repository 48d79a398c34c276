// Writes one whole report of the simulated machine into the file named by its
// one argument, for counting the instructions of a report (scripts/bench runs
// it under callgrind, collecting SaveReport and what it calls). With --list it
// prints the report run's table instead, one "group section" line per section
// in the report's order, so that the benchmark names what the program has.
#include <cstdio>
#include <cstring>

#include "app/report_run.h"
#include "tests/sim/sim.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tessary_report_once OUTPUT | --list\n");
    return 2;
  }
  if (std::strcmp(argv[1], "--list") == 0) {
    for (const tessary::ReportGroup& group : tessary::kReportGroups) {
      for (std::size_t i = 0; i < group.sectionCount; ++i) {
        std::printf("%s %s\n", group.name, group.sections[i].name);
      }
    }
    return 0;
  }
  sim::Reset();
  tessary::SaveReport(argv[1]);
  return 0;
}
