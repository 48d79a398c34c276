// The project's utility library (platform/utility.cpp) over the simulated
// registry, names and system directory: registry values of every type and
// of raw bytes, values that grow while they are read, the 1,023-byte cut of
// the caller's buffer in a double-byte code page, and names and paths that
// fail or fill their fixed buffers.
#include <cstring>
#include <functional>
#include <string>

#include "platform/memory.h"
#include "platform/win32.h"
#include "tests/unit/sim_test.h"

namespace {

using sim::DWORD;
using sim::RegistryValue;
using win32::LPCSTR;

const char kKey[] = "HARDWARE\\DESCRIPTION\\System";
const char kName[] = "SystemBiosVersion";
constexpr DWORD kBufferSize = win32::kRegistryValueBufferSize;

class UtilityLibraryTest : public sim_test::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::machine().utility = sim::Utility::Project;
  }
  static void Set(const RegistryValue& value) {
    sim::machine().registry[std::string(kKey) + "\\" + kName] = value;
  }
};

// The caller's value buffer with guard bytes behind it; one read through a
// cell of the buffer's size.
struct Read {
  bool ok;
  std::string text;
  bool guardIntact;
  DWORD cell;
};

Read ReadText() {
  char buffer[kBufferSize + 16];
  std::memset(buffer, '#', sizeof buffer);
  DWORD cell = kBufferSize;
  Read read;
  read.ok = win32::Get_StringRegistryValue(HKEY_LOCAL_MACHINE, kKey, kName, buffer, &cell) != 0;
  read.text = read.ok ? std::string(buffer) : std::string();
  read.guardIntact = std::string(buffer + kBufferSize, 16) == std::string(16, '#');
  read.cell = cell;
  return read;
}

TEST_F(UtilityLibraryTest, TextValuesOfEveryType) {
  const std::string a1100(1100, 'a');
  struct Case {
    const char* what;
    RegistryValue value;
    unsigned codePage;
    bool ok;
    std::string text;
  };
  const Case cases[] = {
      {"a text", RegistryValue::String("DELL   - 7"), 1252, true, "DELL   - 7"},
      {"a text without its terminator", RegistryValue::Raw(REG_SZ, "ABC"), 1252, true, "ABC"},
      {"an expandable text, as stored",
       RegistryValue::Raw(REG_EXPAND_SZ, std::string("%W%\\x\0", 7)), 1252, true, "%W%\\x"},
      {"a multi-string", RegistryValue::Raw(REG_MULTI_SZ, std::string("A\0BC\0\0", 6)), 1252, true,
       "A, BC"},
      {"a multi-string ends at its empty string",
       RegistryValue::Raw(REG_MULTI_SZ, std::string("A\0\0B\0\0", 6)), 1252, true, "A"},
      {"a multi-string without its terminators",
       RegistryValue::Raw(REG_MULTI_SZ, std::string("A\0B", 3)), 1252, true, "A, B"},
      {"binary data", RegistryValue::Raw(REG_BINARY, "\x01\x02text"), 1252, false, ""},
      {"a number", RegistryValue::Dword(7), 1252, false, ""},
      {"no data at all", RegistryValue::Raw(REG_SZ, ""), 1252, true, ""},
      {"longer than the buffer", RegistryValue::String(a1100), 1252, true, std::string(1023, 'a')},
      // A double-byte character whose lead byte is the buffer's last before
      // its terminator is left out whole; in a single-byte code page that
      // byte is a character of its own.
      {"a double-byte character across the cut",
       RegistryValue::String(std::string(1022, 'd') + "\x82\xA0zz"), 932, true,
       std::string(1022, 'd')},
      {"the same bytes in code page 1252",
       RegistryValue::String(std::string(1022, 'd') + "\x82\xA0zz"), 1252, true,
       std::string(1022, 'd') + "\x82"},
      {"a double-byte character that ends at the cut",
       RegistryValue::String(std::string(1021, 'd') + "\x82\xA0zz"), 932, true,
       std::string(1021, 'd') + "\x82\xA0"},
  };
  for (const Case& c : cases) {
    sim::Reset();
    sim::machine().utility = sim::Utility::Project;
    sim::machine().codePage = c.codePage;
    Set(c.value);
    const Read read = ReadText();
    EXPECT_EQ(read.ok, c.ok) << c.what;
    EXPECT_EQ(read.text, c.text) << c.what;
    EXPECT_TRUE(read.guardIntact) << c.what;
    EXPECT_EQ(read.cell, kBufferSize) << c.what;
    EXPECT_EQ(sim::calls().keysOpen, 0) << c.what;
  }
}

// Another writer makes the value longer between the query of its size and
// the query of its data: it is read again at its new size, a few times.
TEST_F(UtilityLibraryTest, AValueThatGrowsWhileItIsRead) {
  struct Case {
    int growths;
    bool ok;
    std::string text;
  };
  const Case cases[] = {
      {1, true, "v" + std::string(64, 'g')},
      {3, true, "v" + std::string(192, 'g')},
      {4, false, ""},  // still growing after four reads: not read
  };
  for (const Case& c : cases) {
    sim::Reset();
    sim::machine().utility = sim::Utility::Project;
    RegistryValue value = RegistryValue::String("v");
    value.growths = c.growths;
    Set(value);
    const Read read = ReadText();
    EXPECT_EQ(read.ok, c.ok) << c.growths;
    EXPECT_EQ(read.text, c.text) << c.growths;
    EXPECT_EQ(sim::calls().keysOpen, 0);
  }
}

