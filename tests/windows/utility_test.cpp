// The utility library against the registry of the Windows it runs on (Wine's,
// on this machine). Each test writes the values it reads under a key of its
// own and removes them again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32.h"

namespace {

using win32::Get_DWORDRegistryValue;
using win32::Get_StringRegistryValue;

constexpr DWORD kBufferSize = win32::kRegistryValueBufferSize;
const char kParent[] = "Software\\Tessary Tests";

// The caller's value buffer, with guard bytes behind it that no read may touch.
struct GuardedBuffer {
  static constexpr std::size_t kGuard = 64;
  char bytes[kBufferSize + kGuard];

  GuardedBuffer() { std::memset(bytes, '#', sizeof bytes); }
  char* data() { return bytes; }
  std::string text() const { return std::string(bytes); }
  bool guardIntact() const {
    for (std::size_t i = kBufferSize; i < sizeof bytes; ++i) {
      if (bytes[i] != '#') {
        return false;
      }
    }
    return true;
  }
};

class UtilityRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keyPath_ = std::string(kParent) + "\\Utility " + std::to_string(GetCurrentProcessId());
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0,
                              KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
  }

  void TearDown() override {
    RegCloseKey(key_);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, keyPath_.c_str()), ERROR_SUCCESS);
    RegDeleteKeyA(HKEY_CURRENT_USER, kParent);  // when no other run uses it
  }

  void Set(const char* name, DWORD type, const void* data, std::size_t size) {
    ASSERT_EQ(RegSetValueExA(key_, name, 0, type, static_cast<const BYTE*>(data),
                             static_cast<DWORD>(size)),
              ERROR_SUCCESS);
  }
  void SetText(const char* name, DWORD type, const std::string& text) {
    Set(name, type, text.c_str(), text.size() + 1);
  }
  void SetNumber(const char* name, DWORD number) { Set(name, REG_DWORD, &number, sizeof number); }

  // A string read with a fresh cell of the buffer's size; the cell as the
  // read left it goes to *cell.
  BOOL ReadText(const char* name, GuardedBuffer* buffer, DWORD* cell) {
    *cell = kBufferSize;
    return Get_StringRegistryValue(HKEY_CURRENT_USER, keyPath_.c_str(), name, buffer->data(), cell);
  }

  // A read of the value that succeeds with text, keeps the cell at the
  // buffer's size and writes nothing past the buffer.
  void ExpectTextRead(const char* name, const std::string& text) {
    GuardedBuffer buffer;
    DWORD cell;
    EXPECT_TRUE(ReadText(name, &buffer, &cell)) << name;
    EXPECT_EQ(buffer.text(), text) << name;
    EXPECT_EQ(cell, kBufferSize) << name;
    EXPECT_TRUE(buffer.guardIntact()) << name;
  }

  std::string keyPath_;
  HKEY key_ = nullptr;
};

TEST_F(UtilityRegistryTest, TextValuesAsStored) {
  struct Case {
    const char* name;
    DWORD type;
    std::string data;  // as stored, terminators included
    const char* text;
  };
  const Case cases[] = {
      {"Plain", REG_SZ, std::string("GenuineIntel\0", 13), "GenuineIntel"},
      {"Empty", REG_SZ, std::string("\0", 1), ""},
      {"Unterminated", REG_SZ, "AT/AT COMPATIBLE", "AT/AT COMPATIBLE"},
      {"EmptyUnterminated", REG_SZ, "", ""},
      {"EmbeddedZero", REG_SZ, std::string("ABC\0DEF\0", 8), "ABC"},
      // References to the environment are not expanded.
      {"Expandable", REG_EXPAND_SZ, std::string("%SystemRoot%\\system32\0", 22),
       "%SystemRoot%\\system32"},
      // The strings of a multi-string value joined by a comma and a blank.
      {"Multi", REG_MULTI_SZ,
       std::string("DELL   - 7\0Phoenix ROM BIOS PLUS Version 1.10 A05\0\0", 52),
       "DELL   - 7, Phoenix ROM BIOS PLUS Version 1.10 A05"},
      {"MultiThree", REG_MULTI_SZ, std::string("a\0b\0c\0\0", 7), "a, b, c"},
      {"MultiOne", REG_MULTI_SZ, std::string("NVIDIA GeForce FX 5200\0\0", 24),
       "NVIDIA GeForce FX 5200"},
      {"MultiEmpty", REG_MULTI_SZ, std::string("\0", 1), ""},
      {"MultiUnterminated", REG_MULTI_SZ, std::string("x\0y", 3), "x, y"},
  };
  for (const Case& c : cases) {
    Set(c.name, c.type, c.data.data(), c.data.size());
    ExpectTextRead(c.name, c.text);
  }
}

