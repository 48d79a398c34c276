// The processor section: the first processor's registry values and the
// system's figures (its High-End verdict is in the writer's table of verdicts).
#include <string>
#include <vector>

#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

// The first processor's key. Every registry read the section makes goes to this key, whatever
// processor count the system reports.
const std::string kKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// RegistryKeyTest is handed this key, and SetValue and RemoveValue in the tests change the values
// read under it.
class ProcessorTest : public sim_test::RegistryKeyTest {
 protected:
  ProcessorTest() : RegistryKeyTest(kKey) {}
};

// Lines for the default machine, used to assemble expected reports, so each test spells out only
// the lines it changes.
const char kHeading[] = "- Processor : \r\n\t Quantity : 1 \r\n";
const char kVendor[] = "\t Processor Type : GenuineIntel \r\n";
const char kName[] = "\t Processor Name : Intel(R) Pentium(R) 4 CPU 2.80GHz \r\n";
const char kIdentifier[] = "\t Identifier : x86 Family 15 Model 2 Stepping 9 \r\n";
const char kSpeed[] = "\t Speed : 2793Mhz \r\n";
// Level prints the processor type code. Granularity prints the allocation granularity in whole KB
// (65536 / 1024 = 64). Revision prints the 16-bit revision as unsigned decimal (521).
const char kFigures[] =
    "\t Level : 586 \r\n"
    "\t Granularity : 64K \r\n"
    "\t Revision : 521 \r\n"
    "\t High-End Processor : True\r\n";

// The three string values are read in the order their lines appear. The ~MHz number is not among
// these recorded reads.
TEST_F(ProcessorTest, DescribesTheDefaultMachine) {
  EXPECT_EQ(CaptureReport(tessary::ReportProcessor),
            std::string(kHeading) + kVendor + kName + kIdentifier + kSpeed + kFigures);
  const auto& reads = sim::calls().registryReads;
  ASSERT_EQ(reads.size(), 3u);
  const char* names[] = {"VendorIdentifier", "ProcessorNameString", "Identifier"};
  for (std::size_t i = 0; i < reads.size(); ++i) {
    EXPECT_EQ(reads[i].key, kKey);
    EXPECT_EQ(reads[i].value, names[i]);
  }
}

// Removing a value turns only its own line into N/A.; the other registry lines and the system
// figures stay as they were.
TEST_F(ProcessorTest, EachFailedLookupGivesNotAvailable) {
  struct Case {
    std::vector<const char*> missing;
    std::string registryLines;
  };
  const Case cases[] = {
      {{"VendorIdentifier"},
       std::string("\t Processor Type : N/A. \r\n") + kName + kIdentifier + kSpeed},
      {{"ProcessorNameString"},
       std::string(kVendor) + "\t Processor Name : N/A. \r\n" + kIdentifier + kSpeed},
      {{"Identifier"}, std::string(kVendor) + kName + "\t Identifier : N/A. \r\n" + kSpeed},
      {{"~MHz"}, std::string(kVendor) + kName + kIdentifier + "\t Speed : N/A. \r\n"},
      {{"VendorIdentifier", "ProcessorNameString", "Identifier", "~MHz"},
       "\t Processor Type : N/A. \r\n"
       "\t Processor Name : N/A. \r\n"
       "\t Identifier : N/A. \r\n"
       "\t Speed : N/A. \r\n"},
  };
  for (const Case& c : cases) {
    sim::Reset();
    for (const char* name : c.missing) {
      RemoveValue(name);
    }
    EXPECT_EQ(CaptureReport(tessary::ReportProcessor), kHeading + c.registryLines + kFigures)
        << c.missing.front();
  }
}

// Value kinds are checked. A DWORD where a string is expected, or the string "866" where the speed
// DWORD is expected, each gives N/A. rather than a converted value.
TEST_F(ProcessorTest, ValuesOfTheWrongKindFail) {
  SetValue("VendorIdentifier", sim::RegistryValue::Dword(7));
  SetValue("~MHz", sim::RegistryValue::String("866"));
  EXPECT_EQ(CaptureReport(tessary::ReportProcessor),
            std::string(kHeading) + "\t Processor Type : N/A. \r\n" + kName + kIdentifier +
                "\t Speed : N/A. \r\n" + kFigures);
}

// The DWORD is printed as a signed int, so 2147483647 stays positive and 4294967295 wraps to -1.
TEST_F(ProcessorTest, SpeedIsASignedDecimalBeforeMhz) {
  struct Case {
    sim::DWORD mhz;
    const char* line;
  };
  const Case cases[] = {
      {866, "\t Speed : 866Mhz \r\n"},
      {0, "\t Speed : 0Mhz \r\n"},
      {2147483647u, "\t Speed : 2147483647Mhz \r\n"},
      {4294967295u, "\t Speed : -1Mhz \r\n"},
  };
  for (const Case& c : cases) {
    SetValue("~MHz", sim::RegistryValue::Dword(c.mhz));
    EXPECT_EQ(CaptureReport(tessary::ReportProcessor),
              std::string(kHeading) + kVendor + kName + kIdentifier + c.line + kFigures);
  }
}

