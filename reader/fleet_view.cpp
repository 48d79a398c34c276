/*
 * Turns a parsed report Document into a MachineView: per-section detail lines for display, plus
 * the facts a fleet page needs. These are machine name, OS, processor, memory, uptime, system
 * drive letter, drive space and failures. ViewOf walks every item of every section, resolves its
 * template, formats a DetailLine through LineOf, and lets NoteFact and NoteDriveLine pick out the
 * figures it keeps. The other functions serve the page: free space in tenths of a percent, file
 * names with invalid UTF-8 escaped, a short reason a difference matters, a lowercase key to group
 * machines, and a Tally of counted keys.
 */
#include "reader/fleet_view.h"

#include <algorithm>
#include <cstring>

#include "reader/facts.h"

namespace reader {

namespace {

// "37.26" as 3726.
Hundredths ParseHundredths(std::string_view text) {
  // Only text with exactly two digits after the point is known; "37.2" or "37" leaves known false.
  // "37.26" gives 37 * 100 + 26 = 3726, and the cents are subtracted instead when the text starts
  // with '-'.
  Hundredths h;
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos || text.size() - point != 3) {
    return h;
  }
  const bool negative = !text.empty() && text[0] == '-';
  const long long whole = Decimal(text.substr(0, point));
  const long long cents = Decimal(text.substr(point + 1));
  h.known = true;
  h.value = negative ? whole * 100 - cents : whole * 100 + cents;
  return h;
}

// Drops trailing spaces only; leading ones are kept.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// The line gives the value of that key in that section.
bool Is(const Template& t, SectionKind section, const char* key) {
  // Matches on the section and the template's first key, so a template without keys matches
  // nothing.
  return t.section == section && t.keys[0] != nullptr && std::strcmp(t.keys[0], key) == 0;
}

// A line the report shows for a item, for the detail.
DetailLine LineOf(const Document& doc, const Item& item, const Template& t, const CodePage& page) {
  // Each value type reads a fixed set of holes: one for Int, Letter and Verdict, two for the
  // joined types and four for UpTime.
  auto text = [&](int i) { return doc.Text(item.holes[i]); };
  auto joined = [&](const char* a, const char* between, const char* b) {
    return std::string(text(0)) + a + between + std::string(text(1)) + b;
  };
  DetailLine line;
  line.label = t.label;
  line.isVolatile = t.isVolatile;
  switch (t.type) {
    case ValueType::None:
      line.value = t.yes != nullptr ? t.yes : "yes";
      break;
    case ValueType::Text: {
      // An address line keeps its number in hole 0 and its value in hole 1. The number goes into
      // the label, as in "Address #2".
      const std::string_view value = text(t.role == Role::Address ? 1 : 0);
      // A value equal to the template's not-available text is marked missing, and if that text is
      // empty it shows as "(empty)". Every other value is decoded through the code page.
      line.missing = t.na != nullptr && value == t.na;
      line.value = line.missing && value.empty() ? "(empty)" : page.Decode(value);
      if (t.role == Role::Address) {
        line.label = "Address #" + std::string(text(0));
      }
      break;
    }
    case ValueType::Int:
    case ValueType::Letter:
      line.value = text(0);
      break;
    case ValueType::KbMb:
      // joined puts together the first hole, a unit, the separator, the second hole and a unit:
      // holes 1024 and 1 give "1024 KB / 1 MB".
      line.value = joined(" KB", " / ", " MB");
      break;
    case ValueType::GbMb:
      line.value = joined(" GB", " / ", " MB");
      break;
    case ValueType::Pair:
      line.value = joined("", " X ", "");
      break;
    case ValueType::Verdict:
      // A verdict with no holes counts as missing and shows "(not given)".
      line.missing = item.holeCount == 0;
      line.value = line.missing ? "(not given)" : std::string(Trimmed(text(0)));
      break;
    case ValueType::UpTime:
      line.value = std::string(text(0)) + " Days, " + std::string(text(1)) + " Hours, " +
                   std::string(text(2)) + " Minutes, " + std::string(text(3)) + " Seconds";
      break;
    case ValueType::Version:
      line.value = joined("", ".", "");
      break;
    case ValueType::Serial:
      line.value = joined("", "-", "");
      break;
  }
  return line;
}

// The free-space figures and failures of a drive's lines.
void NoteDriveLine(DriveView& drive, const Document& doc, const Item& item, const Template& t) {
  // A failure line on a drive flags a volume error for the volume information key and a space
  // error for any other key. GbMb lines fill the total and free figures from their first hole.
  if (t.role == Role::Failure) {
    if (Is(t, SectionKind::Drive, "volume_information_error")) {
      drive.volumeError = true;
    } else {
      drive.spaceError = true;
    }
  } else if (t.type == ValueType::GbMb) {
    if (Is(t, SectionKind::Drive, "bytes_total_gb")) {
      drive.totalGb = ParseHundredths(doc.Text(item.holes[0]));
    } else if (Is(t, SectionKind::Drive, "bytes_free_gb")) {
      drive.freeGb = ParseHundredths(doc.Text(item.holes[0]));
    }
  }
}

void NoteFact(MachineView& m, const Document& doc, const Item& item, const Template& t,
              const DetailLine& line) {
  using S = SectionKind;
  if (Is(t, S::WindowsNetwork, "machine_name")) {
    m.name = line.value;
  } else if (Is(t, S::WindowsNetwork, "user_name")) {
    m.user = line.value;
  } else if (Is(t, S::OsVersion, "name")) {
    m.hasOs = true;
    m.os = line.missing ? std::string() : line.value;
  } else if (Is(t, S::Processor, "processor_name")) {
    m.hasProcessorName = !line.missing;
    m.processorName = line.value;
  } else if (Is(t, S::Processor, "quantity")) {
    m.processors = Decimal(doc.Text(item.holes[0]));
  } else if (Is(t, S::Memory, "total_physical_kb")) {
    m.memoryKb = Decimal(doc.Text(item.holes[0]));
  } else if (Is(t, S::UpTime, "days")) {
    const long long days = Decimal(doc.Text(item.holes[0]));
    const long long hours = Decimal(doc.Text(item.holes[1]));
    const long long minutes = Decimal(doc.Text(item.holes[2]));
    const long long seconds = Decimal(doc.Text(item.holes[3]));
    m.hasUpTime = true;
    // 1 day, 2 hours, 3 minutes and 4 seconds give ((1 * 24 + 2) * 60 + 3) * 60 + 4 = 93784
    // seconds.
    m.upTimeSeconds = ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
  } else if (Is(t, S::Directory, "windows")) {
    const std::string_view dir = doc.Text(item.holes[0]);
    // Only a path whose second byte is ':' sets the letter. Lowercase is moved down by 32 to
    // uppercase so it compares with drive letters.
    if (dir.size() >= 2 && dir[1] == ':') {
      // A drive is a letter; any other byte there names none.
      const char c = dir[0];
      m.systemLetter = c >= 'a' && c <= 'z'   ? static_cast<char>(c - 32)
                       : c >= 'A' && c <= 'Z' ? c
                                              : '?';
    }
  }
}

}  // namespace

