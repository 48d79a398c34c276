/*
 * Turns one loaded report into a MachineView: the fields the page charts, a view of each drive,
 * and the detail sections that list every line. ViewOf walks the document's sections in order,
 * merging the facts and the unrecognised runs of each section by item number. Each line's facts go
 * to NoteFact and, in a drive section, to NoteDrive, and the line's template role decides what
 * detail line it becomes. FreeSpace, SystemDrive and SystemSpaceOf derive the system drive's free
 * space from those views. WhyItMatters picks which differences between two fleets are raised as
 * problems.
 */
#include "reader/page/model.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "reader/encoding/ascii.h"
#include "reader/encoding/code_page.h"
#include "reader/parse/facts.h"

namespace reader {

namespace {

bool Is(const Fact& f, SectionKind kind, const char* key) {
  return f.kind == kind && std::strcmp(f.key, key) == 0;
}

Hundredths HundredthsOf(const Fact& f) {
  // LLONG_MIN marks a fact with no number, which becomes an unknown Hundredths.
  const long long value = f.Hundredths(LLONG_MIN);
  return value == LLONG_MIN ? Hundredths() : Hundredths{true, value};
}

// What a null fact shows in place of its value: the failure text the report
// gives, or why there is none.
std::string MissingText(const Template& t) {
  if (t.type == ValueType::Verdict) {
    return "(not given)";
  }
  // A template's na text is used when it is set and not empty.
  return t.na != nullptr && t.na[0] != '\0' ? t.na : "(empty)";
}

// The page's own fields from one fact.
void NoteFact(MachineView& m, const Fact& f, const Template& t) {
  using S = SectionKind;
  if (Is(f, S::WindowsNetwork, "machine_name")) {
    m.name = f.value;
  } else if (Is(f, S::WindowsNetwork, "user_name")) {
    m.user = f.value;
  } else if (Is(f, S::OsVersion, "name")) {
    m.hasOs = true;
    m.os = f.value;
  } else if (Is(f, S::Processor, "processor_name")) {
    m.hasProcessorName = !f.IsNull();
    m.processorName = f.IsNull() ? MissingText(t) : f.value;
  } else if (Is(f, S::Processor, "quantity")) {
    m.processors = f.Integer();
  } else if (Is(f, S::Memory, "total_physical_kb")) {
    m.memoryKb = f.Integer();
  } else if (Is(f, S::UpTime, "uptime_seconds")) {
    m.hasUpTime = true;
    m.upTimeSeconds = f.Integer(0);
  } else if (Is(f, S::Directory, "windows") && !f.IsNull() && !f.value.empty()) {
    // A drive is a letter before a colon; any other character there names none.
    const std::size_t first = std::max<std::size_t>(1, Utf8SequenceLength(f.value, 0));
    if (first < f.value.size() && f.value[first] == ':') {
      const char c = first == 1 ? f.value[0] : '?';
      m.systemLetter = IsAsciiLetter(c) ? UpperAscii(c) : '?';
    }
  }
}

void NoteDrive(DriveView& drive, const Fact& f, const Template& t) {
  if (t.role == Role::Heading) {
    // The heading's string fact under the template's first key gives the letter; any other heading
    // fact gives the drive type.
    if (f.type == FactType::String && std::strcmp(f.key, t.keys[0]) == 0) {
      drive.letter = f.value.empty() ? '?' : f.value[0];
    } else {
      drive.type = f.value;
    }
    drive.fixed = t.id != nullptr && std::strcmp(t.id, "fixed_disk") == 0;
  } else if (t.role == Role::Failure) {
    (std::strcmp(t.keys[0], "volume_information_error") == 0 ? drive.volumeError
                                                             : drive.spaceError) = f.value;
  } else if (std::strcmp(f.key, "bytes_total_gb") == 0) {
    drive.totalGb = HundredthsOf(f);
  } else if (std::strcmp(f.key, "bytes_free_gb") == 0) {
    drive.freeGb = HundredthsOf(f);
  }
}

}  // namespace

Space FreeSpace(const DriveView& drive, long long* tenths) {
  // A known total of zero or less counts as an error, so the division below never divides by zero.
  if (!drive.spaceError.empty() || (drive.totalGb.known && drive.totalGb.value <= 0)) {
    return Space::Error;
  }
  if (!drive.totalGb.known || !drive.freeGb.known) {
    return Space::Unknown;
  }
  const long long total = drive.totalGb.value;
  *tenths = (drive.freeGb.value * 1000 + total / 2) / total;
  return Space::Known;
}

const DriveView* MachineView::SystemDrive() const {
  // The first drive whose letter matches is returned.
  const auto found = std::find_if(drives.begin(), drives.end(), [this](const DriveView& drive) {
    return drive.letter == systemLetter;
  });
  return found != drives.end() ? &*found : nullptr;
}

MachineView ViewOf(const LoadedReport& report) {
  MachineView m;
  m.file = report.name;
  m.verdict = report.verdict;
  m.read = report.isReport;
  // A file that is not a report keeps only its name, verdict and read flag.
  if (!report.isReport) {
    return m;
  }
  const Document& doc = report.doc;
  const std::vector<Fact>& facts = report.Facts();
  // Lines not understood and what follows the report: their text, the first
  // of it where there is much.
  constexpr std::size_t kShown = 400;
  // Each run's text is cut to its first kShown bytes, and the full length is kept in u.bytes.
  const std::vector<Unrecognised> runs = UnrecognisedRuns(doc, report.page, kShown, true);
  std::size_t f = 0;
  std::size_t r = 0;
  for (std::uint32_t s = 0; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    DetailSection out;
    out.title = SectionName(section.kind);
    out.lines.reserve(section.itemCount);
    DriveView* drive = nullptr;
    // Sections listed by drive letter each add a DriveView, which this section's facts fill.
    if (doc.table->Section(section.kind).byLetter) {
      m.drives.emplace_back();
      drive = &m.drives.back();
    }
    bool flags = false;
    for (const char* list : SectionLists(doc, s)) {
      flags = flags || std::strcmp(list, ListKey(Role::Flag)) == 0;
    }
    bool anyFlag = false;
    const std::uint32_t end = section.firstItem + section.itemCount;
    while ((f < facts.size() && facts[f].section == s) ||
           (r < runs.size() && runs[r].section == s)) {
      // A run goes first when its item comes before the next fact's item in the same section, so
      // the lines keep the report's order.
      const bool run = r < runs.size() && runs[r].section == s &&
                       (f >= facts.size() || facts[f].section != s || runs[r].item < facts[f].item);
      if (run) {
        const Unrecognised& u = runs[r++];
        std::string text = u.text;
        if (u.bytes > kShown) {
          text += " \u2026 (" + std::to_string(u.bytes) + " bytes)";
        }
        out.lines.push_back({"Line " + std::to_string(u.line) +
                                 (u.afterReport ? ", after the report" : ", not understood"),
                             std::move(text), true});
        continue;
      }
      // The facts of one line.
      const std::size_t first = f;
      // All facts of one item are consecutive, and together they make one detail line.
      while (f < facts.size() && facts[f].section == s && facts[f].item == facts[first].item) {
        ++f;
      }
      if (facts[first].item >= end) {
        continue;  // lines the system left out: the detail shows what the report holds
      }
      // The template comes from the line's first fact, and it serves the line's other facts too.
      const Template& t = *doc.TemplateOf(doc.items[facts[first].item]);
      for (std::size_t k = first; k < f; ++k) {
        NoteFact(m, facts[k], t);
        if (drive != nullptr) {
          NoteDrive(*drive, facts[k], t);
        }
      }
      const Fact& fact = facts[first];
      switch (t.role) {
        case Role::Heading:
          if (drive != nullptr) {
            // A drive's heading renames its section after the letter and type already noted from
            // this line.
            out.title = "Drive " + std::string(1, drive->letter) + ": (" + drive->type + ")";
          } else if (section.kind == SectionKind::HostError) {
            m.hostErrors.push_back(fact.value);
            out.lines.push_back({"Failure", fact.value, true});
          } else {
            out.title += " " + fact.value;
          }
          break;
        case Role::Flag:
          anyFlag = true;
          out.lines.push_back({fact.value, std::string(), false, false, true});
          break;
        case Role::Failure:
          if (section.kind == SectionKind::Winsock) {
            m.winsockError = fact.value;
          }
          out.lines.push_back({"Failure", fact.value, true});
          break;
        case Role::Address:
          out.lines.push_back({"Address #" + std::to_string(fact.index), fact.value, false});
          break;
        case Role::Marker:
          break;
        case Role::Fact: {
          DetailLine line;
          line.label = t.label;
          line.isVolatile = t.isVolatile;
          line.missing = fact.IsNull();
          // LineText gets the line's first fact and the number of facts on it.
          line.value = line.missing ? MissingText(t) : LineText(t, &fact, f - first);
          out.lines.push_back(std::move(line));
          break;
        }
      }
    }
    // A section that lists flags but holds none shows its marker line's label with "none", taken
    // from the table when the report has no such line.
    if (flags && !anyFlag) {
      // The flags' marker line, with none under it.
      const auto& details = doc.table->Details(section.kind);
      const auto marker = std::find_if(details.begin(), details.end(), [&](std::uint16_t d) {
        return doc.table->Line(d).role == Role::Marker;
      });
      if (marker != details.end()) {
        out.lines.push_back({doc.table->Line(*marker).label, "none", false});
      }
    }
    // The Start section is dropped when it has no lines; every other section is kept even when it
    // is empty.
    if (section.kind != SectionKind::Start || !out.lines.empty()) {
      m.detail.push_back(std::move(out));
    }
  }
  return m;
}

const char* WhyItMatters(const Difference& change) {
  const Place& p = change.place;
  const auto is = [&p](const char* section, const char* key) {
    return std::strcmp(p.section, section) == 0 && std::strcmp(p.key, key) == 0;
  };
  // A drive letter counts only when it is removed; any other difference not listed here returns
  // null and raises no problem.
  if (change.kind == Difference::Kind::Removed && is("drive", "letter")) {
    return "drive gone";
  }
  if (is("memory", "total_physical_kb")) {
    return "memory changed";
  }
  if (is("processor", "quantity") || is("processor", "processor_name") ||
      is("processor", "identifier") || is("processor", "processor_type")) {
    return "processor changed";
  }
  if (is("os_version", "name")) {
    return "OS changed";
  }
  return nullptr;
}

SystemSpace SystemSpaceOf(const MachineView& machine) {
  SystemSpace out;
  const DriveView* system = machine.SystemDrive();
  // tenths is filled only when the space is Known; the text is set for Error and Unknown, as in
  // FleetPage::Add.
  out.space = system != nullptr ? FreeSpace(*system, &out.tenths) : Space::Unknown;
  if (out.space == Space::Error) {
    out.text = "error";
  } else if (out.space == Space::Unknown) {
    out.text =
        system == nullptr ? "no drive " + std::string(1, machine.systemLetter) + ":" : "unknown";
  }
  return out;
}

}  // namespace reader
