// Tables of many reports as CSV.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/encoding/code_page.h"
#include "reader/outputs/csv.h"
#include "reader/parse/document.h"
#include "reader/parse/status.h"
#include "tests/reader/golden.h"

namespace {

// A field is quoted only when it holds a comma, a quote or a line break, with inner quotes
// doubled; empty and blank-edged values stay bare.
TEST(ReaderCsv, FieldsAreQuotedAsRfc4180Asks) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {" blanks ", " blanks "},
  };
  for (const auto& c : cases) {
    std::string out;
    reader::CsvField(c.first, out);
    EXPECT_EQ(out, c.second);
  }
}

TEST(ReaderCsv, ForASpreadsheetACellThatWouldBeAFormulaIsMarkedAsText) {
  // Semicolon as the separator, with the formula marking turned on.
  const reader::CsvStyle excel{';', true};
  // A leading =, +, -, @, tab or CR gets an apostrophe; the CR case is quoted as well, being a
  // line break, and "a;=b" is only quoted for holding the separator, since its '=' is not first.
  const std::pair<std::string, std::string> cases[] = {
      {"=1+2", "'=1+2"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {"a;=b", "\"a;=b\""},
      {"x=1", "x=1"},
      {std::string(1, '\0') + "x", std::string(1, '\0') + "x"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string out;
    reader::CsvField(c.first, out, excel);
    EXPECT_EQ(out, c.second);
  }
}

// Writes the header and then the rows of one parsed report, with a default CodePage and the Assess
// verdict filling the status column.
std::string Table(reader::Table table, const std::string& bytes, const std::string& file) {
  std::string out;
  reader::CsvHeader(table, out);
  const reader::Document doc = reader::Parse(bytes);
  reader::CsvRows(table, doc, file, reader::CodePage(), reader::Assess(doc), out);
  return out;
}

// The file name holding a comma is quoted, and the uptime of 0 days, 1 hour, 2 minutes and 3
// seconds gives 3600 + 120 + 3 = 3723.
TEST(ReaderCsv, TheWorkstationsTables) {
  const std::string bytes = reader_test::Golden("xp-workstation.txt");
  EXPECT_EQ(Table(reader::Table::Machines, bytes, "pc,1.txt"),
            "file,machine_name,user_name,os,processor,processor_count,speed_mhz,total_memory_kb,"
            "total_memory_mb,boot_type,uptime_seconds,winsock_version,code_page,status\r\n"
            "\"pc,1.txt\",WORKSTATION01,Administrator,Windows XP 5.1 (Build 2600) Service Pack 2,"
            "Intel(R) Pentium(R) 4 CPU 2.80GHz,1,2793,523760,511,Normal,3723,1.1,cp1252,whole\r\n");
  // Drives A and D give only a letter and a type, so their other fields are empty; the flags are
  // joined with "; " and need no quotes, and each gb column is its mb column over 1024 to two
  // places, as 38154 / 1024 = 37.26.
  EXPECT_EQ(Table(reader::Table::Drives, bytes, "pc.txt"),
            "file,machine_name,letter,type,volume_name,file_system,serial_number,"
            "max_file_name_length,flags,total_gb,total_mb,used_gb,used_mb,free_gb,free_mb,"
            "quota_gb,quota_mb,errors,status\r\n"
            "pc.txt,WORKSTATION01,A,Removable Disk,,,,,,,,,,,,,,,whole\r\n"
            "pc.txt,WORKSTATION01,C,Fixed Disk,SYSTEM,NTFS,1C2B-3A4D,255,File Case Is Preserved.; "
            "Supports Case Sensitive Names.; Supports Unicode In Filenames.; Security Is "
            "Preserved And Enforced.; Supports File-Based Compression.,37.26,38154,25.26,25866,"
            "12.00,12288,12.00,12288,,whole\r\n"
            "pc.txt,WORKSTATION01,D,Cd-Rom Drive,,,,,,,,,,,,,,,whole\r\n");
  // One row per address, with the block it sits in and its index within that block.
  EXPECT_EQ(Table(reader::Table::Addresses, bytes, "pc.txt"),
            "file,machine_name,block,host,index,address,status\r\n"
            "pc.txt,WORKSTATION01,Local Host,WORKSTATION01,0,127.0.0.1,whole\r\n"
            "pc.txt,WORKSTATION01,Local Machine,workstation01,0,192.168.1.20,whole\r\n");
}

TEST(ReaderCsv, FailureTextsAreEmptyFieldsAndTextsAreDecoded) {
  std::string bytes = reader_test::Golden("hostile-machine.txt");
  const std::string row = Table(reader::Table::Machines, bytes, "h.txt");
  // Values the hostile report fails to give come out as empty fields rather than as failure texts;
  // 4095 is 4194303 / 1024 rounded down.
  EXPECT_EQ(row.substr(row.find("\r\n") + 2),
            "h.txt,,,,,32,,4194303,4095,,4294967,,cp1252,whole\r\n");
  bytes = reader_test::Golden("xp-workstation.txt");
  const std::string name = "\t Machine Name : WORKSTATION01 \r\n";
  // The machine name is replaced with raw bytes holding a comma and quotes, so that decoding and
  // quoting are checked together.
  bytes.replace(bytes.find(name), name.size(), "\t Machine Name : Ca\xEF\x22, \"B\" \r\n");
  const std::string decoded = Table(reader::Table::Addresses, bytes, "pc.txt");
  // The cp1252 byte comes out as its UTF-8 form, the blanks around the value are trimmed, and the
  // field is quoted with each quote doubled.
  EXPECT_NE(decoded.find("pc.txt,\"Ca\xC3\xAF\"\", \"\"B\"\"\",Local Host,"), std::string::npos)
      << decoded;
}

}  // namespace
