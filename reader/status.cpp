#include "reader/status.h"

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
  return "";
}

void Verdict::Fail(Status worse, std::string reason) {
  status = std::max(status, worse);
  reasons.push_back(std::move(reason));
}

std::string StatusText(const Verdict& verdict) {
  std::string text = StatusName(verdict.status);
  for (std::size_t i = 0; i < verdict.reasons.size(); ++i) {
    text += i == 0 ? ": " : ", ";
    text += verdict.reasons[i];
  }
  return text;
}

std::string CheckLine(std::string_view file, const Verdict& verdict) {
  std::string line(file);
  line += ": ";
  line += StatusText(verdict);
  for (const std::string& note : verdict.notes) {
    line += "; ";
    line += note;
  }
  return line;
}

namespace {

// Where a section stands in the report: a later section has a higher rank.
// The host blocks end in one of six ways (Local Host then Local Machine,
// either of them failing, or the release failing after both).
constexpr int kHostRank = 8;
constexpr int kMachineRank = 9;
constexpr int kDriveRank = 15;

int Rank(const Document& doc, const Section& section) {
  switch (section.kind) {
    case SectionKind::Start:
      return 0;
    case SectionKind::SystemBios:
      return 1;
    case SectionKind::VideoBios:
      return 2;
    case SectionKind::OsVersion:
      return 3;
    case SectionKind::Processor:
      return 4;
    case SectionKind::WindowsNetwork:
      return 5;
    case SectionKind::Memory:
      return 6;
    case SectionKind::Winsock:
      return 7;
    case SectionKind::LocalHost:
      return kHostRank;
    case SectionKind::LocalMachine:
      return kMachineRank;
    case SectionKind::HostError: {
      const std::string_view label = Templates()[doc.items[section.firstItem].tmpl].label;
      if (label == "WSAStartup() Error." || label == "GetHostByName() Error 1.") {
        return kHostRank;
      }
      return label == "WSACleanup() Error." ? 10 : kMachineRank;
    }
    case SectionKind::BootType:
      return 11;
    case SectionKind::Command:
      return 12;
    case SectionKind::Directory:
      return 13;
    case SectionKind::UpTime:
      return 14;
    case SectionKind::Drive:
      return kDriveRank;
    case SectionKind::Display:
      return 16;
    case SectionKind::Mouse:
      return 17;
    case SectionKind::MouseMetrics:
      return 18;
  }
  return 0;
}

// The sections every report has, by rank; the host ranks stand for the
// first host block and for what follows Local Host.
struct Required {
  int rank;
  const char* name;
};
constexpr Required kRequired[] = {
    {1, "System Bios"},          {2, "Video Bios"},
    {3, "Os Version"},           {4, "Processor"},
    {5, "Windows Network"},      {6, "Memory Information"},
    {7, "Winsock Information"},  {kHostRank, "Local Host"},
    {11, "Boot Type"},           {12, "Command"},
    {13, "Directory"},           {14, "Windows Up-Time"},
    {16, "Display Information"}, {17, "Mouse Information"},
    {18, "Mouse Metrics"},
};

std::string Where(const Document& doc, const Section& section) {
  std::string where = SectionName(section.kind);
  if (section.kind == SectionKind::Drive) {
    where += " ";
    where += doc.Text(doc.items[section.firstItem].holes[0]);
    where += ":";
  }
  return where;
}

// The label of the first line the program always writes in this section
// that the section lacks, or nullptr.
const char* MissingLine(const Document& doc, const Section& section) {
  const auto& templates = Templates();
  std::uint32_t slots = 0;
  for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
    const Item& item = doc.items[i];
    if (item.tmpl < templates.size() && templates[item.tmpl].role != Role::Heading) {
      slots |= 1u << templates[item.tmpl].slot;
    }
  }
  auto has = [slots](int slot) { return (slots & (1u << slot)) != 0; };
  std::uint32_t required = 0;  // slots
  switch (section.kind) {
    case SectionKind::SystemBios:
    case SectionKind::OsVersion:
    case SectionKind::WindowsNetwork:
    case SectionKind::Memory:
      required = 0xE;  // 1 to 3
      break;
    case SectionKind::VideoBios:
    case SectionKind::MouseMetrics:
      required = 0x6;
      break;
    case SectionKind::Processor:
      required = 0x3FE;  // 1 to 9
      break;
    case SectionKind::Winsock:
      required = has(7) ? 0 : 0x7E;  // the five figures and "installed", or the failure
      break;
    case SectionKind::LocalHost:
    case SectionKind::LocalMachine:
    case SectionKind::UpTime:
      required = 0x2;
      break;
    case SectionKind::Display:
    case SectionKind::Mouse:
      required = 0x1E;
      break;
    case SectionKind::Drive: {
      // Fixed, remote and RAM drives are asked about their volume and space;
      // the others show their caption alone.
      const std::string_view type = templates[doc.items[section.firstItem].tmpl].label;
      if (type == "Fixed Disk" || type == "Remote Network Drive" ||
          type == "High Speed RAM Drive") {
        required = (has(12) ? 0 : 0x3E) | (has(17) ? 0 : 0x1E000);
      }
      break;
    }
    default:
      break;  // boot type, command and directory lines may all be left out
  }
  for (int slot = 1; slot < 32; ++slot) {
    if ((required & (1u << slot)) != 0 && !has(slot)) {
      const auto missing = std::find_if(templates.begin(), templates.end(), [&](const Template& t) {
        return t.section == section.kind && t.slot == slot && t.role != Role::Heading;
      });
      if (missing != templates.end()) {
        return missing->label;
      }
    }
  }
  return nullptr;
}

}  // namespace

