// Tessary: writes a plain-text report describing this machine into the file
// named by its one argument.
#include "app/report_run.h"

int main(int argc, char* argv[]) {
  if (argc == 2) {
    tessary::SaveReport(argv[1]);
  } else {
    tessary::PrintUsage();
  }
  return 0;
}
