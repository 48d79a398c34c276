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

Verdict Assess(const Document& doc) {
  Verdict verdict;
  if (!doc.complete) {
    verdict.Fail(Status::Partial, "cut short after line " + std::to_string(doc.lines));
  }
  if (doc.unrecognised > 0) {
    const auto first = std::find_if(doc.items.begin(), doc.items.end(),
                                    [](const Item& item) { return item.tmpl == kUnrecognised; });
    verdict.Fail(Status::Partial, "a line not understood at line " + std::to_string(first->line));
  }
  if (doc.lineEnds == LineEnds::LF) {
    verdict.notes.emplace_back("line ends: LF");
  } else if (doc.lineEnds == LineEnds::Mixed) {
    verdict.notes.emplace_back("line ends: mixed");
  }
  return verdict;
}

}  // namespace reader
