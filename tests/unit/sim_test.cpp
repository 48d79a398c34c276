// What the program writes into the report and onto the console, captured for the tests.
#include "tests/unit/sim_test.h"

#include <cstdio>

#include "app/report_run.h"
#include "report/writer.h"
#include "tests/support/read_file.h"

namespace sim_test {

using test_support::ReadFile;

// The registry is one flat map keyed by key path, a backslash, then the value name.
void RegistryKeyTest::SetValue(const std::string& name, const sim::RegistryValue& value) const {
  sim::machine().registry[key_ + "\\" + name] = value;
}

void RegistryKeyTest::RemoveValue(const std::string& name) const {
  sim::machine().registry.erase(key_ + "\\" + name);
}

std::vector<sim::DWORD> LengthCellsOfTheReads() {
  std::vector<sim::DWORD> cells;
  for (const auto& read : sim::calls().registryReads) {
    cells.push_back(read.lengthCell);
  }
  return cells;
}

// The report is cleared before the body so the capture holds only its bytes, and again after so
// the next capture starts empty. A null bytes pointer counts as no bytes.
std::string CaptureReport(const std::function<void()>& body) {
  tessary::ClearReport();
  body();
  std::string bytes(tessary::ReportFile.bytes != nullptr ? tessary::ReportFile.bytes : "",
                    tessary::ReportFile.length);
  tessary::ClearReport();
  return bytes;
}

std::string CaptureConsole(const std::function<void()>& body) {
  // Flushing first keeps earlier buffered output out of the capture; the flush after the body
  // makes sure all of its output is in.
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  body();
  std::fflush(stdout);
  std::string text = ::testing::internal::GetCapturedStdout();
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each CR that directly precedes an LF is dropped, and a lone CR is kept. For example,
    // "a\r\nb\r" becomes "a\nb\r".
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      lines += text[i];
    }
  }
  return lines;
}

std::string SavedReport() {
  const std::string path = ScratchPath("saved-report.txt");
  CaptureConsole([&] { tessary::SaveReport(path.c_str()); });
  std::string report = ReadFile(path);
  std::remove(path.c_str());
  return report;
}

std::string ScratchPath(const std::string& name) {
  // Tests run side by side in one folder: each has names of its own.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string path = name;
  if (test != nullptr) {
    // A name such as "tessary-run-report.txt" becomes
    // "ReportRunTest.SavesTheReportAndSaysSo.tessary-run-report.txt". Any '/' becomes '_' so the
    // path stays a plain file name in the working directory.
    path = std::string(test->test_suite_name()) + "." + test->name() + "." + name;
    for (char& c : path) {
      if (c == '/') {
        c = '_';
      }
    }
  }
  // A file left over from an earlier run is removed, so it cannot pass for this run's output.
  std::remove(path.c_str());
  return path;
}

bool FileExists(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return false;
  }
  std::fclose(file);
  return true;
}

void WriteFile(const std::string& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // The ASSERT returns from this void function at once, so nothing is written through a null file.
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

}  // namespace sim_test
