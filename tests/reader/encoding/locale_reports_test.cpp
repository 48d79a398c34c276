// Reports that the real exe wrote under Wine in the locales of other
// languages (tests/golden/locales, by scripts/make-locale-reports), each in
// its Windows ANSI code page: their texts read in that page, as Unicode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/encoding/code_page.h"
#include "reader/encoding/page_hint.h"
#include "reader/parse/document.h"
#include "reader/parse/facts.h"
#include "reader/parse/status.h"
#include "tests/reader/golden.h"

namespace {

using Kind = reader::encoding::PageHint::Kind;

// The system's part of PATH, before the part each locale's user has.
const std::string kSystemPath =
    "C:\\windows\\system32;C:\\windows;C:\\windows\\system32\\wbem;"
    "C:\\windows\\system32\\WindowsPowershell\\v1.0;";

struct LocaleReport {
  const char* file;  // in tests/golden/locales
  const char* page;
  const char* processorName;
  const char* userName;
  const char* temporary;
  std::string path;
  const char* volumeName;  // drive C:'s
  Kind hintInCp1252;       // what the page hint says when the report is read in cp1252
};

// Wine cuts a double-byte TEMP, PATH and user name to as many bytes as they
// have characters: TEMP loses its end, the Japanese PATH ends in a lead byte
// alone, and so does the Korean user name (both read as U+FFFD).
const LocaleReport kReports[] = {
    {"cp932-ja.txt", "cp932", u8"テスト プロセッサ 3.0GHz", u8"山田", u8"C:\\一時\\Te",
     kSystemPath + u8"C:\\プログラ\uFFFD", u8"システム", Kind::LooksDoubleByte},
    {"cp936-zh.txt", "cp936", u8"测试 处理器 3.0GHz", u8"王", u8"C:\\临时\\Te",
     kSystemPath + u8"C:\\程序\\工具;C:\\Tools", u8"系统", Kind::LooksDoubleByte},
    {"cp949-ko.txt", "cp949", u8"테스트 프로세서 3.0GHz", u8"김\uFFFD", u8"C:\\임시\\Te",
     kSystemPath + u8"C:\\프로그램\\도구;C:\\Too", u8"시스템", Kind::LooksDoubleByte},
    {"cp950-zh.txt", "cp950", u8"測試 處理器 3.0GHz", u8"歐陽", u8"C:\\暫存\\Te",
     kSystemPath + u8"C:\\程式\\工具;C:\\Tools", u8"系統", Kind::LooksLike},
    {"cp1251-ru.txt", "cp1251", u8"Процессор Эльбрус 2.0 ГГц", u8"Иван", u8"C:\\Временно\\Temp",
     kSystemPath + u8"C:\\Программы\\Утилиты;C:\\Tools\\bin", u8"СИСТЕМА", Kind::None},
    {"cp1250-pl.txt", "cp1250", u8"Procesor Łączność 2.0 GHz", u8"Michał", u8"C:\\Użytkownik\\Temp",
     kSystemPath + u8"C:\\Narzędzia\\Źródła;C:\\Tools\\bin", u8"DYSK-ŻÓŁW", Kind::Unassigned},
    {"cp1253-el.txt", "cp1253", u8"Επεξεργαστής 2.0 GHz", u8"Γιώργος", u8"C:\\Προσωρινά\\Temp",
     kSystemPath + u8"C:\\Εφαρμογές;C:\\Tools\\bin", u8"ΣΥΣΤΗΜΑ", Kind::None},
    {"cp1254-tr.txt", "cp1254", u8"İşlemci Çekirdek 2.0 GHz", u8"Şükrü", u8"C:\\Geçici\\Temp",
     kSystemPath + u8"C:\\Araçlar\\İşlem;C:\\Tools\\bin", u8"SİSTEM", Kind::None},
    {"cp1255-he.txt", "cp1255", u8"מעבד 2.0 GHz", u8"דוד", u8"C:\\זמני\\Temp",
     kSystemPath + u8"C:\\תוכניות;C:\\Tools\\bin", u8"מערכת", Kind::None},
    {"cp1256-ar.txt", "cp1256", u8"معالج 2.0 GHz", u8"محمد", u8"C:\\مؤقت\\Temp",
     kSystemPath + u8"C:\\برامج;C:\\Tools\\bin", u8"النظام", Kind::None},
    {"cp874-th.txt", "cp874", u8"หน่วยประมวลผล 2.0 GHz", u8"สมชาย", u8"C:\\ชั่วคราว\\Temp",
     kSystemPath + u8"C:\\โปรแกรม;C:\\Tools\\bin", u8"ระบบ", Kind::None},
    // Vietnamese as cp1258 holds it: a tone mark apart from its letter.
    {"cp1258-vi.txt", "cp1258", u8"B\u00F4\u0323 x\u01B0\u0309 ly\u0301 2.0 GHz",
     u8"Nguy\u00EA\u0303n", u8"C:\\Ta\u0323m\\Temp",
     kSystemPath + u8"C:\\Ch\u01B0\u01A1ng tri\u0300nh;C:\\Tools\\bin",
     u8"H\u00CA\u0323 TH\u00D4\u0301NG", Kind::None},
};

std::string Value(const std::vector<reader::Fact>& facts, const char* section, const char* key,
                  char letter = 0) {
  const std::string* value = reader::FactValue(facts, section, key, letter);
  return value != nullptr ? *value : "(none)";
}

TEST(ReaderLocaleReports, EachReadsInItsPageAsUnicode) {
  for (const LocaleReport& r : kReports) {
    SCOPED_TRACE(r.file);
    const std::string bytes = reader_test::Golden(std::string("locales/") + r.file);
    ASSERT_FALSE(bytes.empty());
    reader::CodePage page;
    ASSERT_TRUE(reader::CodePage::ByName(r.page, &page));
    const reader::Document doc = reader::Parse(bytes);
    EXPECT_TRUE(reader::Assess(doc).IsWhole());
    const std::vector<reader::Fact> facts = reader::Facts(doc, page);
    EXPECT_EQ(Value(facts, "processor", "processor_name"), r.processorName);
    EXPECT_EQ(Value(facts, "windows_network", "user_name"), r.userName);
    EXPECT_EQ(Value(facts, "directory", "temporary"), r.temporary);
    EXPECT_EQ(Value(facts, "directory", "path"), r.path);
    EXPECT_EQ(Value(facts, "drive", "volume_name", 'C'), r.volumeName);
    // Read in its own page nothing looks amiss; in the default one, a
    // double-byte report looks like one, and Polish has bytes cp1252 lacks.
    EXPECT_EQ(reader::encoding::HintPage(bytes, page).kind, Kind::None);
    const reader::encoding::PageHint hint = reader::encoding::HintPage(bytes, reader::CodePage());
    EXPECT_EQ(hint.kind, r.hintInCp1252) << reader::encoding::HintWords(hint);
  }
}

TEST(ReaderLocaleReports, WithoutAPageTheJapaneseReportKeepsItsWindows1252Text) {
  const std::string bytes = reader_test::Golden("locales/cp932-ja.txt");
  const std::vector<reader::Fact> facts = reader::Facts(reader::Parse(bytes), reader::CodePage());
  EXPECT_EQ(Value(facts, "directory", "temporary"), u8"C:\\ˆêŽž\\Te");
  EXPECT_EQ(Value(facts, "windows_network", "user_name"), u8"ŽR“c");
  EXPECT_EQ(reader::encoding::HintWords(reader::encoding::HintPage(bytes, reader::CodePage())),
            "looks like a double-byte page");
  EXPECT_EQ(reader::encoding::HintWords(reader::encoding::HintPage(
                reader_test::Golden("locales/cp950-zh.txt"), reader::CodePage())),
            "looks like cp950");
}

}  // namespace
