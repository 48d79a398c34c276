#include "reader/outputs/check.h"

namespace reader {

std::string StatusAndNotes(const Verdict& verdict) {
  std::string text = StatusText(verdict);
  for (const Note& note : verdict.notes) {
    text += "; ";
    text += Words(note);
  }
  return text;
}

std::string CheckLine(std::string_view file, const Verdict& verdict) {
  std::string line(file);
  line += ": ";
  line += StatusAndNotes(verdict);
  return line;
}

}  // namespace reader
