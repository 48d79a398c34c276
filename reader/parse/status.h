// What the reader says of each file it was given: one status, the reasons
// behind it, and notes on how the file was read. check, json and every CSV
// table give the same status for a file, and the exit status follows it.
//
// A reason or a note is a kind with its numbers and names; it becomes words
// only where it is printed (Words), and no code looks at those words.
#ifndef TESSARY_READER_PARSE_STATUS_H
#define TESSARY_READER_PARSE_STATUS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/parse/document.h"

namespace reader {

// From best to worst.
enum class Status : std::uint8_t {
  Whole,       // a whole report, every line understood
  Partial,     // a report, but not all of it: cut short, a section missing, ...
  NotAReport,  // bytes that are no report
  Unreadable,  // the file could not be read: the system's reason
};

// "whole", "partial", "not a report", "unreadable".
const char* StatusName(Status status);

enum class ReasonKind : std::uint8_t {
  // partial
  CutShort,        // number: the last line read
  HoldsReports,    // number: how many openings
  OutOfOrder,      // number: the heading's line
  Repeated,        // section (and letter) repeated, number: its heading's line
  MissingSection,  // section
  MissingLine,     // section (and letter), text: the label of the line missing
  NotUnderstood,   // number: the first line not understood
  // not a report
  EmptyFile,
  Binary,        // holds NUL bytes
  TooLarge,      // number: the limit in bytes
  NotAnOpening,  // does not begin as a report does
  // unreadable
  System,  // text: the system's reason
  Folder,
  Fifo,
  Device,
  Pipe,
  Socket,
  NotRegular,
  LinkOutside,  // a link to a file outside the folder it was found in
  StdinTwice,   // standard input named twice
  StdinUnreadable,
};

struct Reason {
  ReasonKind kind = ReasonKind::System;
  std::uint64_t number = 0;
  SectionKind section = SectionKind::Start;
  char letter = 0;   // a drive's
  std::string text;  // the system's reason (System); a line's label (MissingLine)
};

enum class NoteKind : std::uint8_t {
  TrailingData,         // number: bytes after the report's last line
  LineEndsLf,           // every line ends in LF alone
  LineEndsMixed,        // some in CR LF, some in LF
  LineEndsCrCrLf,       // a copy whose CR LF became CR CR LF (read back)
  LineEndsLfFirstLine,  // a copy that lost the first line's CR (read back)
  ReadFrom,             // text: the encoding a re-encoded copy was read from; number: 1 with a
                        // byte-order mark
  Lossy,                // the file's bytes cannot be given back from what was read
  LooksLike,            // text: the double-byte page the bytes look written in
  LooksDoubleByte,      // the bytes look written in a double-byte page, of several
  Unassigned,           // text: the page in use, which leaves some of the bytes unassigned
  NotRendered,          // check: the parsed report does not give its bytes back
};

struct Note {
  NoteKind kind = NoteKind::Lossy;
  std::uint64_t number = 0;
  std::string text;
};

// Whether a note tells how the file was stored rather than what the machine
// is (every note today): diff --files compares them.
bool IsFileNote(const Note& note);

struct Verdict {
  Status status = Status::Whole;
  // Why the status is not whole: for partial each reason; for not a report
  // and unreadable the one reason.
  std::vector<Reason> reasons;
  // How the file was read, without making it less than whole.
  std::vector<Note> notes;
  // By the document's section index: the section is not all there (cut in
  // it, a line missing or not understood), so its lists may be short.
  std::vector<bool> partial;

  // Records a reason; the status becomes the worse of the two.
  void Fail(Status worse, Reason reason);
  void Fail(Status worse, ReasonKind kind, std::uint64_t number = 0) {
    Reason reason;
    reason.kind = kind;
    reason.number = number;
    Fail(worse, std::move(reason));
  }
  void AddNote(NoteKind kind, std::uint64_t number = 0, std::string text = std::string()) {
    notes.push_back(Note{kind, number, std::move(text)});
  }
  bool Has(NoteKind kind) const;
  bool IsWhole() const { return status == Status::Whole; }
};

// The words of a reason: "cut short after line 40", "missing Memory
// Information", "missing Drive C: / Volume Name", "binary: holds NUL bytes".
// withNumber false leaves out the line number ("cut short"), so that reasons
// of one kind count together.
std::string Words(const Reason& reason, bool withNumber = true);
// "trailing data: 2 bytes", "read from UTF-16LE", "line ends: LF", "lossy".
std::string Words(const Note& note);
std::vector<std::string> Words(const std::vector<Reason>& reasons);
std::vector<std::string> Words(const std::vector<Note>& notes);

// The status with its reasons: "whole", "partial: cut short after line 40,
// missing Memory Information", "not a report: binary: holds NUL bytes".
std::string StatusText(const Verdict& verdict);

// What a parsed report's own bytes say: whole, or partial with its reasons,
// and the notes its line ends and trailing data give. The structure is
// checked against the document's template table: its sections in their
// ranks' order, each once (drive blocks once per letter, letters rising),
// the sections every report has, and in each section the lines the program
// always writes.
Verdict Assess(const Document& doc);

// Whether section s of a verdict's document is marked partial.
inline bool IsPartial(const Verdict& verdict, std::size_t s) {
  return s < verdict.partial.size() && verdict.partial[s];
}

}  // namespace reader

#endif  // TESSARY_READER_PARSE_STATUS_H
