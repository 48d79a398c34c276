// Tessary: writes a plain-text report describing this machine into the file
// named by its one argument.
#include <cstdio>

#include "app/report_run.h"

int main(int argc, char* argv[]) {
  // A console takes what the C runtime writes to an unbuffered standard
  // output one character at a time: the few lines the program prints are
  // kept instead and written out together when it ends.
  std::setvbuf(stdout, nullptr, _IOFBF, 4096);
  if (argc == 2) {
    tessary::SaveReport(argv[1]);
  } else {
    tessary::PrintUsage();
  }
  return 0;
}