TEST_F(UtilityLibraryTest, NumberValues) {
  struct Case {
    const char* what;
    RegistryValue value;
    bool ok;
    DWORD number;
  };
  const Case cases[] = {
      {"a number", RegistryValue::Dword(2793), true, 2793},
      {"four raw bytes", RegistryValue::Raw(REG_DWORD, "\x01\x02\x03\x04"), true, 0x04030201},
      {"three bytes", RegistryValue::Raw(REG_DWORD, "\x01\x02\x03"), false, 0},
      {"eight bytes", RegistryValue::Raw(REG_DWORD, std::string(8, '\x01')), false, 0},
      {"a 64-bit number", RegistryValue::Raw(REG_QWORD, std::string(8, '\0')), false, 0},
      {"a text", RegistryValue::String("866"), false, 0},
  };
  for (const Case& c : cases) {
    Set(c.value);
    DWORD number = 0;
    EXPECT_EQ(win32::Get_DWORDRegistryValue(HKEY_LOCAL_MACHINE, kKey, kName, &number) != 0, c.ok)
        << c.what;
    EXPECT_EQ(number, c.number) << c.what;
  }
  EXPECT_EQ(sim::calls().keysOpen, 0);
}

// The names and the directory in their fixed buffers: a computer name of at
// most 15 characters, a user name of at most 256, a path of at most 260.
TEST_F(UtilityLibraryTest, NamesAndTheSystemDirectory) {
  struct Case {
    const char* what;
    std::function<void(sim::Machine&)> setUp;
    LPCSTR (*get)();
    std::string text;
  };
  const Case cases[] = {
      {"computer name", [](sim::Machine&) {}, win32::Get_MachineName, "WORKSTATION01"},
      {"computer name of 15", [](sim::Machine& m) { m.machineName = std::string(15, 'c'); },
       win32::Get_MachineName, std::string(15, 'c')},
      {"computer name of 16", [](sim::Machine& m) { m.machineName = std::string(16, 'c'); },
       win32::Get_MachineName, ""},
      {"computer name fails", [](sim::Machine& m) { m.machineNameFails = true; },
       win32::Get_MachineName, ""},
      {"computer name unterminated",
       [](sim::Machine& m) {
         m.machineName = "PC";
         m.machineNameFill = sim::Fill::Unterminated;
       },
       win32::Get_MachineName, "PCPCPCPCPCPCPCP"},
      {"computer name left unwritten",
       [](sim::Machine& m) { m.machineNameFill = sim::Fill::Stale; }, win32::Get_MachineName, ""},
      {"user name of 256", [](sim::Machine& m) { m.userName = std::string(256, 'u'); },
       win32::Get_UserName, std::string(256, 'u')},
      {"user name of 257", [](sim::Machine& m) { m.userName = std::string(257, 'u'); },
       win32::Get_UserName, ""},
      {"user name fails", [](sim::Machine& m) { m.userNameFails = true; }, win32::Get_UserName, ""},
      {"user name unterminated",
       [](sim::Machine& m) {
         m.userName = "ab";
         m.userNameFill = sim::Fill::Unterminated;
       },
       win32::Get_UserName,
       [] {
         std::string text;
         while (text.size() < 256) {
           text += "ab";
         }
         return text;
       }()},
      {"system directory", [](sim::Machine&) {}, win32::Get_SystemDirectory,
       "C:\\WINDOWS\\system32"},
      {"system directory of 260",
       [](sim::Machine& m) { m.systemDirectory = "C:\\" + std::string(257, 's'); },
       win32::Get_SystemDirectory, "C:\\" + std::string(257, 's')},
      {"system directory of 261",
       [](sim::Machine& m) { m.systemDirectory = "C:\\" + std::string(258, 's'); },
       win32::Get_SystemDirectory, ""},
      {"system directory fails", [](sim::Machine& m) { m.systemDirectoryFails = true; },
       win32::Get_SystemDirectory, ""},
      {"system directory unterminated",
       [](sim::Machine& m) {
         m.systemDirectory = "C:";
         m.systemDirectoryFill = sim::Fill::Unterminated;
       },
       win32::Get_SystemDirectory,
       [] {
         std::string text;
         while (text.size() < 260) {
           text += "C:";
         }
         return text;
       }()},
  };
  for (const Case& c : cases) {
    // An earlier answer is never given again.
    sim::Reset();
    sim::machine().utility = sim::Utility::Project;
    c.get();
    c.setUp(sim::machine());
    EXPECT_EQ(std::string(c.get()), c.text) << c.what;
  }
}

TEST_F(UtilityLibraryTest, IntCharIsTheDecimalText) {
  sim::machine().intCharWidth = 5;  // the scripted library's padding is not this one's
  EXPECT_STREQ(win32::IntChar(0), "0");
  EXPECT_STREQ(win32::IntChar(255), "255");
}

// Without memory for the value, the read fails, the key is closed, and the
// run is told that memory ran out.
TEST_F(UtilityLibraryTest, AReadWithoutMemory) {
  tessary::ForgetMemoryShortage();
  sim::machine().allocationFailsAt = 1;
  EXPECT_FALSE(ReadText().ok);
  EXPECT_TRUE(tessary::MemoryRanOut());
  EXPECT_EQ(sim::calls().keysOpen, 0);
  tessary::ForgetMemoryShortage();
}

}  // namespace
