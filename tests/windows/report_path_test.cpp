// The choice of the report name's form against the system's own conversions
// (Wine's here), in each code page of the shared table: 1252, 932 and UTF-8,
// named explicitly, whatever the system's ANSI code page is.
#include "tests/support/report_path_cases.h"

namespace {

TEST(ReportPathTest, TheTableOfCasesWithTheSystemsConversions) {
  const tessary::CodePageConversion system = {CP_ACP, WideCharToMultiByte, MultiByteToWideChar};
  for (const report_path_cases::Case& c : report_path_cases::Cases()) {
    report_path_cases::Run(c, system);
  }
}

}  // namespace
