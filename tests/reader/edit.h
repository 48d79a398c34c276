// Reports edited for a test: a line replaced, the line ends made LF, the
// machine renamed; and a report's facts as two reports are compared by them.
#ifndef TESSARY_TESTS_READER_EDIT_H
#define TESSARY_TESTS_READER_EDIT_H

#include <gtest/gtest.h>

#include <string>

#include "reader/load.h"
#include "reader/outputs/differences.h"

namespace reader_test {

// bytes with the first from replaced by to (a test fails where from is not).
inline std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

// The copy whose line ends lost their CR.
inline std::string Lf(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
      out += bytes[i];
    }
  }
  return out;
}

// The workstation's report with another machine name.
inline std::string Named(const std::string& xp, const std::string& name) {
  return Replaced(xp, "\t Machine Name : WORKSTATION01 \r\n",
                  "\t Machine Name : " + name + " \r\n");
}

inline reader::ReportFacts FactsOf(const std::string& bytes,
                                   const reader::FactOptions& options = reader::FactOptions()) {
  return reader::FactsOf(reader::LoadReport(bytes), options);
}

}  // namespace reader_test

#endif  // TESSARY_TESTS_READER_EDIT_H
