// The report writer and its text helpers, and the rules every section writes
// by: a line longer than its buffer is written whole, and the verdict lines.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/report_run.h"
#include "platform/memory.h"
#include "report/writer.h"
#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;
using sim_test::SimTest;

class ReportWriterTest : public SimTest {};

TEST_F(ReportWriterTest, WriteReportWritesConversionsAsData) {
  EXPECT_EQ(CaptureReport([] {
              EXPECT_EQ(tessary::WriteReport("100% %d %s %n\r\n"), 1);
              tessary::WriteReport("");
              tessary::WriteReport("\t next\r\n");
            }),
            "100% %d %s %n\r\n\t next\r\n");
}

TEST_F(ReportWriterTest, WriteLineFormatsIntoTheBuffer) {
  char line[32];
  EXPECT_EQ(CaptureReport([&] { tessary::WriteLine(line, sizeof line, "\t %d-%s \r\n", -7, "x"); }),
            "\t -7-x \r\n");
  EXPECT_STREQ(line, "\t -7-x \r\n");
}

TEST_F(ReportWriterTest, WriteLineNeverOverrunsItsBuffer) {
  struct Case {
    std::size_t capacity;
    std::string value;
    std::string written;
  };
  const Case cases[] = {
      // Five characters and the terminator fill the buffer exactly.
      {6, "abc", "abc\r\n"},
      // One more does not fit, and the line is written whole.
      {6, "abcd", "abcd\r\n"},
      {8, std::string(300, 'v'), std::string(300, 'v') + "\r\n"},
  };
  for (const Case& c : cases) {
    // Guard bytes on both sides of the line buffer.
    char memory[8 + 8 + 8];
    std::memset(memory, '#', sizeof memory);
    char* line = memory + 8;
    EXPECT_EQ(
        CaptureReport([&] { tessary::WriteLine(line, c.capacity, "%s\r\n", c.value.c_str()); }),
        c.written)
        << c.capacity << " " << c.value.size();
    EXPECT_EQ(std::string(memory, 8), std::string(8, '#'));
    EXPECT_EQ(std::string(memory + 8 + c.capacity, 16 - c.capacity),
              std::string(16 - c.capacity, '#'));
  }
}

