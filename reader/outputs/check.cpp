/*
 * Builds check's text: a verdict's status followed by its notes, each note after "; ", optionally
 * prefixed by the file name. It also builds the wording for a leftover save together with its
 * time.
 */
#include "reader/outputs/check.h"

#include "reader/input/reading.h"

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

std::string LeftoverWords(long long modified) {
  // A negative time prints as unknown; Loader uses -1 when it learnt no time.
  return "leftover of an unfinished save (modified " +
         (modified < 0 ? std::string("unknown") : IsoTime(modified)) + ")";
}

std::string LeftoverLine(std::string_view file, long long modified) {
  std::string line(file);
  line += ": ";
  line += LeftoverWords(modified);
  return line;
}

}  // namespace reader
