/*
 * Builds the fleet page as files arrive. Each read report becomes a JSON object string in
 * State::machines that is left unclosed, while Summary gathers the counts, charts and problems.
 * Where there is a previous fleet, reports of both fleets go to FleetChanges. Island() then runs
 * Compare, which reopens machine objects to append "new" or "ch" members and adds change problems.
 * After that it closes every object and splices them raw into one island. Detail labels and
 * section titles are interned in one shared list, so each machine's detail carries only indices.
 * The previous fleet must be announced before the first Add, and Finish or Island comes after the
 * last file.
 */
#include "reader/page/page.h"

#include <map>
#include <numeric>
#include <string>
#include <utility>

#include "reader/input/reading.h"
#include "reader/outputs/check.h"
#include "reader/outputs/json_writer.h"
#include "reader/page/summary.h"

namespace reader {

namespace {

// A writer of the page's data island: one line, its escaping.
JsonWriter IslandWriter(std::string& out) {
  // Machine objects, problems and the island all use this same writer setup, so the pieces can be
  // spliced raw into the island and keep one escaping.
  return JsonWriter(out, 0, JsonEscaping::Island);
}

}  // namespace

// All the page's accumulated data. FleetPage owns it through state_ and deletes it, and the header
// only forward-declares it.
struct FleetPage::State {
  Summary summary;
  // Both fleets as the changes remember them: the previous one's files and
  // this one's, matched and compared when the page is finished.
  FleetChanges fleet;
  // Set by ExpectPrevious or AddPrevious. It decides whether Add keeps this fleet's reports and
  // whether Island compares and writes a "previous" object rather than null.
  bool withPrevious = false;
  std::vector<long long> machineOf;  // by file of this fleet: its machine's index, or -1

  // Each machine's object, left open for its changes since the previous
  // fleet.
  std::vector<std::string> machines;
  // Reused buffer for each machine's detail string, cleared per machine, so its capacity carries
  // over from one machine to the next.
  std::string scratch;
  std::map<std::string, int> labels;  // detail labels and titles: their index
  // Pointers to the keys of labels in order of first use. std::map nodes never move, so the
  // pointers stay valid as more labels are added.
  std::vector<const std::string*> labelOrder;

  // What the comparison with the previous fleet found.
  std::vector<std::pair<long long, std::string>> added;  // machine (or -1) and name
  // Names of previous-fleet machines that have no current report.
  std::vector<std::string> removed;
  // Filled in by FleetChanges::Outcome during Compare.
  FleetCounts counts;

  // Interns text. For example, the first "Processor" gets 0, the next new text gets 1, and
  // "Processor" again returns 0.
  int Label(const std::string& text) {
    const auto found = labels.find(text);
    if (found != labels.end()) {
      return found->second;
    }
    const int n = static_cast<int>(labelOrder.size());
    labelOrder.push_back(&labels.emplace(text, n).first->first);
    return n;
  }