// Granularity is divided by 1024 and cut: 1023 gives 0K, 1024 gives 1K, and 0xFFFFFFFF gives
// 4194303K. Revision is unsigned, so 0x8000 prints 32768 and 0xFFFF prints 65535. A processor
// count of 0 is printed as it is.
TEST_F(ProcessorTest, SystemFigures) {
  struct Case {
    sim::DWORD processors, type, granularity;
    std::uint16_t level, revision;
    const char* quantity;
    const char* figures;
  };
  const Case cases[] = {
      // The type code, not the level.
      {4, 8664, 65536, 6, 0x0201, "\t Quantity : 4 \r\n",
       "\t Level : 8664 \r\n\t Granularity : 64K \r\n\t Revision : 513 \r\n"},
      {1, 386, 1023, 3, 0, "\t Quantity : 1 \r\n",
       "\t Level : 386 \r\n\t Granularity : 0K \r\n\t Revision : 0 \r\n"},
      {2, 586, 1024, 5, 0xFFFF, "\t Quantity : 2 \r\n",
       "\t Level : 586 \r\n\t Granularity : 1K \r\n\t Revision : 65535 \r\n"},
      {0, 0, 0xFFFFFFFF, 0, 0x8000, "\t Quantity : 0 \r\n",
       "\t Level : 0 \r\n\t Granularity : 4194303K \r\n\t Revision : 32768 \r\n"},
  };
  // No reset between cases; each case sets every figure it checks.
  for (const Case& c : cases) {
    sim::Machine& m = sim::machine();
    m.numberOfProcessors = c.processors;
    m.processorType = c.type;
    m.allocationGranularity = c.granularity;
    m.processorLevel = c.level;
    m.processorRevision = c.revision;
    EXPECT_EQ(CaptureReport(tessary::ReportProcessor),
              std::string("- Processor : \r\n") + c.quantity + kVendor + kName + kIdentifier +
                  kSpeed + c.figures + "\t High-End Processor : True\r\n");
    // Whatever the count, the registry describes the first processor.
    EXPECT_EQ(sim::calls().registryReads.back().key, kKey);
  }
}

TEST_F(ProcessorTest, EveryReadReceivesTheOneLengthCellAsTheLastLeftIt) {
  // A library that leaves the cell alone: all three reads see 1024.
  CaptureReport(tessary::ReportProcessor);
  EXPECT_EQ(sim_test::LengthCellsOfTheReads(), (std::vector<sim::DWORD>{1024, 1024, 1024}));

  // A library that shrinks the cell to each value's size: the second read
  // gets the 13 bytes of "GenuineIntel", too few for the name, and the third
  // the same 13, too few for the identifier. The section never resets it.
  sim::Reset();
  sim::machine().registryShrinksLengthCell = true;
  EXPECT_EQ(CaptureReport(tessary::ReportProcessor), std::string(kHeading) + kVendor +
                                                         "\t Processor Name : N/A. \r\n"
                                                         "\t Identifier : N/A. \r\n" +
                                                         kSpeed + kFigures);
  // There is one recorded cell value per string read. The first is 1024 in both runs, so the cell
  // starts at 1024 in each report before any read changes it.
  EXPECT_EQ(sim_test::LengthCellsOfTheReads(), (std::vector<sim::DWORD>{1024, 13, 13}));
}

// The vendor read succeeds with AuthenticAMD, then the two later reads fail. Their lines show
// N/A., never the vendor text left from the earlier read.
TEST_F(ProcessorTest, AFailedLookupNeverShowsAnEarlierValue) {
  RemoveValue("ProcessorNameString");
  RemoveValue("Identifier");
  SetValue("VendorIdentifier", sim::RegistryValue::String("AuthenticAMD"));
  EXPECT_EQ(CaptureReport(tessary::ReportProcessor), std::string(kHeading) +
                                                         "\t Processor Type : AuthenticAMD \r\n"
                                                         "\t Processor Name : N/A. \r\n"
                                                         "\t Identifier : N/A. \r\n" +
                                                         kSpeed + kFigures);
}

// With Ones, the quantity and the type code on the Level line are read as signed and show -1. The
// revision is 16-bit unsigned and shows 65535, and the granularity again tops out at 4194303K.
// Stale gives zeros throughout.
TEST_F(ProcessorTest, ARecordThatIsFilledBadly) {
  struct Case {
    sim::Fill fill;
    std::string quantity;
    std::string figures;
  };
  const Case cases[] = {
      // Left unwritten: the zeroed record.
      {sim::Fill::Stale, "\t Quantity : 0 \r\n",
       "\t Level : 0 \r\n"
       "\t Granularity : 0K \r\n"
       "\t Revision : 0 \r\n"},
      {sim::Fill::Ones, "\t Quantity : -1 \r\n",
       "\t Level : -1 \r\n"
       "\t Granularity : 4194303K \r\n"
       "\t Revision : 65535 \r\n"},
      {sim::Fill::Extremes, "\t Quantity : -1 \r\n",
       "\t Level : -1 \r\n"
       "\t Granularity : 4194303K \r\n"
       "\t Revision : 65535 \r\n"},
  };
  for (const Case& c : cases) {
    sim::machine().systemInfoFill = c.fill;
    EXPECT_EQ(CaptureReport(tessary::ReportProcessor),
              "- Processor : \r\n" + c.quantity + kVendor + kName + kIdentifier + kSpeed +
                  c.figures + "\t High-End Processor : True\r\n")
        << sim::FillName(c.fill);
  }
}

}  // namespace
