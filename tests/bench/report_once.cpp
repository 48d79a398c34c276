// Writes one whole report of the simulated machine into the file named by its
// one argument, for counting the instructions of a report (scripts/bench runs
// it under callgrind, collecting SaveReport and what it calls).
#include <cstdio>

#include "app/report_run.h"
#include "tests/sim/sim.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tessary_report_once OUTPUT\n");
    return 2;
  }
  sim::Reset();
  tessary::SaveReport(argv[1]);
  return 0;
}