Space FreeSpace(const DriveView& drive, long long* tenths) {
  // A space failure, or a known total of zero or less, is an error, which also keeps the division
  // below from dividing by zero. tenths is written only when the result is Known.
  if (drive.spaceError || (drive.totalGb.known && drive.totalGb.value <= 0)) {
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
  // Returns nullptr when no drive carries the letter NoteFact found.
  const auto found = std::find_if(drives.begin(), drives.end(), [this](const DriveView& drive) {
    return drive.letter == systemLetter;
  });
  return found != drives.end() ? &*found : nullptr;
}

std::string ShownFileName(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    std::size_t n = 0;
    std::uint32_t min = 0;
    // The lead byte fixes the sequence length and the smallest code point it may encode. 0xC0,
    // 0xC1, stray continuation bytes and 0xF5 and above get n = 0 and are escaped.
    if (c < 0x80) {
      n = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
      min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      min = 0x10000;
    }
    bool valid = n > 0 && i + n <= bytes.size();
    if (valid && n > 1) {
      // Masks the lead byte's payload bits (0x1F, 0x0F or 0x07 for two, three or four bytes) and
      // appends six bits from each continuation byte.
      std::uint32_t code = c & (0x7F >> n);
      for (std::size_t k = 1; k < n && valid; ++k) {
        const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
        valid = (next & 0xC0) == 0x80;
        code = code << 6 | (next & 0x3F);
      }
      // Overlong forms, values past U+10FFFF and surrogates are rejected.
      valid = valid && code >= min && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    }
    if (valid) {
      out.append(bytes.data() + i, n);
      i += n;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    }
  }
  return out;
}

