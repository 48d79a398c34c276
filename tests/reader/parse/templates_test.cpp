// The template table owns the report's shape: the structural check follows
// a changed table, and no other file of the reader spells out its labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "reader/parse/document.h"
#include "reader/parse/status.h"
#include "reader/parse/templates.h"
#include "tests/reader/edit.h"
#include "tests/reader/golden.h"

namespace {

using reader_test::Replaced;

std::string Check(const std::string& bytes, const reader::TemplateTable& table) {
  return reader::StatusText(reader::Assess(reader::Parse(bytes, table)));
}

// The report's table with one line changed or added by change.
template <typename Change>
reader::TemplateTable Changed(Change change) {
  const reader::TemplateTable& table = reader::ReportTable();
  std::vector<reader::Template> lines = table.Lines();
  change(lines);
  return reader::TemplateTable(table.Sections(), lines);
}

TEST(ReaderTable, TheStructuralCheckFollowsTheTable) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const std::string noTemp =
      Replaced(xp, "\t Temporary: C:\\DOCUME~1\\ADMINI~1\\LOCALS~1\\Temp\r\n", "");
  const reader::TemplateTable& table = reader::ReportTable();
  EXPECT_EQ(Check(xp, table), "whole");
  EXPECT_EQ(Check(noTemp, table), "whole");  // a directory the system may leave out

  // A processor line every report would have: the reports without it lack it.
  const reader::TemplateTable cache = Changed([](std::vector<reader::Template>& lines) {
    reader::Template line = {};
    line.section = reader::SectionKind::Processor;
    line.role = reader::Role::Fact;
    line.type = reader::ValueType::Int;
    line.slot = 10;
    line.required = true;
    line.label = "Cache";
    line.pattern = "\t Cache : %dK ";
    line.keys[0] = "cache_kb";
    const auto last = std::find_if(lines.begin(), lines.end(), [](const reader::Template& t) {
      return t.section == reader::SectionKind::Processor && t.slot == 9;
    });
    lines.insert(last + 1, line);
  });
  EXPECT_EQ(Check(xp, cache), "partial: missing Processor / Cache");
  EXPECT_EQ(Check(Replaced(xp, "\t High-End Processor : True\r\n",
                           "\t High-End Processor : True\r\n\t Cache : 512K \r\n"),
                  cache),
            "whole");

  // The temporary directory made a line the program always writes.
  const reader::TemplateTable temp = Changed([](std::vector<reader::Template>& lines) {
    for (reader::Template& t : lines) {
      if (t.section == reader::SectionKind::Directory && t.slot == 3) {
        t.required = true;
        t.omissible = false;
      }
    }
  });
  EXPECT_EQ(Check(xp, temp), "whole");
  EXPECT_EQ(Check(noTemp, temp), "partial: missing Directory / Temporary");

  // A section every report has, made one that reports may leave out.
  std::vector<reader::SectionInfo> sections = table.Sections();
  sections[static_cast<std::size_t>(reader::SectionKind::Mouse)].required = false;
  const reader::TemplateTable noMouse(sections, table.Lines());
  const std::string withoutMouse = Replaced(
      xp,
      "- Mouse Information : \r\n\t Mouse Present : True \r\n\t Number Of Mouse Buttons: 3 \r\n"
      "\t Mouse Buttons Swapped : False \r\n\t Mouse Wheel Present : True \r\n\r\n",
      "");
  EXPECT_EQ(Check(withoutMouse, table), "partial: missing Mouse Information");
  EXPECT_EQ(Check(withoutMouse, noMouse), "whole");
}

// The report's labels, failure texts and section names, each written once:
// in the table. A string literal equal to one anywhere else in the reader or
// its program is a second copy of the rule (comments are not code).
std::vector<std::string> Literals(const std::string& source) {
  std::vector<std::string> literals;
  std::size_t i = 0;
  while (i < source.size()) {
    if (source.compare(i, 2, "//") == 0) {
      i = source.find('\n', i);
      continue;
    }
    if (source.compare(i, 2, "/*") == 0) {
      i = source.find("*/", i) + 2;
      continue;
    }
    if (source[i] == '\'') {
      i += source[i + 1] == '\\' ? 4 : 3;
      continue;
    }
    if (source[i] != '"') {
      ++i;
      continue;
    }
    std::string literal;
    for (++i; i < source.size() && source[i] != '"'; ++i) {
      if (source[i] == '\\' && i + 1 < source.size()) {
        const char c = source[++i];
        literal += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
      } else {
        literal += source[i];
      }
    }
    ++i;
    literals.push_back(literal);
  }
  return literals;
}

TEST(ReaderTable, NoOtherFileSpellsOutTheReportsTexts) {
  const reader::TemplateTable& table = reader::ReportTable();
  std::set<std::string> texts;
  for (const reader::Template& t : table.Lines()) {
    for (const char* text : {t.label, t.pattern, t.na, t.yes, t.no}) {
      if (text != nullptr && std::string(text).size() > 3) {
        texts.insert(text);
      }
    }
  }
  for (const reader::SectionInfo& section : table.Sections()) {
    texts.insert(section.name);
  }
  EXPECT_GT(texts.size(), 150U);
  namespace fs = std::filesystem;
  const fs::path root = fs::path(TESSARY_GOLDEN_DIR) / ".." / "..";
  std::size_t files = 0;
  for (const char* folder : {"reader", "app"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if ((extension != ".cpp" && extension != ".h") ||
          entry.path().filename() == "templates.cpp") {
        continue;
      }
      ++files;
      const std::string source = test_support::ReadFile(entry.path().string());
      for (const std::string& literal : Literals(source)) {
        EXPECT_EQ(texts.count(literal), 0U) << entry.path() << ": \"" << literal << "\"";
      }
    }
  }
  EXPECT_GT(files, 20U);
}

}  // namespace