Verdict Assess(const Document& doc) {
  Verdict verdict;
  verdict.partial.assign(doc.sections.size(), false);
  if (!doc.complete) {
    verdict.Fail(Status::Partial, "cut short after line " + std::to_string(doc.reportLines));
    verdict.partial.back() = true;
  }
  if (doc.openings > 1) {
    verdict.Fail(Status::Partial, "holds " + std::to_string(doc.openings) + " reports");
  }

  // The order: each section after the one before it, drives by letter.
  std::string order;
  int floor = 0;
  int highest = 0;
  bool hostBlock = false;  // Local Host stands, so Local Machine or its failure must follow
  bool afterHost = false;
  char letter = 0;
  std::vector<bool> seen(kDriveRank + 4, false);
  std::vector<bool> letters(256, false);
  for (std::size_t s = 1; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    const int rank = Rank(doc, section);
    const char drive = section.kind == SectionKind::Drive
                           ? doc.Text(doc.items[section.firstItem].holes[0])[0]
                           : '\0';
    const bool inOrder =
        rank > floor || (rank == kDriveRank && floor == kDriveRank && drive > letter);
    if (!inOrder && order.empty()) {
      const bool repeated = section.kind == SectionKind::Drive
                                ? letters[static_cast<unsigned char>(drive)]
                                : seen[static_cast<std::size_t>(rank)];
      order = (repeated ? "repeated " + Where(doc, section) + " at line "
                        : std::string("out of order at line ")) +
              std::to_string(section.line);
      verdict.partial[s] = true;
    }
    seen[static_cast<std::size_t>(rank)] = true;
    if (drive != 0) {
      letters[static_cast<unsigned char>(drive)] = true;
    }
    if (inOrder) {
      floor = rank;
      letter = drive;
      // A failed host step ends the host blocks.
      if (section.kind == SectionKind::HostError) {
        floor = 10;
      }
    }
    hostBlock = hostBlock || section.kind == SectionKind::LocalHost;
    afterHost = afterHost || rank == kMachineRank;
    highest = std::max(highest, rank);
  }
  if (!order.empty()) {
    verdict.Fail(Status::Partial, order);
  }

  // The sections every report has; a report cut short lacks those after the cut.
  for (const Required& required : kRequired) {
    if ((doc.complete || required.rank < highest) &&
        !seen[static_cast<std::size_t>(required.rank)]) {
      verdict.Fail(Status::Partial, std::string("missing ") + required.name);
    }
  }
  if (hostBlock && !afterHost && (doc.complete || kMachineRank < highest)) {
    verdict.Fail(Status::Partial, "missing Local Machine");
  }

  // Lines not understood; the rest of a line cut short is the cut alone.
  const Item* firstUnknown = nullptr;
  std::vector<bool> unknown(doc.sections.size(), false);
  for (std::size_t s = 0; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
      const Item& item = doc.items[i];
      if (item.tmpl == kUnrecognised) {
        verdict.partial[s] = true;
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
    if ((!doc.complete && s + 1 == doc.sections.size()) || unknown[s]) {
      continue;
    }
    if (const char* label = MissingLine(doc, doc.sections[s])) {
      verdict.partial[s] = true;
      if (++missingLines <= 5) {
        verdict.Fail(Status::Partial, "missing " + Where(doc, doc.sections[s]) + " / " + label);
      }
    }
  }
  if (firstUnknown != nullptr) {
    verdict.Fail(Status::Partial,
                 "a line not understood at line " + std::to_string(firstUnknown->line));
  }

  if (doc.rest > 0 && doc.complete) {
    verdict.notes.push_back("trailing data: " + std::to_string(doc.rest) +
                            (doc.rest == 1 ? " byte" : " bytes"));
  }
  if (doc.lineEnds == LineEnds::LF) {
    verdict.notes.emplace_back("line ends: LF");
  } else if (doc.lineEnds == LineEnds::Mixed) {
    verdict.notes.emplace_back("line ends: mixed");
  }
  return verdict;
}

}  // namespace reader
