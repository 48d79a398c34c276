/*
 * Turns the outcome of two compared fleets into output appended to out, either as text for people
 * or as JSON Lines. WriteChanges takes the pairs from FleetChanges::Matches and asks
 * FleetChanges::Outcome what became of each machine, which also fills one FleetCounts. It hands
 * the result to the text or JSON writer for that machine, then calls flush. In text, the added and
 * removed machines are listed first in a pass of their own, so the per-machine text writer skips
 * them; JSON writes every match in order. Both forms end with the totals.
 */
#include "reader/fleet/changes.h"

#include <utility>

#include "reader/outputs/json_writer.h"

namespace reader {

namespace {

// Writes nothing for an absent side, so an added machine has no "old" object and a removed one has
// no "new". The check line appears only for a report that is not whole.
void WriteSide(JsonWriter& w, const char* key, const FleetReport* report) {
  if (report == nullptr) {
    return;
  }
  w.Key(key).BeginObject();
  w.Key("file").String(report->file);
  w.Key("whole").Bool(report->whole);
  if (!report->whole) {
    w.Key("check").String(report->checkLine);
  }
  w.EndObject();
}

void WriteMachineJson(const MachineChange& change, std::string& out) {
  JsonWriter w(out);
  w.BeginObject();
  w.Key("machine").String(change.machine);
  w.Key("state").String(MachineStateName(change.state));
  // How the pair was matched only means something when both sides exist. "because" and the new
  // side's path key appear only for a match by path, since MatchedBecause gives nullptr for a
  // match by name.
  if (change.old != nullptr && change.now != nullptr) {
    w.Key("matched_by").String(MatchedByName(change.match.by));
    if (const char* because = MatchedBecause(change.match.by)) {
      w.Key("because").String(because);
      w.Key("path").String(change.now->key.path);
    }
  }
  if (change.changedWhileRead != nullptr) {
    w.Key("file_changed_while_read").String(change.changedWhileRead->file);
  }
  WriteSide(w, "old", change.old);
  WriteSide(w, "new", change.now);
  w.Key("changes").BeginArray();
  for (const Difference& difference : change.differences) {
    WriteDifference(w, difference);
  }
  w.EndArray();
  w.EndObject();
  out += '\n';
}

// Adds the report's check line under its machine when the report is not whole. The cut note goes
// only on a partial report that was paired, since only a pair is compared.
void AppendNotWhole(const FleetReport& report, bool paired, std::string& out) {
  if (report.whole) {
    return;
  }
  out += "  ! " + report.checkLine;
  out += paired && report.partial ? " (compared up to its cut)\n" : "\n";
}

void WriteMachineText(const MachineChange& change, std::string& out) {
  if (change.old == nullptr || change.now == nullptr) {
    return;  // written first, with every machine added and removed
  }
  const bool changed = !change.differences.empty();
  // A pair with no differences is left out unless it is not whole or a file changed while read;
  // those pairs show with "!" rather than "~".
  if (!changed && change.whole && change.changedWhileRead == nullptr) {
    return;
  }
  out += (changed ? "~ machine " : "! machine ") + change.shown + ": " + change.old->file + " -> " +
         change.now->file;
  if (const char* because = MatchedBecause(change.match.by)) {
    out += " (matched by path: ";
    out += because;
    out += ")";
  }
  if (change.changedWhileRead != nullptr) {
    out += " (changed while read: " + change.changedWhileRead->file + ")";
  }
  out += "\n";
  AppendNotWhole(*change.old, true, out);
  AppendNotWhole(*change.now, true, out);
  AppendDifferences(change.differences, "  ", out);
}

}  // namespace

ChangesOutcome WriteChanges(const FleetChanges& fleet, bool json, const ReadFacts& read,
                            std::string& out, const std::function<void()>& flush) {
  // The new side's order comes first, then removed reports. The text pass below uses the indices
  // to print every unpaired report before any pair.
  const std::vector<Match> matches = fleet.Matches();
  // Text: the machines added and removed first, then each changed.
  if (!json) {
    for (const Match& match : matches) {
      if (match.old < 0 || match.now < 0) {
        const FleetReport& report =
            match.old < 0 ? fleet.Reports(FleetChanges::kNew)[static_cast<std::size_t>(match.now)]
                          : fleet.Reports(FleetChanges::kOld)[static_cast<std::size_t>(match.old)];
        out += (match.old < 0 ? "+ machine " : "- machine ") + report.ShownLabel() + ": " +
               report.file + "\n";
        AppendNotWhole(report, false, out);
      }
    }
  }
  // Outcome adds to counts on each call, so one FleetCounts gathers every match. Added and removed
  // ones are included even though text already printed them.
  FleetCounts counts;
  for (const Match& match : matches) {
    const MachineChange change = fleet.Outcome(match, read, counts);
    if (json) {
      WriteMachineJson(change, out);
    } else {
      WriteMachineText(change, out);
    }
    // flush runs once per match, after its output. It does not run after the opening list of added
    // and removed machines or after the totals.
    flush();
  }
  if (json) {
    JsonWriter w(out);
    w.BeginObject();
    w.Key("unchanged").Integer(static_cast<long long>(counts.unchanged));
    w.Key("changed").Integer(static_cast<long long>(counts.changed));
    w.Key("added").Integer(static_cast<long long>(counts.added));
    w.Key("removed").Integer(static_cast<long long>(counts.removed));
    w.Key("not_whole").Integer(static_cast<long long>(counts.notWhole));
    w.Key("changed_while_read").Integer(static_cast<long long>(counts.changedWhileRead));
    w.EndObject();
    out += '\n';
  } else {
    out += "unchanged " + std::to_string(counts.unchanged) + ", changed " +
           std::to_string(counts.changed) + ", added " + std::to_string(counts.added) +
           ", removed " + std::to_string(counts.removed) + ", not whole " +
           std::to_string(counts.notWhole);
    if (counts.changedWhileRead > 0) {
      out += ", changed while read " + std::to_string(counts.changedWhileRead);
    }
    out += "\n";
  }
  // A file changing while read outranks every other result. Otherwise any change, addition,
  // removal or report that is not whole gives kChanged.
  if (counts.changedWhileRead > 0) {
    return ChangesOutcome::kChangedWhileRead;
  }
  return counts.changed + counts.added + counts.removed + counts.notWhole > 0
             ? ChangesOutcome::kChanged
             : ChangesOutcome::kNothingChanged;
}

}  // namespace reader
