/*
 * Judges a parsed Document against the report's template table and turns the resulting reasons and
 * notes into printed words. Assess makes several passes over the sections: order by rank with
 * drive blocks by rising letter, the sections that must appear, stray and extra empty lines, and
 * the lines each section must hold. Each fault goes through Verdict::Fail, which keeps the worst
 * status so far and appends the reason, and marks the section in verdict.partial. Words and
 * StatusText render reasons only at print time, so the enum values, not their text, carry the
 * meaning.
 */
#include "reader/parse/status.h"

#include <algorithm>
#include <utility>

namespace reader {

const char* StatusName(Status status) {
  switch (status) {
    case Status::Whole:
      return "whole";
    case Status::Partial:
      return "partial";
    case Status::NotAReport:
      return "not a report";
    case Status::Unreadable:
      return "unreadable";
  }
  // Reached only for a value outside the four enumerators, which gets an empty name.
  return "";
}

void Verdict::Fail(Status worse, Reason reason) {
  // Relies on Status being declared from best to worst: a Partial failure after NotAReport leaves
  // the status at NotAReport, since std::max keeps the larger of 2 and 1.
  status = std::max(status, worse);
  reasons.push_back(std::move(reason));
}

bool Verdict::Has(NoteKind kind) const {
  return std::any_of(notes.begin(), notes.end(), [kind](const Note& n) { return n.kind == kind; });
}

bool IsFileNote(const Note& note) {
  // Every note kind except NotRendered counts as describing how the file was stored.
  return note.kind != NoteKind::NotRendered;
}

namespace {

// A section as reasons name it: its name, a drive with its letter.
std::string Where(SectionKind kind, char letter) {
  // A Drive section with letter 'C' reads "Drive C:"; letter 0 gives the bare section name.
  std::string where = SectionName(kind);
  if (letter != 0) {
    where += ' ';
    where += letter;
    where += ':';
  }
  return where;
}

}  // namespace

std::string Words(const Reason& reason, bool withNumber) {
  const std::string number = std::to_string(reason.number);
  const auto at = [&](const char* what, const char* where) {
    return withNumber ? std::string(what) + where + number : std::string(what);
  };
  switch (reason.kind) {
    case ReasonKind::CutShort:
      return at("cut short", " after line ");
    case ReasonKind::HoldsReports:
      return "holds " + number + " reports";
    case ReasonKind::OutOfOrder:
      return at("out of order", " at line ");
    case ReasonKind::Repeated:
      // The concatenated temporary lives until the end of the full expression, so its c_str() is
      // still valid when at copies it.
      return at(("repeated " + Where(reason.section, reason.letter)).c_str(), " at line ");
    case ReasonKind::MissingSection:
      return "missing " + Where(reason.section, 0);
    case ReasonKind::MissingLine:
      return "missing " + Where(reason.section, reason.letter) + " / " + reason.text;
    case ReasonKind::NotUnderstood:
      return at("a line not understood", " at line ");
    case ReasonKind::EmptyFile:
      return "empty file";
    case ReasonKind::Binary:
      return "binary: holds NUL bytes";
    case ReasonKind::TooLarge:
      return "larger than " + number + " bytes, far more than any report";
    case ReasonKind::NotAnOpening:
      // Quotes the first heading's pattern in the table, the line a report opens with.
      return "does not begin as a report does (an empty line, then \"" +
             std::string(ReportTable().Line(ReportTable().Opening()).pattern) + "\")";
    case ReasonKind::System:
      return reason.text;
    case ReasonKind::Folder:
      return "a folder";
    case ReasonKind::Fifo:
      return "a FIFO (named pipe)";
    case ReasonKind::Device:
      return "a device";
    case ReasonKind::Pipe:
      return "a pipe";
    case ReasonKind::Socket:
      return "a socket";
    case ReasonKind::NotRegular:
      return "not a regular file";
    case ReasonKind::LinkOutside:
      return "link leaves the folder";
    case ReasonKind::StdinTwice:
      return "standard input named twice";
    case ReasonKind::StdinUnreadable:
      return "standard input cannot be read";
  }
  return std::string();
}

std::string Words(const Note& note) {
  switch (note.kind) {
    case NoteKind::TrailingData:
      return "trailing data: " + std::to_string(note.number) +
             (note.number == 1 ? " byte" : " bytes");
    case NoteKind::LineEndsLf:
      return "line ends: LF";
    case NoteKind::LineEndsMixed:
      return "line ends: mixed";
    case NoteKind::LineEndsCrCrLf:
      return "line ends: CR CR LF";
    case NoteKind::LineEndsLfFirstLine:
      return "line ends: LF on the first line";
    case NoteKind::ReadFrom:
      return "read from " + note.text + (note.number != 0 ? " with byte-order mark" : "");
    case NoteKind::Lossy:
      return "lossy";
    case NoteKind::NotRendered:
      return "not given back by its parse";
  }
  return std::string();
}

std::vector<std::string> Words(const std::vector<Reason>& reasons) {
  std::vector<std::string> words(reasons.size());
  std::transform(reasons.begin(), reasons.end(), words.begin(),
                 [](const Reason& reason) { return Words(reason); });
  return words;
}

std::vector<std::string> Words(const std::vector<Note>& notes) {
  std::vector<std::string> words(notes.size());
  std::transform(notes.begin(), notes.end(), words.begin(),
                 [](const Note& note) { return Words(note); });
  return words;
}

std::string StatusText(const Verdict& verdict) {
  std::string text = StatusName(verdict.status);
  for (std::size_t i = 0; i < verdict.reasons.size(); ++i) {
    text += i == 0 ? ": " : ", ";
    text += Words(verdict.reasons[i]);
  }
  return text;
}

namespace {

// The template of a section's heading.
const Template& HeadingOf(const Document& doc, const Section& section) {
  // A section's first item is its heading line.
  return doc.table->Line(doc.items[section.firstItem].tmpl);
}

// Where a section stands in the report: a later section has a higher rank;
// a host failure's heading gives the rank of the block it stands for.
int Rank(const Document& doc, const Section& section) {
  // The Start section has no heading. Otherwise the heading's own rank wins, so a "GetHostName()
  // Error." heading ranks 9 like the Local Machine block it replaces, while the Host Error section
  // itself has rank 0 in the table.
  if (section.kind == SectionKind::Start) {
    return 0;
  }
  const Template& heading = HeadingOf(doc, section);
  return heading.rank != 0 ? heading.rank : doc.table->Section(section.kind).rank;
}

// The template index of the first line in slot order that the program
// always writes in this section and the section lacks, or -1.
int MissingLine(const Document& doc, const Section& section) {
  const TemplateTable& table = *doc.table;
  // A drive whose type is not asked about is its heading alone, so it can lack no line.
  if (HeadingOf(doc, section).alone) {
    return -1;
  }
  // One bit per slot that some non-heading line filled; any alternative line of a slot fills it,
  // for example either Speed form in Processor.
  std::uint64_t slots = 0;
  for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
    const Template* t = doc.TemplateOf(doc.items[i]);
    if (t != nullptr && t->role != Role::Heading) {
      slots |= std::uint64_t{1} << t->slot;
    }
  }
  const auto has = [slots](int slot) { return (slots & (std::uint64_t{1} << slot)) != 0; };
  // Details are sorted by slot, so the first gap found is the lowest slot. A required line is
  // excused when its unless slot is present: Winsock lines by slot 7, volume lines by 12 and space
  // lines by 17.
  for (const std::uint16_t d : table.Details(section.kind)) {
    const Template& t = table.Line(d);
    if (t.required && !(t.unless != 0 && has(t.unless)) && !has(t.slot)) {
      return d;
    }
  }
  return -1;
}

}  // namespace

