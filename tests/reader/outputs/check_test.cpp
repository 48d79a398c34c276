// check's line for a file: its status, its reasons and its notes.
#include <gtest/gtest.h>

#include <string>

#include "reader/outputs/check.h"
#include "reader/parse/status.h"

namespace {

TEST(ReaderStatus, CheckLinesGiveTheStatusItsReasonsAndTheNotes) {
  // A fresh Verdict is whole with no notes, so the line is the name and the status alone.
  reader::Verdict verdict;
  EXPECT_EQ(reader::CheckLine("a.txt", verdict), "a.txt: whole");
  // Notes follow the status after "; ", in the order they were added.
  verdict.AddNote(reader::NoteKind::TrailingData, 2);
  verdict.AddNote(reader::NoteKind::LineEndsLf);
  EXPECT_EQ(reader::CheckLine("a.txt", verdict),
            "a.txt: whole; trailing data: 2 bytes; line ends: LF");
  // Each Fail adds a reason after the status, joined by ", "; the notes stay last, and the name
  // with a space is not quoted.
  verdict.Fail(reader::Status::Partial, reader::ReasonKind::CutShort, 9);
  verdict.Fail(reader::Status::Partial, reader::ReasonKind::HoldsReports, 2);
  EXPECT_EQ(reader::CheckLine("b c.txt", verdict),
            "b c.txt: partial: cut short after line 9, holds 2 reports; trailing data: 2 bytes; "
            "line ends: LF");
}

}  // namespace
