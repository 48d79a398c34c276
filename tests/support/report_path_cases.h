// The cases of the report name's choice, shared by the host tests (against
// stand-ins of the system's conversions) and the Windows tests (against the
// system's own): the ANSI arguments a program receives, the wide ones, and
// which of them names the file, with the name the console shows.
#ifndef TESSARY_TESTS_SUPPORT_REPORT_PATH_CASES_H
#define TESSARY_TESTS_SUPPORT_REPORT_PATH_CASES_H

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/report_path.h"

namespace report_path_cases {

using tessary::ReportNameForm;
using tessary::WCHAR;

struct Case {
  const char* what;
  unsigned codePage;
  std::vector<std::string> ansi;                    // main's arguments, the program's name first
  std::optional<std::vector<std::u16string>> wide;  // none on Windows 9x
  ReportNameForm form;
  const char* shown;  // the name in the console messages; null for the usage
  // Whether each ANSI argument is the system's best-fit conversion of its
  // wide one; not where the ANSI command line splits otherwise.
  bool convertedOneByOne;
};

constexpr unsigned kWestern = 1252;
constexpr unsigned kJapanese = 932;
constexpr unsigned kUtf8 = 65001;

inline std::vector<Case> Cases() {
  const std::string exe = "Tessary.exe";
  const std::u16string wexe = u"Tessary.exe";
  return {
      {"plain ASCII",
       kWestern,
       {exe, "C:\\reports\\pc1.txt"},
       {{wexe, u"C:\\reports\\pc1.txt"}},
       ReportNameForm::kAnsi,
       "C:\\reports\\pc1.txt",
       true},
      {"an accented letter the code page has",
       kWestern,
       {exe, "r\xe9sum\xe9.txt"},
       {{wexe, u"r\u00e9sum\u00e9.txt"}},
       ReportNameForm::kAnsi,
       "r\xe9sum\xe9.txt",
       true},
      {"Greek omega, a Latin O in the ANSI form",
       kWestern,
       {exe, "O.txt"},
       {{wexe, u"\u03a9.txt"}},
       ReportNameForm::kWide,
       "?.txt",
       true},
      {"Greek mu, the micro sign in the ANSI form",
       kWestern,
       {exe, "\xb5.txt"},
       {{wexe, u"\u03bc.txt"}},
       ReportNameForm::kWide,
       "?.txt",
       true},
      {"Greek omega where the code page has it",
       kJapanese,
       {exe, "\x83\xb6.txt"},
       {{wexe, u"\u03a9.txt"}},
       ReportNameForm::kAnsi,
       "\x83\xb6.txt",
       true},
      {"full-width reverse solidus, a real one in the ANSI form",
       kWestern,
       {exe, "a\\b.txt"},
       {{wexe, u"a\uff3cb.txt"}},
       ReportNameForm::kWide,
       "a?b.txt",
       true},
      {"full-width quotation mark, a real one in the ANSI form",
       kWestern,
       {exe, "q\"x.txt"},
       {{wexe, u"q\uff02x.txt"}},
       ReportNameForm::kWide,
       "q?x.txt",
       true},
      {"full-width reverse solidus where the code page has it",
       kJapanese,
       {exe,
        "a\x81\x5f"
        "b.txt"},
       {{wexe, u"a\uff3cb.txt"}},
       ReportNameForm::kAnsi,
       "a\x81\x5f"
       "b.txt",
       true},
      {"yen sign, the byte 5C (a reverse solidus) in code page 932",
       kJapanese,
       {exe, "sub\\x.txt"},
       {{wexe, u"sub\u00a5x.txt"}},
       ReportNameForm::kWide,
       "sub?x.txt",
       true},
      {"a double-byte character whose trail byte is 5C",
       kJapanese,
       {exe, "\x95\x5c.txt"},
       {{wexe, u"\u8868.txt"}},
       ReportNameForm::kAnsi,
       "\x95\x5c.txt",
       true},
      {"the UTF-8 code page: every character its own bytes",
       kUtf8,
       {exe, "\xce\xa9\xef\xbc\xbc\xc2\xa5\xf0\x9f\x98\x80.txt"},
       {{wexe, u"\u03a9\uff3c\u00a5\U0001F600.txt"}},
       ReportNameForm::kAnsi,
       "\xce\xa9\xef\xbc\xbc\xc2\xa5\xf0\x9f\x98\x80.txt",
       true},
      {"the UTF-8 code page: a lone surrogate, U+FFFD in the ANSI form",
       kUtf8,
       {exe, "a\xef\xbf\xbd.txt"},
       {{wexe, u"a\xd800.txt"}},
       ReportNameForm::kWide,
       "a?.txt",
       true},
      {"the UTF-8 code page: the name holds U+FFFD itself",
       kUtf8,
       {exe, "a\xef\xbf\xbd.txt"},
       {{wexe, u"a\ufffd.txt"}},
       ReportNameForm::kAnsi,
       "a\xef\xbf\xbd.txt",
       true},
      {"a lone surrogate, a question mark in the ANSI form",
       kWestern,
       {exe, "a?.txt"},
       {{wexe, u"a\xdc00.txt"}},
       ReportNameForm::kWide,
       "a?.txt",
       true},
      {"a character beyond the BMP is one question mark on the console",
       kWestern,
       {exe, "??\xe9.txt"},
       {{wexe, u"\U0001F600\u00e9.txt"}},
       ReportNameForm::kWide,
       "?\xe9.txt",
       true},
      // Tessary.exe "a＂ b.txt": the ANSI command line reads "a" b.txt".
      {"split quotes: one wide argument, two ANSI ones",
       kWestern,
       {exe, "a", "b.txt"},
       {{wexe, u"a\uff02 b.txt"}},
       ReportNameForm::kWide,
       "a? b.txt",
       false},
      // Tessary.exe a＂b c＂: the ANSI command line reads a"b c", one argument.
      {"split quotes: two wide arguments, one ANSI one",
       kWestern,
       {exe, "ab c"},
       {{wexe, u"a\uff02b", u"c\uff02"}},
       ReportNameForm::kUsage,
       nullptr,
       false},
      {"no argument", kWestern, {exe}, {{wexe}}, ReportNameForm::kUsage, nullptr, true},
      {"two arguments",
       kWestern,
       {exe, "a.txt", "b.txt"},
       {{wexe, u"a.txt", u"b.txt"}},
       ReportNameForm::kUsage,
       nullptr,
       true},
      {"no wide arguments (Windows 9x): the ANSI one as it is",
       kWestern,
       {exe, "O.txt"},
       std::nullopt,
       ReportNameForm::kAnsi,
       "O.txt",
       false},
      {"no wide arguments (Windows 9x): two ANSI ones",
       kWestern,
       {exe, "a.txt", "b.txt"},
       std::nullopt,
       ReportNameForm::kUsage,
       nullptr,
       false},
  };
}

// Runs one case against the conversions of toBytes and toWide; each
// conversion is asked for the case's code page.
inline void Run(const Case& c, const tessary::CodePageConversion& conversion) {
  SCOPED_TRACE(c.what);
  std::vector<std::string> ansiCopies = c.ansi;
  std::vector<char*> ansi;
  for (std::string& argument : ansiCopies) {
    ansi.push_back(&argument[0]);
  }
  ansi.push_back(nullptr);
  std::vector<std::vector<WCHAR>> wideCopies;
  std::vector<WCHAR*> wide;
  if (c.wide) {
    for (const std::u16string& argument : *c.wide) {
      wideCopies.emplace_back(argument.begin(), argument.end());
      wideCopies.back().push_back(0);
    }
    for (std::vector<WCHAR>& argument : wideCopies) {
      wide.push_back(argument.data());
    }
    wide.push_back(nullptr);
  }

  if (c.convertedOneByOne) {
    // The table's ANSI arguments are what the system makes of the wide ones.
    ASSERT_EQ(wideCopies.size(), ansiCopies.size());
    for (std::size_t i = 1; i < wideCopies.size(); ++i) {
      char bytes[256] = {};
      const int count = conversion.wideToBytes(c.codePage, 0, wideCopies[i].data(), -1, bytes,
                                               static_cast<int>(sizeof bytes), nullptr, nullptr);
      ASSERT_GT(count, 0) << i;
      EXPECT_EQ(std::string(bytes), c.ansi[i]) << "argument " << i;
    }
  }

  tessary::CodePageConversion codePage = conversion;
  codePage.codePage = c.codePage;
  const tessary::CommandLineForms line = {static_cast<int>(c.ansi.size()), ansi.data(),
                                          static_cast<int>(wideCopies.size()),
                                          c.wide ? wide.data() : nullptr};
  const ReportNameForm form = tessary::ChooseReportName(line, codePage);
  EXPECT_EQ(static_cast<int>(form), static_cast<int>(c.form));
  if (form == ReportNameForm::kAnsi) {
    EXPECT_EQ(std::string(ansi[1]), c.shown);
  } else if (form == ReportNameForm::kWide) {
    char shown[256];
    const std::size_t size = tessary::SpellForConsole(wide[1], codePage, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), c.shown);
    EXPECT_EQ(size, std::strlen(c.shown) + 1);
  }
}

}  // namespace report_path_cases

#endif  // TESSARY_TESTS_SUPPORT_REPORT_PATH_CASES_H