MachineView ViewOf(const Document& doc, std::string_view file, const CodePage& page,
                   Verdict verdict) {
  MachineView m;
  m.file = ShownFileName(file);
  m.verdict = std::move(verdict);
  m.read = true;
  const auto& templates = Templates();
  for (const Section& section : doc.sections) {
    DetailSection out;
    out.title = SectionName(section.kind);
    // Points at the DriveView added by this section's latest heading, so fact and failure lines
    // after it fill that drive. It resets for each section.
    DriveView* drive = nullptr;
    bool flagsMarker = false;
    bool anyFlag = false;
    for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
      const Item& item = doc.items[i];
      if (item.tmpl == kBlank) {
        continue;
      }
      if (item.tmpl == kUnrecognised || item.tmpl == kRest || item.tmpl >= templates.size()) {
        // Lines not understood, or what follows the report: their text, the
        // first of it where there is much.
        std::string_view raw = doc.Raw(item);
        // Line endings are trimmed before the 400-byte cap, and the full length is given when the
        // text was cut.
        while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) {
          raw.remove_suffix(1);
        }
        constexpr std::size_t kShown = 400;
        std::string text = page.Decode(raw.substr(0, kShown));
        if (raw.size() > kShown) {
          text += " \u2026 (" + std::to_string(raw.size()) + " bytes)";
        }
        out.lines.push_back({"Line " + std::to_string(item.line) +
                                 (item.tmpl == kRest ? ", after the report" : ", not understood"),
                             std::move(text), true});
        continue;
      }
      const Template& t = templates[item.tmpl];
      switch (t.role) {
        case Role::Heading:
          if (section.kind == SectionKind::Drive) {
            m.drives.emplace_back();
            drive = &m.drives.back();
            // An empty letter hole gives '?'.
            drive->letter = doc.Text(item.holes[0]).empty() ? '?' : doc.Text(item.holes[0])[0];
            drive->type = t.label;
            out.title = "Drive " + std::string(1, drive->letter) + ": (" + t.label + ")";
          } else if (section.kind == SectionKind::HostError) {
            m.hostErrors.emplace_back(t.label);
            out.lines.push_back({"Failure", t.label, true});
          } else if (item.holeCount == 1) {
            out.title += " " + page.Decode(doc.Text(item.holes[0]));
          }
          break;
        case Role::Fact:
        case Role::Address: {
          DetailLine line = LineOf(doc, item, t, page);
          NoteFact(m, doc, item, t, line);
          if (drive != nullptr) {
            NoteDriveLine(*drive, doc, item, t);
          }
          out.lines.push_back(std::move(line));
          break;
        }
        case Role::Flag:
          anyFlag = true;
          out.lines.push_back({"Volume Flag", t.label, false});
          break;
        case Role::Failure:
          if (section.kind == SectionKind::Winsock) {
            m.winsockError = true;
          }
          if (drive != nullptr) {
            NoteDriveLine(*drive, doc, item, t);
          }
          out.lines.push_back({"Failure", t.label, true});
          break;
        case Role::Marker:
          // A marker in a drive section means volume flags are listed. With no flag line after it,
          // "none" is added at the end of the section.
          flagsMarker = flagsMarker || section.kind == SectionKind::Drive;
          break;
      }
    }
    if (flagsMarker && !anyFlag) {
      out.lines.push_back({"Volume Flags", "none", false});
    }
    // The start section is kept only when it has lines; every other section is kept even when
    // empty.
    if (section.kind != SectionKind::Start || !out.lines.empty()) {
      m.detail.push_back(std::move(out));
    }
  }
  return m;
}

const char* WhyItMatters(const Difference& change) {
  const std::string& where = change.where;
  const auto endsWith = [&where](std::string_view end) {
    return where.size() >= end.size() &&
           where.compare(where.size() - end.size(), end.size(), end) == 0;
  };
  // Only a removed drive's letter counts as the drive being gone; other differences within a drive
  // give no reason.
  if (change.kind == Difference::Kind::Removed && where.compare(0, 6, "drive ") == 0 &&
      endsWith(" / letter")) {
    return "drive gone";
  }
  if (where == "memory / total_physical_kb") {
    return "memory changed";
  }
  if (where == "processor / quantity" || where == "processor / processor_name" ||
      where == "processor / identifier" || where == "processor / processor_type") {
    return "processor changed";
  }
  if (where == "os_version / name") {
    return "OS changed";
  }
  return nullptr;
}

// Uses the machine name, or "file:" plus the file's basename when there is none, lowercased in
// ASCII only. Bytes of other scripts keep their case, unlike in the fleet matcher's folding.
std::string MatchKey(const MachineView& machine) {
  std::string key = machine.name;
  if (key.empty()) {
    const std::size_t slash = machine.file.find_last_of("/\\");
    key = "file:" + (slash == std::string::npos ? machine.file : machine.file.substr(slash + 1));
  }
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return key;
}

void Tally::Add(const std::string& key) {
  // places_ maps each key to its index in counts. Sort reorders counts and clears places_, so a
  // size mismatch means the indices are stale and must be rebuilt before use.
  if (places_.size() != counts.size()) {  // sorted since: the places anew
    places_.clear();
    for (std::size_t i = 0; i < counts.size(); ++i) {
      places_.emplace(counts[i].first, i);
    }
  }
  // try_emplace reserves the next index for a new key; an existing key only has its count raised.
  const auto [place, added] = places_.try_emplace(key, counts.size());
  if (added) {
    counts.emplace_back(key, 1);
  } else {
    ++counts[place->second].second;
  }
}

void Tally::Sort() {
  places_.clear();
  // Puts the highest count first, and breaks ties by key in ascending order.
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
}

}  // namespace reader