  // The machine's row and detail.
  void AddMachine(const MachineView& m);
  // The changes since the previous fleet: each machine matched, the pairs
  // that differ read again and compared.
  void Compare(const ReadFacts& read);
  void WritePrevious(JsonWriter& w) const;
};

// Copying is deleted in page.h, so only one FleetPage ever deletes a given state_.
FleetPage::FleetPage() : state_(new State) {}
FleetPage::~FleetPage() {
  delete state_;
}

// Marks a previous fleet even before any of its files, so the following Adds keep this fleet's
// reports for the comparison.
void FleetPage::ExpectPrevious() {
  state_->withPrevious = true;
}

void FleetPage::AddPrevious(FleetReport report) {
  state_->withPrevious = true;
  state_->fleet.Add(FleetChanges::kOld, std::move(report));
}

// file counts every file, while at counts only read reports. For example, an unread file followed
// by a read one gives machineOf {-1, 0}. Compare indexes machineOf with match.now, the position in
// the kNew reports, and the two line up only if withPrevious was set before the first Add.
void FleetPage::Add(const MachineView& m, FleetReport report) {
  State& s = *state_;
  const std::size_t file = s.machineOf.size();
  if (s.withPrevious) {
    s.fleet.Add(FleetChanges::kNew, std::move(report));
  }
  const long long at = m.read ? static_cast<long long>(s.machines.size()) : -1;
  s.machineOf.push_back(at);
  s.summary.Add(m, file, at);
  if (m.read) {
    s.AddMachine(m);
  }
}

// Writes the machine's members but never closes the object: Compare and Island reopen it.
void FleetPage::State::AddMachine(const MachineView& m) {
  const SystemSpace system = SystemSpaceOf(m);
  machines.emplace_back();
  JsonWriter w = IslandWriter(machines.back());
  w.BeginObject();
  w.Key("f").String(m.file);
  w.Key("n").String(m.name);
  w.Key("u").String(m.user);
  // A report that has its system line with empty text gets "(not named)", which keeps it apart
  // from a report with no line at all, written as empty.
  w.Key("o").String(m.hasOs && m.os.empty() ? "(not named)" : m.os);
  w.Key("p").String(m.processorName);
  w.Key("c").Integer(m.processors);
  w.Key("k").Integer(m.memoryKb);
  // -1 when no share is known; "sx" then carries the reason text from SystemSpaceOf.
  w.Key("s").Integer(system.space == Space::Known ? system.tenths : -1);
  w.Key("sl").String(std::string(1, m.systemLetter) + ":");
  if (!system.text.empty()) {
    w.Key("sx").String(system.text);
  }
  w.Key("t").Integer(m.hasUpTime ? m.upTimeSeconds : -1);
  w.Key("st").String(StatusName(m.verdict.status));
  // "why" is written only when StatusAndNotes says more than the bare status name.
  const std::string why = StatusAndNotes(m.verdict);
  if (why != StatusName(m.verdict.status)) {
    w.Key("why").String(why);
  }
  if (m.time >= 0) {
    w.Key("m").String(IsoTime(m.time));
  }
  // The detail, one string (the browser parses one string per machine
  // far faster than thousands of small values): sections apart by a line
  // end, fields by "|"; a section's title, then each line's label and
  // value. Labels and titles are indices in the page's list of labels; a
  // line with no value has its label's index negated, less one; a volume
  // flag is its label's index after a "*", with an empty value. Within a
  // field, "\", "|" and a line end are "\\", "\|" and "\n".
  std::string& detail = scratch;
  detail.clear();
  // Appends one escaped field after a "|". For example, the value a|b becomes "|a\|b".
  auto field = [&detail](std::string_view text) {
    detail += '|';
    for (const char c : text) {
      if (c == '\\' || c == '|') {
        detail += '\\';
        detail += c;
      } else if (c == '\n') {
        detail += "\\n";
      } else {
        detail += c;
      }
    }
  };
  for (std::size_t i = 0; i < m.detail.size(); ++i) {
    const DetailSection& section = m.detail[i];
    if (i > 0) {
      detail += '\n';
    }
    detail += std::to_string(Label(section.title));
    for (const DetailLine& line : section.lines) {
      const int label = Label(line.label);
      detail += '|';
      if (line.flag) {
        detail += '*';
      }
      // A missing value negates the index less one, so label 3 becomes -4 and label 0 becomes -1,
      // never clashing with 0 itself.
      detail += std::to_string(line.missing ? -label - 1 : label);
      // Flag lines carry an empty value field, since the label already is the flag.
      field(line.flag ? std::string_view() : std::string_view(line.value));
    }
  }
  // "d" is the last member written here; the object stays open.
  w.Key("d").String(detail);
}

// Walks every match FleetChanges found. Outcome also updates counts as it goes.
void FleetPage::State::Compare(const ReadFacts& read) {
  const std::vector<FleetReport>& now = fleet.Reports(FleetChanges::kNew);
  for (const Match& match : fleet.Matches()) {
    const MachineChange change = fleet.Outcome(match, read, counts);
    if (change.now == nullptr) {
      removed.push_back(change.machine);
      continue;
    }
    // match.now is a file index of this fleet, the same numbering as machineOf.
    const auto file = static_cast<std::size_t>(match.now);
    const long long at = machineOf[file];
    if (change.old == nullptr) {
      added.emplace_back(at, change.machine);
      if (at >= 0) {
        // ResumeObject reopens the still-unclosed machine object to append "new": 1.
        IslandWriter(machines[static_cast<std::size_t>(at)]).ResumeObject().Key("new").Integer(1);
      }
      continue;
    }
    // Uses the file name when the current report's key gives no machine name.
    const std::string& who = now[file].key.machine.empty() ? now[file].file : change.machine;
    if (change.changedWhileRead != nullptr) {
      summary.Problem(file, at, "changed", who,
                      "changed while read (" + change.changedWhileRead->file + ")");
    }
    // Without differences, or for a file that was not read, there is no object to annotate.
    if (change.differences.empty() || at < 0) {
      continue;
    }
    JsonWriter w = IslandWriter(machines[static_cast<std::size_t>(at)]);
    // Each entry is [kind, place, before, after]. before is empty for an added value and after is
    // empty for a removed one.
    w.ResumeObject().Key("ch").BeginArray();
    for (const Difference& d : change.differences) {
      w.BeginArray();
      w.String(d.kind == Difference::Kind::Added     ? "+"
               : d.kind == Difference::Kind::Removed ? "-"
                                                     : "~");
      w.String(PlaceText(d.place));
      w.String(d.kind == Difference::Kind::Added ? std::string() : ValueText(d.before));
      w.String(d.kind == Difference::Kind::Removed ? std::string() : ValueText(d.after));
      w.EndArray();
      // Only differences that WhyItMatters names become problems, as "why (place: before →
      // after)"; the values appear only for a changed one.
      if (const char* why = WhyItMatters(d)) {
        std::string text = why;
        text += " (";
        text += PlaceText(d.place);
        if (d.kind == Difference::Kind::Changed) {
          text += ": ";
          text += ValueText(d.before);
          text += " \u2192 ";
          text += ValueText(d.after);
        }
        text += ")";
        summary.Problem(file, at, "changed", who, text);
      }
    }
    w.EndArray();
  }
}

// null when the page has no previous fleet.
void FleetPage::State::WritePrevious(JsonWriter& w) const {
  if (!withPrevious) {
    w.Null();
    return;
  }
  w.BeginObject();
  w.Key("files").Integer(static_cast<long long>(fleet.Reports(FleetChanges::kOld).size()));
  w.Key("added").BeginArray();
  for (const auto& [at, name] : added) {
    w.BeginArray().Integer(at).String(name).EndArray();
  }
  w.EndArray();
  w.Key("removed").BeginArray();
  for (const std::string& name : removed) {
    w.String(name);
  }
  w.EndArray();
  w.Key("changed").Integer(static_cast<long long>(counts.changed));
  w.Key("unchanged").Integer(static_cast<long long>(counts.unchanged));
  // Written only when nonzero.
  if (counts.changedWhileRead > 0) {
    w.Key("changed_while_read").Integer(static_cast<long long>(counts.changedWhileRead));
  }
  w.EndObject();
}

void FleetPage::AddLeftover(const std::string& file, long long modified) {
  State& s = *state_;
  // Among the problems where it stands among the files; no file of the fleet.
  s.summary.Problem(s.machineOf.size(), -1, "leftover", file, LeftoverWords(modified));
}

bool FleetPage::ChangedWhileRead() const {
  return state_->counts.changedWhileRead > 0;
}

// Compare must run before anything is written, because it adds problems and appends members to
// machine objects.
std::string FleetPage::Island(const ReadFacts& read) {
  State& s = *state_;
  if (s.withPrevious) {
    s.Compare(read);
  }
  std::string out;
  // 4096 for the fixed members, plus each machine's object and 2 bytes per machine.
  out.reserve(std::accumulate(
      s.machines.begin(), s.machines.end(), std::size_t{4096},
      [](std::size_t n, const std::string& machine) { return n + machine.size() + 2; }));
  JsonWriter w = IslandWriter(out);
  w.BeginObject();
  w.Key("format").Integer(1);
  // Summary::Write writes the summary counts, then "previous" through this callback, then closes
  // the summary object.
  s.summary.Write(w, [&s](JsonWriter& previous) { s.WritePrevious(previous); });
  w.Key("labels").BeginArray();
  for (const std::string* label : s.labelOrder) {
    w.String(*label);
  }
  w.EndArray();
  w.Key("machines").BeginArray();
  for (std::string& machine : s.machines) {
    // Each machine object is closed only here, after every append, and then spliced in unchanged.
    IslandWriter(machine).ResumeObject().EndObject();
    w.Raw(machine);
  }
  w.EndArray();
  w.EndObject();
  return out;
}

const FleetChanges& FleetPage::Changes() const {
  return state_->fleet;
}

std::string FleetPage::Finish(const ReadFacts& read) {
  const std::string_view script = PageScript();
  const std::string_view style = PageStyle();
  std::string island = Island(read);
  std::string page;
  // 2048 leaves room for the fixed markup around the island, script and style.
  page.reserve(island.size() + script.size() + style.size() + 2048);
  page +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "script-src 'sha256-";
  // The policy allows only the inline script and style whose digests match, and nothing else.
  page += PageScriptDigest();
  page += "'; style-src 'sha256-";
  page += PageStyleDigest();
  page +=
      "'; base-uri 'none'; form-action 'none'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Tessary fleet: ";
  const std::size_t machines = state_->machines.size();
  // The title counts machines, meaning read reports, not files.
  page += std::to_string(machines) + (machines == 1 ? " machine" : " machines");
  page += "</title>\n<style>";
  page += style;
  page +=
      "</style>\n</head>\n<body>\n"
      "<a class=\"skip\" href=\"#machines\">Skip to the table of machines</a>\n"
      "<header><h1>Tessary fleet</h1></header>\n"
      "<main>\n"
      "<section id=\"summary\" aria-labelledby=\"summary-title\"><h2 "
      "id=\"summary-title\">Summary</h2><div id=\"summary-body\"></div></section>\n"
      "<section id=\"problems\" aria-labelledby=\"problems-title\"><h2 "
      "id=\"problems-title\">Problems</h2><div id=\"problems-body\"></div></section>\n"
      "<section id=\"charts\" aria-labelledby=\"charts-title\"><h2 "
      "id=\"charts-title\">Charts</h2><div id=\"charts-body\"></div></section>\n"
      "<section id=\"detail\" aria-labelledby=\"detail-title\" hidden><h2 id=\"detail-title\" "
      "tabindex=\"-1\">Machine</h2><div id=\"detail-body\"></div></section>\n"
      "<section id=\"machines\" aria-labelledby=\"machines-title\"><h2 "
      "id=\"machines-title\">Machines</h2><div id=\"machines-body\"></div></section>\n"
      "</main>\n"
      "<noscript><p>This page needs its script to show the fleet; the data are in the "
      "page's source, as JSON.</p></noscript>\n"
      "<script type=\"application/json\" id=\"fleet-data\">";
  page += island;
  page += "</script>\n<script>";
  page += script;
  page += "</script>\n</body>\n</html>\n";
  return page;
}

}  // namespace reader