std::string Formatted(std::size_t capacity, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// FormatLine into a buffer of capacity bytes (guarded behind), as a text of
// its own; the length it returns after a '|'.
std::string Formatted(std::size_t capacity, const char* format, ...) {
  char buffer[64 + 8];
  std::memset(buffer, '#', sizeof buffer);
  std::va_list args;
  va_start(args, format);
  const std::size_t length = tessary::FormatLine(buffer, capacity, format, args);
  va_end(args);
  EXPECT_EQ(std::string(buffer + capacity, 8), std::string(8, '#')) << format;
  return std::string(buffer) + "|" + std::to_string(length);
}

// The conversions the sections use, and their flags, as printf formats them.
TEST_F(ReportWriterTest, FormatLineFormatsAsPrintf) {
  // Read at run time: the compiler does not see a null argument.
  const char* volatile nothing = nullptr;
  struct Case {
    std::string formatted;
    std::string expected;
  };
  const Case cases[] = {
      {Formatted(64, "\t %d Days, %d Hours \r\n", -12, 2147483647),
       "\t -12 Days, 2147483647 Hours \r\n|31"},
      {Formatted(64, "%c%c-%c", '1', 'A', '0'), "1A-0|4"},
      {Formatted(64, "[%5d|%-4s|%08X|%.2f|%u]", 42, "ab", 0x1C2Bu, 0.5, 7u),
       "[   42|ab  |00001C2B|0.50|7]|28"},
      {Formatted(64, "100%% %s", "sure"), "100% sure|9"},
      {Formatted(64, "%s.", nothing), "(null).|7"},
      {Formatted(64, "%s", ""), "|0"},
      // Cut to the buffer, the whole length told.
      {Formatted(8, "abc %s xyz", "12345"), "abc 123|13"},
      {Formatted(1, "%d", 123), "|3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.formatted, c.expected);
  }
}

// FormatLine held to the C library's snprintf: random formats of the kinds
// the sections write (literal text, CR LF among it, and the conversions
// they use with any flags, width and precision that apply, up to the longest
// conversion FormatLine takes, 15 characters), random values (texts without
// CR and LF, which FormatLine blanks), and every buffer size around the
// line's length: the same bytes, guard bytes behind untouched, and the same
// returned length.
namespace format_property {

struct Value {
  char type;  // 'i' int, 'u' unsigned, 'f' double, 's' text (null: "(null)")
  int i = 0;
  unsigned u = 0;
  double f = 0;
  std::string s;
  bool null = false;
};

struct Line {
  std::string format;
  std::vector<Value> values;
};

constexpr std::size_t kMaxConversions = 3;
constexpr std::size_t kGuard = 8;

std::size_t Formatted(char* out, std::size_t capacity, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::size_t length = tessary::FormatLine(out, capacity, format, args);
  va_end(args);
  return length;
}

// What snprintf is given for an argument: a null text as FormatLine prints it.
template <typename T>
T Reference(T value) {
  return value;
}
const char* Reference(const char* value) {
  return value != nullptr ? value : "(null)";
}

std::string Shown(const std::string& text) {
  std::string shown;
  for (const unsigned char c : text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, c >= 0x20 && c < 0x7f && c != '\\' ? "%c" : "\\x%02x", c);
    shown += hex;
  }
  return shown;
}

template <typename... Args>
void Compare(const Line& line, Args... args) {
  const char* format = line.format.c_str();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  const int whole = std::snprintf(nullptr, 0, format, Reference(args)...);
  ASSERT_GE(whole, 0) << Shown(line.format);
  const std::size_t length = static_cast<std::size_t>(whole);
  for (const std::size_t capacity : {std::size_t{0}, std::size_t{1}, length > 0 ? length - 1 : 0,
                                     length, length + 1, length + 2, length / 2 + 1}) {
    std::vector<char> expected(capacity + kGuard, '#');
    std::vector<char> got(capacity + kGuard, '#');
    std::snprintf(capacity > 0 ? expected.data() : nullptr, capacity, format, Reference(args)...);
#pragma GCC diagnostic pop
    EXPECT_EQ(Formatted(capacity > 0 ? got.data() : nullptr, capacity, format, args...), length)
        << Shown(line.format) << " into " << capacity;
    EXPECT_EQ(Shown(std::string(got.begin(), got.end())),
              Shown(std::string(expected.begin(), expected.end())))
        << Shown(line.format) << " into " << capacity;
  }
}

// Calls Compare with the line's values as arguments of their own types.
template <typename... Args>
void Dispatch(const Line& line, std::size_t next, Args... args) {
  if (next == line.values.size()) {
    Compare(line, args...);
    return;
  }
  if constexpr (sizeof...(Args) < kMaxConversions) {
    const Value& value = line.values[next];
    switch (value.type) {
      case 'i':
        Dispatch(line, next + 1, args..., value.i);
        break;
      case 'u':
        Dispatch(line, next + 1, args..., value.u);
        break;
      case 'f':
        Dispatch(line, next + 1, args..., value.f);
        break;
      default:
        Dispatch(line, next + 1, args..., value.null ? nullptr : value.s.c_str());
        break;
    }
  }
}

class Maker {
 public:
  explicit Maker(std::uint32_t seed) : random_(seed) {}

  Line Make() {
    Line line;
    const std::size_t conversions = Below(kMaxConversions + 1);
    for (std::size_t i = 0; i < conversions; ++i) {
      line.format += Literal();
      Conversion(&line);
    }
    line.format += Literal();
    return line;
  }

 private:
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

  // Literal text as the sections' formats hold it, CR LF and "%%" among it.
  std::string Literal() {
    static const char* const kPieces[] = {"\t ", " : ", "\r\n",         "- ",  "%%",       " X ",
                                          "(# ", ") ",  "Bytes Total ", " MB", "\xe9\xff", "."};
    std::string text;
    for (std::size_t n = Below(4); n > 0; --n) {
      text += kPieces[Below(sizeof kPieces / sizeof kPieces[0])];
    }
    return text;
  }

  std::string Digits() { return std::to_string(Below(OneIn(4) ? 1000 : 30)); }

  // One conversion, with flags (repeated, which C allows), width and
  // precision that apply to it, at most 15 characters; its value.
  void Conversion(Line* line) {
    static const struct {
      char conversion;
      const char* flags;
      bool precision;
      char type;
    } kKinds[] = {{'d', "-+ 0", true, 'i'}, {'i', "-+ 0", true, 'i'},  {'c', "-", false, 'i'},
                  {'u', "-0", true, 'u'},   {'x', "-#0", true, 'u'},   {'X', "-#0", true, 'u'},
                  {'o', "-#0", true, 'u'},  {'f', "-+ #0", true, 'f'}, {'s', "-", true, 's'}};
    const auto& kind = kKinds[Below(sizeof kKinds / sizeof kKinds[0])];
    std::string directive;
    do {
      directive = "%";
      for (std::size_t n = Below(OneIn(3) ? 12 : 3); n > 0; --n) {
        directive += kind.flags[Below(std::strlen(kind.flags))];
      }
      if (OneIn(2)) {
        directive += std::to_string(1 + Below(OneIn(4) ? 300 : 20));
      }
      if (kind.precision && OneIn(2)) {
        directive += "." + (OneIn(5) ? std::string() : Digits());
      }
      directive += kind.conversion;
    } while (directive.size() > 15);
    line->format += directive;
    Value value;
    value.type = kind.type;
    switch (kind.type) {
      case 'i': {
        static const int kEdges[] = {
            0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 'A', 255};
        value.i = OneIn(3) ? kEdges[Below(sizeof kEdges / sizeof kEdges[0])]
                           : static_cast<int>(random_());
        if (kind.conversion == 'c') {
          value.i = static_cast<int>(1 + Below(255));
        }
        break;
      }
      case 'u':
        value.u = OneIn(3) ? static_cast<unsigned>(Below(3)) * 0x7FFFFFFFu : random_();
        break;
      case 'f': {
        static const double kEdges[] = {0.0,   -0.0,  0.125,
                                        0.005, 2.675, 1e15,
                                        -37.5, 1e-9,  std::numeric_limits<double>::infinity()};
        value.f = OneIn(3) ? kEdges[Below(sizeof kEdges / sizeof kEdges[0])]
                           : std::ldexp(static_cast<double>(static_cast<int>(random_())),
                                        static_cast<int>(Below(60)) - 40);
        break;
      }
      default:
        value.null = OneIn(20);
        for (std::size_t n = Below(OneIn(4) ? 200 : 12); n > 0; --n) {
          char c;
          do {
            c = static_cast<char>(1 + Below(255));
          } while (c == '\r' || c == '\n');
          value.s += c;
        }
        break;
    }
    line->values.push_back(value);
  }

  std::mt19937 random_;
};

}  // namespace format_property

TEST_F(ReportWriterTest, FormatLineGivesWhatSnprintfGives) {
  format_property::Maker maker(20240229);
  for (int i = 0; i < 4000 && !HasFailure(); ++i) {
    const format_property::Line line = maker.Make();
    format_property::Dispatch(line, 0);
  }
}

// A value's CR and LF are written as blanks, wherever the value stands and
// whatever the line's length; the literal's own line ends stay.
TEST_F(ReportWriterTest, AValuesLineBreaksAreWrittenAsBlanks) {
  const std::string longValue = std::string(300, 'p') + "\r\n" + std::string(10, 'q');
  struct Case {
    std::size_t capacity;
    std::function<void(char* line, std::size_t capacity)> write;
    std::string written;
  };
  const Case cases[] = {
      {1024,
       [](char* line, std::size_t capacity) {
         tessary::WriteLine(line, capacity, "\t Temporary: %s\r\n",
                            "C:\\TEMP\r\n- Mouse Metrics : \r\n");
       },
       "\t Temporary: C:\\TEMP  - Mouse Metrics :   \r\n"},
      {1024,
       [](char* line, std::size_t capacity) {
         tessary::WriteLine(line, capacity, "\t Path: %s \r\n", "\rC:\\A;\nC:\\B\n");
       },
       "\t Path:  C:\\A; C:\\B  \r\n"},
      {1024,
       [](char* line, std::size_t capacity) {
         tessary::WriteLine(line, capacity, "%s\r\n", "\r\n\r\n");
       },
       "    \r\n"},
      {1024,
       [](char* line, std::size_t capacity) {
         tessary::WriteLine(line, capacity, "\r\n-Local Host %s Info :\r\n", "a\nb");
       },
       "\r\n-Local Host a b Info :\r\n"},
      // Two values on one line.
      {1024,
       [](char* line, std::size_t capacity) {
         tessary::WriteLine(line, capacity, "%s-%d-%s\r\n", "\n1", 2, "3\r");
       },
       " 1-2-3 \r\n"},
      // Longer than the line buffer: formatted again in a block of its own.
      {64,
       [&](char* line, std::size_t capacity) {
         tessary::WriteLine(line, capacity, "\t Path: %s \r\n", longValue.c_str());
       },
       "\t Path: " + std::string(300, 'p') + "  " + std::string(10, 'q') + " \r\n"},
      // A percent sign or a tab in a value stays as it is.
      {1024,
       [](char* line, std::size_t capacity) {
         tessary::WriteLine(line, capacity, "\t %s\r\n", "100%\tx");
       },
       "\t 100%\tx\r\n"},
  };
  for (const Case& c : cases) {
    std::string line(c.capacity, '\0');
    EXPECT_EQ(CaptureReport([&] { c.write(&line[0], c.capacity); }), c.written);
  }
}

// Every section's line that does not fit its line buffer, written whole.
TEST_F(ReportWriterTest, ALineLongerThanItsSectionsBufferIsWrittenWhole) {
  const std::string userName(300, 'N');
  const std::string systemDirectory = "C:\\" + std::string(1100, 's');
  const std::string hostName(2000, 'x');
  const std::string videoBiosVersion(1023, 'V');  // the longest text the value buffer holds
  struct Case {
    const char* buffer;
    std::function<void()> setUp;
    void (*section)();
    std::string line;
  };
  const Case cases[] = {
      {"Windows network, 260", [&] { sim::machine().userName = userName; },
       tessary::ReportWindowsNetwork, "\t User Name : " + userName + " \r\n"},
      {"command and directories, 1024", [&] { sim::machine().systemDirectory = systemDirectory; },
       tessary::ReportCommandAndDirectories, "\t System: " + systemDirectory + " \r\n"},
      {"hosts, 1024", [&] { sim::machine().hosts["localhost"].name = hostName; },
       tessary::ReportHosts, "\r\n-Local Host " + hostName + " Info :\r\n"},
      {"BIOS, 1024",
       [&] {
         sim::machine().registry["HARDWARE\\DESCRIPTION\\System\\VideoBiosVersion"] =
             sim::RegistryValue::String(videoBiosVersion);
       },
       tessary::ReportBios, "\t Bios Version : " + videoBiosVersion + " \r\n"},
  };
  for (const Case& c : cases) {
    sim::Reset();
    c.setUp();
    const std::string section = CaptureReport(c.section);
    EXPECT_NE(section.find(c.line), std::string::npos) << c.buffer << "\n" << section;
  }
}

// The seven verdict lines of the report: the label alone, then the false text
// for 0 and the true text for 1; any other value leaves the label's line
// open, and the next text the report writes continues it.
TEST_F(ReportWriterTest, TheSevenVerdictLines) {
  struct Case {
    const char* label;
    int index;
    const char* whenZero;
    const char* whenOne;
    void (*group)();
    const char* next;  // what the group writes after the verdict line
  };
  const Case cases[] = {
      {"\t (DBCS) User.Exe Version : ", SM_DBCSENABLED, "False\r\n", "True\r\n",
       tessary::ReportSystemGroup, "\t Debugging User.Exe Version : "},
      {"\t Debugging User.Exe Version : ", SM_DEBUG, "False\r\n", "True\r\n",
       tessary::ReportSystemGroup, "\r\n- Processor : \r\n"},
      // 1 means a low-end machine: the processor's texts are the other way round.
      {"\t High-End Processor : ", SM_SLOWMACHINE, "True\r\n", "False\r\n",
       tessary::ReportSystemGroup, "\r\n- Windows Network : \r\n"},
      {"\t Security Present: ", SM_SECURE, "False\r\n", "True\r\n", tessary::ReportSystemGroup,
       "\r\n- Memory Information :\r\n"},
      {"\t Mouse Present : ", SM_MOUSEPRESENT, "False \r\n", "True \r\n",
       tessary::ReportDisplayGroup, "\t Number Of Mouse Buttons: 3 \r\n"},
      {"\t Mouse Buttons Swapped : ", SM_SWAPBUTTON, "False \r\n", "True \r\n",
       tessary::ReportDisplayGroup, "\t Mouse Wheel Present : "},
      {"\t Mouse Wheel Present : ", SM_MOUSEWHEELPRESENT, "False \r\n", "True \r\n",
       tessary::ReportDisplayGroup, "\r\n- Mouse Metrics : \r\n"},
  };
  for (const Case& c : cases) {
    for (const int value : {0, 1, 2, -1, 7}) {
      sim::Reset();
      sim::machine().metrics[c.index] = value;
      const char* text = value == 0 ? c.whenZero : value == 1 ? c.whenOne : "";
      const std::string written = CaptureReport(c.group);
      EXPECT_NE(written.find(std::string(c.label) + text + c.next), std::string::npos)
          << c.label << value << "\n"
          << written;
    }
  }
}

TEST_F(ReportWriterTest, LTrimCopyDropsOnlyLeadingWhiteSpace) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"  12", "12"},
      {"\t\n 7 ", "7 "},
      {"\v\f\r9", "9"},
      {"", ""},
      {"   ", ""},
      {"a \t b\r\n", "a \t b\r\n"},
      {"\xA0"
       "5",
       "\xA0"
       "5"},
      {"\xFF\x85 x", "\xFF\x85 x"},
      {nullptr, "(null)"},
  };
  for (const Case& c : cases) {
    const char* copy = tessary::LTrimCopy(c.text);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, c.expected) << (c.text ? c.text : "null");
  }
}

