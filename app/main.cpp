// Tessary: writes a plain-text report describing this machine into the file
// named by its one argument.
#include <cstdio>

#include "app/report_run.h"
#include "platform/report_file.h"

int main(int argc, char* argv[]) {
  // A console takes what the C runtime writes to an unbuffered standard
  // output one character at a time: the few lines the program prints are
  // kept instead and written out together when it ends.
  std::setvbuf(stdout, nullptr, _IOFBF, 4096);
  tessary::ReportPath path;
  if (tessary::ReportPathOfCommandLine(argc, argv, &path)) {
    tessary::SaveReport(path);
  } else {
    tessary::PrintUsage();
  }
  return 0;
}
