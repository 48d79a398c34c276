// What the reader says of each file it was given: one status, the reasons
// behind it, and notes on how the file was read. check, json and every CSV
// table give the same status for a file, and the exit status follows it.
#ifndef TESSARY_READER_STATUS_H
#define TESSARY_READER_STATUS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/report.h"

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

struct Verdict {
  Status status = Status::Whole;
  // Why the status is not whole: for partial each reason ("cut short after
  // line 40", "missing Memory Information", "holds 2 reports"); for not a
  // report and unreadable the one reason.
  std::vector<std::string> reasons;
  // How the file was read, without making it less than whole: "trailing
  // data: 2 bytes", "read from UTF-16LE", "line ends: LF", "lossy".
  std::vector<std::string> notes;
  // By the document's section index: the section is not all there (cut in
  // it, a line missing or not understood), so its lists may be short.
  std::vector<bool> partial;

  // Records a reason; the status becomes the worse of the two.
  void Fail(Status worse, std::string reason);
  bool IsWhole() const { return status == Status::Whole; }
};

// The status with its reasons: "whole", "partial: cut short after line 40,
// missing Memory Information", "not a report: binary: holds NUL bytes".
std::string StatusText(const Verdict& verdict);

// One line of check, without its line end: "FILE: STATUS[; NOTE]...".
std::string CheckLine(std::string_view file, const Verdict& verdict);

// What a parsed report's own bytes say: whole, or partial with its reasons,
// and the notes its line ends and trailing data give. The structure is
// checked against the report the program writes: its sections in their
// fixed order, each once (drives in rising letter order), and in each
// section the lines the program always writes.
Verdict Assess(const Document& doc);

// Whether section s of a verdict's document is marked partial.
inline bool IsPartial(const Verdict& verdict, std::size_t s) {
  return s < verdict.partial.size() && verdict.partial[s];
}

}  // namespace reader

#endif  // TESSARY_READER_STATUS_H