TEST_F(ReportWriterTest, LTrimCopyGivesANewBlockOnEveryCall) {
  const char* first = tessary::LTrimCopy(" 1");
  const char* second = tessary::LTrimCopy(" 1");
  EXPECT_NE(first, second);
  EXPECT_STREQ(first, "1");
  EXPECT_STREQ(second, "1");
}

TEST_F(ReportWriterTest, LTrimCopyKeepsALongTextWithinItsBlock) {
  const std::string text = "  " + std::string(400, 'z');
  EXPECT_EQ(std::string(tessary::LTrimCopy(text.c_str())), std::string(255, 'z'));
}

TEST_F(ReportWriterTest, GetEnvVar) {
  auto& environment = sim::machine().environment;
  environment["EXACT"] = std::string(256, 'e');
  environment["TOOLONG"] = std::string(257, 'l');
  environment["Mixed"] = "C:\\x";
  environment["EMPTY"] = "";

  EXPECT_STREQ(tessary::GetEnvVar("NOT_SET"), "");
  EXPECT_EQ(std::string(tessary::GetEnvVar("EXACT")), std::string(256, 'e'));
  EXPECT_STREQ(tessary::GetEnvVar("TOOLONG"), "");
  EXPECT_STREQ(tessary::GetEnvVar("mIXED"), "C:\\x");
  EXPECT_STREQ(tessary::GetEnvVar("EMPTY"), "");

  const char* first = tessary::GetEnvVar("Mixed");
  const char* second = tessary::GetEnvVar("Mixed");
  EXPECT_NE(first, second);
}

