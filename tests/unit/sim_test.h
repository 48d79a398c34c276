// What the unit tests on the simulated machine share: a fresh machine for every
// test, the values under one registry key, and the bytes that a piece of the
// program writes into the report or onto the console.
#ifndef TESSARY_TESTS_UNIT_SIM_TEST_H
#define TESSARY_TESTS_UNIT_SIM_TEST_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/sim/sim.h"

namespace sim_test {

// Every test starts on the default simulated machine.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
};

// A test of the values under one registry key of the simulated machine.
class RegistryKeyTest : public SimTest {
 protected:
  explicit RegistryKeyTest(std::string key) : key_(std::move(key)) {}
  void SetValue(const std::string& name, const sim::RegistryValue& value) const;
  void RemoveValue(const std::string& name) const;

 private:
  std::string key_;
};

// The length cell as each registry read so far received it.
std::vector<sim::DWORD> LengthCellsOfTheReads();

// The bytes that body writes through WriteReport.
std::string CaptureReport(const std::function<void()>& body);

// What body prints on standard output, with the C runtime's text-mode line
// ends read back as "\n" (the real console bytes are checked end to end).
std::string CaptureConsole(const std::function<void()>& body);

// The whole report that SaveReport writes for the simulated machine (its
// console message is left out).
std::string SavedReport();

// A path for a scratch file in the working directory, removed first.
std::string ScratchPath(const std::string& name);

// Whether a file can be opened for reading; the content of a scratch file.
bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace sim_test

#endif  // TESSARY_TESTS_UNIT_SIM_TEST_H