Verdict Assess(const Document& doc) {
  const TemplateTable& table = *doc.table;
  Verdict verdict;
  // One flag per section, so IsPartial can index by section.
  verdict.partial.assign(doc.sections.size(), false);
  if (!doc.complete) {
    verdict.Fail(Status::Partial, ReasonKind::CutShort, doc.reportLines);
    // A cut report's last section is the one the cut falls in.
    verdict.partial.back() = true;
  }
  if (doc.openings > 1) {
    verdict.Fail(Status::Partial, ReasonKind::HoldsReports, doc.openings);
  }

  // After a failed host step no host block follows: the floor rises to the
  // last host rank.
  int hostEnd = 0;
  // The host failure headings have ranks 8, 9 and 10, so hostEnd is 10, above both host blocks; a
  // floor raised to it puts any later host block out of order.
  for (const std::uint16_t h : table.Headings()) {
    if (table.Line(h).endsHosts) {
      hostEnd = std::max(hostEnd, static_cast<int>(table.Line(h).rank));
    }
  }

  // The order: each section after the one before it, lettered blocks by letter.
  bool ordered = true;
  int floor = 0;
  int highest = 0;
  char letter = 0;
  std::vector<bool> seen(256, false);  // by rank
  std::vector<bool> kinds(table.Sections().size(), false);
  std::vector<bool> letters(256, false);
  // Section 0 is Start, before any heading, and is not ranked.
  for (std::size_t s = 1; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    const SectionInfo& info = table.Section(section.kind);
    const int rank = Rank(doc, section);
    const char drive = doc.Letter(section);
    // For D: then C:, both at rank 15: the floor is 15 and 'C' > 'D' is false, so C: is out of
    // order.
    const bool inOrder = rank > floor || (info.byLetter && rank == floor && drive > letter);
    // Only the first order fault becomes a reason, but seen and letters keep being filled for
    // later sections.
    if (!inOrder && ordered) {
      ordered = false;
      // Repeated when that rank, or for drives that letter, already appeared; otherwise the
      // section merely stands too early.
      const bool repeated = info.byLetter ? letters[static_cast<unsigned char>(drive)] : seen[rank];
      Reason reason;
      reason.kind = repeated ? ReasonKind::Repeated : ReasonKind::OutOfOrder;
      reason.number = section.line;
      reason.section = section.kind;
      reason.letter = drive;
      verdict.Fail(Status::Partial, std::move(reason));
      verdict.partial[s] = true;
    }
    seen[rank] = true;
    kinds[static_cast<std::size_t>(section.kind)] = true;
    if (drive != 0) {
      letters[static_cast<unsigned char>(drive)] = true;
    }
    // Only an in-order section moves the floor and letter, so one misplaced section does not shift
    // the baseline for those after it.
    if (inOrder) {
      floor = HeadingOf(doc, section).endsHosts ? hostEnd : rank;
      letter = drive;
    }
    highest = std::max(highest, rank);
  }

  // The sections every report has, and those that follow another; a report
  // cut short lacks those after its cut.
  for (const bool following : {false, true}) {
    for (const SectionInfo& info : table.Sections()) {
      const bool wanted = following ? info.after != SectionKind::Start &&
                                          kinds[static_cast<std::size_t>(info.after)]
                                    : info.required;
      if (wanted && (doc.complete || info.rank < highest) && !seen[info.rank]) {
        Reason reason;
        reason.kind = ReasonKind::MissingSection;
        reason.section = info.kind;
        verdict.Fail(Status::Partial, std::move(reason));
      }
    }
  }

  // Lines not understood; the rest of a line cut short is the cut alone.
  // Empty lines where the program writes none are lines not understood
  // too: they stand only before a heading, and before a drive's flags and
  // space lines, as many as the line allows.
  const Item* firstUnknown = nullptr;
  std::vector<bool> unknown(doc.sections.size(), false);
  for (std::size_t s = 0; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
      const Item& item = doc.items[i];
      bool odd = item.tmpl == kUnrecognised;
      // The count of '\n' in a blank item is the number of empty lines. Two before a heading pass,
      // since blanksBefore is 2; two before "Volume Flags" do not. A blank run followed by rest or
      // unrecognised text is not counted itself, and a trailing blank run at the very end is never
      // odd.
      if (item.tmpl == kBlank && i + 1 < doc.items.size()) {
        const Item& next = doc.items[i + 1];
        const Template* t = doc.TemplateOf(next);
        const auto blanks = static_cast<std::size_t>(std::count(
            doc.bytes.begin() + item.begin, doc.bytes.begin() + item.begin + item.size, '\n'));
        odd = next.tmpl != kRest && next.tmpl != kUnrecognised &&
              (t == nullptr || t->blanksBefore < blanks);
      }
      if (odd) {
        verdict.partial[s] = true;
        // The final item of a document cut mid-line marks its section partial, but the CutShort
        // reason already covers it, so it raises no NotUnderstood.
        const bool cutRest = doc.cutRest && i + 1 == doc.items.size();
        if (!cutRest) {
          unknown[s] = true;
          firstUnknown = firstUnknown != nullptr ? firstUnknown : &item;
        }
      }
    }
  }

  // The lines each section always has, but in the section a cut ends, and
  // in a section with a line not understood (most likely the one missing).
  int missingLines = 0;
  for (std::size_t s = 1; s < doc.sections.size(); ++s) {
    // Skips the section a cut ends in, and any section with a line not understood, whose odd line
    // is most likely the missing one.
    if ((!doc.complete && s + 1 == doc.sections.size()) || unknown[s]) {
      continue;
    }
    const int missing = MissingLine(doc, doc.sections[s]);
    if (missing >= 0) {
      verdict.partial[s] = true;
      // At most five MissingLine reasons, yet every section with a gap is still marked partial.
      if (++missingLines <= 5) {
        Reason reason;
        reason.kind = ReasonKind::MissingLine;
        reason.section = doc.sections[s].kind;
        reason.letter = doc.Letter(doc.sections[s]);
        reason.text = table.Line(static_cast<std::uint16_t>(missing)).label;
        verdict.Fail(Status::Partial, std::move(reason));
      }
    }
  }
  if (firstUnknown != nullptr) {
    verdict.Fail(Status::Partial, ReasonKind::NotUnderstood, firstUnknown->line);
  }

  // Trailing bytes are noted only for a complete report; after a cut they are part of the cut.
  if (doc.rest > 0 && doc.complete) {
    verdict.AddNote(NoteKind::TrailingData, doc.rest);
  }
  // CR LF line ends add no note.
  if (doc.lineEnds == LineEnds::LF) {
    verdict.AddNote(NoteKind::LineEndsLf);
  } else if (doc.lineEnds == LineEnds::Mixed) {
    verdict.AddNote(NoteKind::LineEndsMixed);
  }
  return verdict;
}

}  // namespace reader