// GetEnvironmentVariableA may report a length that says the value fitted
// while it has written every byte of the block: the text is cut at the
// block's last byte. Records that are left unwritten read as the block's
// zeros.
TEST_F(ReportWriterTest, GetEnvVarReadsNoFurtherThanItsBlock) {
  struct Case {
    sim::Fill fill;
    std::string value;
  };
  const Case cases[] = {
      {sim::Fill::Proper, "e"},  {sim::Fill::Unterminated, std::string(256, 'e')},
      {sim::Fill::Stale, ""},    {sim::Fill::Ones, std::string(256, '\xff')},
      {sim::Fill::Extremes, ""},  // a length of 0xFFFFFFFF does not fit
  };
  for (const Case& c : cases) {
    sim::machine().environment["ONE"] = "e";
    sim::machine().environmentFill["ONE"] = c.fill;
    EXPECT_EQ(std::string(tessary::GetEnvVar("ONE")), c.value) << sim::FillName(c.fill);
  }
}

// A call that writes the value and then fails (returns 0) gave no value: the
// bytes it left are not taken for one.
TEST_F(ReportWriterTest, GetEnvVarTakesNothingFromAFailedCall) {
  sim::machine().environment["TEMP"] = "C:\\TEMP";
  sim::machine().environmentFailsAfterWriting.insert("TEMP");
  EXPECT_STREQ(tessary::GetEnvVar("TEMP"), "");
  EXPECT_EQ(sim::AnswerCount(sim::Answer::EnvironmentZeroAfterWriting) > 0, true);
}