TEST_F(UtilityRegistryTest, AStringReadFailsForAbsentAndNonTextValues) {
  const unsigned char binary[] = {0x47, 0x65, 0x6E, 0x00};
  const unsigned long long qword = 866;
  SetNumber("Number", 866);
  Set("Binary", REG_BINARY, binary, sizeof binary);
  Set("Quad", REG_QWORD, &qword, sizeof qword);
  Set("None", REG_NONE, binary, sizeof binary);
  for (const char* name : {"Absent", "Number", "Binary", "Quad", "None"}) {
    GuardedBuffer buffer;
    DWORD cell;
    EXPECT_FALSE(ReadText(name, &buffer, &cell)) << name;
    EXPECT_EQ(cell, kBufferSize) << name;
    EXPECT_TRUE(buffer.guardIntact()) << name;
  }

  GuardedBuffer buffer;
  DWORD cell = kBufferSize;
  EXPECT_FALSE(Get_StringRegistryValue(HKEY_CURRENT_USER, "Software\\Tessary Tests\\No Such Key",
                                       "Plain", buffer.data(), &cell));
}

TEST_F(UtilityRegistryTest, ATextLongerThanTheBufferIsCutAndStillRead) {
  const std::string longText(5000, 'x');
  SetText("Long", REG_SZ, longText);
  SetText("Fits", REG_SZ, std::string(1023, 'f'));
  SetText("OneTooMany", REG_EXPAND_SZ, std::string(1024, 'e'));
  const std::string multi = std::string(600, 'a') + '\0' + std::string(600, 'b') + '\0' + '\0';
  Set("LongMulti", REG_MULTI_SZ, multi.data(), multi.size());
  // The separator goes in only with a character after it.
  for (int first : {1020, 1021, 1022}) {
    const std::string edge = std::string(first, 'c') + '\0' + "dd" + '\0' + '\0';
    Set(("Edge" + std::to_string(first)).c_str(), REG_MULTI_SZ, edge.data(), edge.size());
  }

  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"Long", std::string(1023, 'x')},
      {"Fits", std::string(1023, 'f')},
      {"OneTooMany", std::string(1023, 'e')},
      {"LongMulti", std::string(600, 'a') + ", " + std::string(421, 'b')},
      {"Edge1020", std::string(1020, 'c') + ", d"},
      {"Edge1021", std::string(1021, 'c')},
      {"Edge1022", std::string(1022, 'c')},
  };
  for (const Case& c : cases) {
    ExpectTextRead(c.name, c.text);
  }
}

TEST_F(UtilityRegistryTest, TheLengthCellNeverWidensTheBufferAndIsNeverShrunk) {
  SetText("Long", REG_SZ, std::string(5000, 'x'));
  SetText("Short", REG_SZ, "ab");

  // A cell larger than the buffer: still no byte past the 1024.
  for (DWORD large : {kBufferSize + 1, DWORD{100000}, DWORD{0xFFFFFFFF}}) {
    GuardedBuffer buffer;
    DWORD cell = large;
    EXPECT_TRUE(
        Get_StringRegistryValue(HKEY_CURRENT_USER, keyPath_.c_str(), "Long", buffer.data(), &cell));
    EXPECT_EQ(buffer.text(), std::string(1023, 'x'));
    EXPECT_TRUE(buffer.guardIntact());
    EXPECT_EQ(cell, large);
  }

  // A smaller cell is taken as a smaller buffer.
  GuardedBuffer small;
  DWORD cell = 8;
  EXPECT_TRUE(
      Get_StringRegistryValue(HKEY_CURRENT_USER, keyPath_.c_str(), "Long", small.data(), &cell));
  EXPECT_EQ(small.text(), "xxxxxxx");
  EXPECT_EQ(small.bytes[8], '#');
  EXPECT_EQ(cell, 8u);

  // A cell of 0 leaves no room even for the terminator.
  GuardedBuffer none;
  cell = 0;
  EXPECT_FALSE(
      Get_StringRegistryValue(HKEY_CURRENT_USER, keyPath_.c_str(), "Short", none.data(), &cell));
  EXPECT_EQ(none.bytes[0], '#');

  // One cell passed from read to read, as the sections do: a short value
  // first does not make the longer one after it fail.
  GuardedBuffer buffer;
  cell = kBufferSize;
  EXPECT_TRUE(
      Get_StringRegistryValue(HKEY_CURRENT_USER, keyPath_.c_str(), "Short", buffer.data(), &cell));
  EXPECT_EQ(buffer.text(), "ab");
  EXPECT_TRUE(
      Get_StringRegistryValue(HKEY_CURRENT_USER, keyPath_.c_str(), "Long", buffer.data(), &cell));
  EXPECT_EQ(buffer.text(), std::string(1023, 'x'));
  EXPECT_EQ(cell, kBufferSize);
}