// Without memory, each helper hands out what it can (an empty text, the part
// of a line that fitted its buffer) and the run is told that memory ran out.
TEST_F(ReportWriterTest, WhatEachHelperDoesWithoutMemory) {
  char line[8];
  struct Case {
    const char* helper;
    std::function<std::string()> call;
    std::string result;
  };
  const Case cases[] = {
      {"LTrimCopy", [] { return std::string(tessary::LTrimCopy(" 12")); }, ""},
      {"GetEnvVar", [] { return std::string(tessary::GetEnvVar("windir")); }, ""},
      {"NewTextBlock",
       [] { return std::string(tessary::NewTextBlock(4) == nullptr ? "null" : "block"); }, "null"},
      {"WriteLine",
       [&] {
         return CaptureReport(
             [&] { tessary::WriteLine(line, sizeof line, "%s\r\n", "a value too long"); });
       },
       "a value"},
  };
  for (const Case& c : cases) {
    sim::Reset();
    tessary::ForgetMemoryShortage();
    // With memory, nothing is remembered.
    c.call();
    EXPECT_FALSE(tessary::MemoryRanOut()) << c.helper;
    sim::machine().allocationFailsAt = sim::calls().allocations + 1;
    EXPECT_EQ(c.call(), c.result) << c.helper;
    EXPECT_TRUE(tessary::MemoryRanOut()) << c.helper;
  }
  tessary::ForgetMemoryShortage();
}

}  // namespace