TEST_F(UtilityRegistryTest, ANumberReadTakesOnlyA32BitNumber) {
  SetNumber("Speed", 2793);
  SetNumber("Largest", 0xFFFFFFFF);
  SetText("Text", REG_SZ, "866");
  const unsigned long long qword = 866;
  Set("Quad", REG_QWORD, &qword, sizeof qword);
  const DWORD bigEndian = 0x62030000;
  Set("BigEndian", REG_DWORD_BIG_ENDIAN, &bigEndian, sizeof bigEndian);
  const unsigned char fourBytes[] = {0x62, 0x03, 0x00, 0x00};
  Set("Binary", REG_BINARY, fourBytes, sizeof fourBytes);
  Set("Short", REG_DWORD, fourBytes, 2);

  DWORD value = 0;
  EXPECT_TRUE(Get_DWORDRegistryValue(HKEY_CURRENT_USER, keyPath_.c_str(), "Speed", &value));
  EXPECT_EQ(value, 2793u);
  EXPECT_TRUE(Get_DWORDRegistryValue(HKEY_CURRENT_USER, keyPath_.c_str(), "Largest", &value));
  EXPECT_EQ(value, 0xFFFFFFFFu);
  for (const char* name : {"Absent", "Text", "Quad", "BigEndian", "Binary", "Short"}) {
    value = 12345;
    EXPECT_FALSE(Get_DWORDRegistryValue(HKEY_CURRENT_USER, keyPath_.c_str(), name, &value)) << name;
    EXPECT_EQ(value, 12345u) << name;
  }
}

TEST(UtilityLibrary, ReadsTheMachineDescriptionOfThisSystem) {
  const char kProcessor[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
  GuardedBuffer buffer;
  DWORD cell = kBufferSize;
  ASSERT_TRUE(Get_StringRegistryValue(HKEY_LOCAL_MACHINE, kProcessor, "VendorIdentifier",
                                      buffer.data(), &cell));
  EXPECT_FALSE(buffer.text().empty());
  DWORD mhz = 0;
  EXPECT_TRUE(Get_DWORDRegistryValue(HKEY_LOCAL_MACHINE, kProcessor, "~MHz", &mhz));
  // A text read of the number fails, and so does a number read of a text.
  EXPECT_FALSE(
      Get_StringRegistryValue(HKEY_LOCAL_MACHINE, kProcessor, "~MHz", buffer.data(), &cell));
  EXPECT_FALSE(Get_DWORDRegistryValue(HKEY_LOCAL_MACHINE, kProcessor, "VendorIdentifier", &mhz));
}

TEST(UtilityLibrary, NamesAndNumbers) {
  char computer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = sizeof computer;
  ASSERT_TRUE(GetComputerNameA(computer, &size));
  EXPECT_STREQ(win32::Get_MachineName(), computer);

  char user[257];
  size = sizeof user;
  ASSERT_TRUE(GetUserNameA(user, &size));
  EXPECT_STREQ(win32::Get_UserName(), user);

  const char* system = win32::Get_SystemDirectory();
  ASSERT_NE(system, nullptr);
  char expected[MAX_PATH + 1];
  ASSERT_GT(GetSystemDirectoryA(expected, sizeof expected), 0u);
  EXPECT_STREQ(system, expected);

  EXPECT_STREQ(win32::IntChar(0), "0");
  EXPECT_STREQ(win32::IntChar(7), "7");
  EXPECT_STREQ(win32::IntChar(255), "255");
}

}  // namespace
