#include "reader/report.h"

#include <algorithm>
#include <cstring>

namespace reader {

namespace {

using S = SectionKind;
using R = Role;
using V = ValueType;

// Every line a report can hold, section by section, in the order the report
// writes them. A label's verdict texts follow the label; a line the system
// leaves out (an unknown boot mode, a directory of three characters or fewer)
// is simply absent.
const std::vector<Template> kTemplates = {
    {S::SystemBios, R::Heading, V::None, 0, false, "", "- System Bios : ", nullptr, nullptr,
     nullptr},
    {S::SystemBios, R::Fact, V::Text, 1, false, "Bios Version", "\t Bios Version : %s ", "N/A",
     nullptr, nullptr},
    {S::SystemBios, R::Fact, V::Text, 2, false, "Bios Date", "\t Bios Date : %s ", "N/A", nullptr,
     nullptr},
    {S::SystemBios, R::Fact, V::Text, 3, false, "Identifier", "\t Identifier : %s ", "N/A", nullptr,
     nullptr},

    {S::VideoBios, R::Heading, V::None, 0, false, "", "- Video Bios : ", nullptr, nullptr, nullptr},
    {S::VideoBios, R::Fact, V::Text, 1, false, "Bios Version", "\t Bios Version : %s ", "N/A",
     nullptr, nullptr},
    {S::VideoBios, R::Fact, V::Text, 2, false, "Bios Date", "\t Bios Date : %s ", "N/A", nullptr,
     nullptr},

    {S::OsVersion, R::Heading, V::None, 0, false, "", "- Os Version : ", nullptr, nullptr, nullptr},
    {S::OsVersion, R::Fact, V::Verdict, 2, false, "(DBCS) User.Exe Version",
     "\t (DBCS) User.Exe Version : ", nullptr, "True", "False"},
    {S::OsVersion, R::Fact, V::Verdict, 3, false, "Debugging User.Exe Version",
     "\t Debugging User.Exe Version : ", nullptr, "True", "False"},
    // The system's name: an empty name line when the system cannot be named.
    {S::OsVersion, R::Fact, V::Text, 1, false, "Name", "\t %s", "", nullptr, nullptr},

    {S::Processor, R::Heading, V::None, 0, false, "", "- Processor : ", nullptr, nullptr, nullptr},
    {S::Processor, R::Fact, V::Int, 1, false, "Quantity", "\t Quantity : %d ", nullptr, nullptr,
     nullptr},
    {S::Processor, R::Fact, V::Text, 2, false, "Processor Type", "\t Processor Type : %s ", "N/A.",
     nullptr, nullptr},
    {S::Processor, R::Fact, V::Text, 3, false, "Processor Name", "\t Processor Name : %s ", "N/A.",
     nullptr, nullptr},
    {S::Processor, R::Fact, V::Text, 4, false, "Identifier", "\t Identifier : %s ", "N/A.", nullptr,
     nullptr},
    {S::Processor, R::Fact, V::Int, 5, false, "Speed", "\t Speed : %dMhz ", nullptr, nullptr,
     nullptr},
    {S::Processor, R::Fact, V::Text, 5, false, "Speed", "\t Speed : %s ", "N/A.", nullptr, nullptr,
     true},
    {S::Processor, R::Fact, V::Int, 6, false, "Level", "\t Level : %d ", nullptr, nullptr, nullptr},
    {S::Processor, R::Fact, V::Int, 7, false, "Granularity", "\t Granularity : %dK ", nullptr,
     nullptr, nullptr},
    {S::Processor, R::Fact, V::Int, 8, false, "Revision", "\t Revision : %d ", nullptr, nullptr,
     nullptr},
    {S::Processor, R::Fact, V::Verdict, 9, false, "High-End Processor",
     "\t High-End Processor : ", nullptr, "True", "False"},

    {S::WindowsNetwork, R::Heading, V::None, 0, false, "", "- Windows Network : ", nullptr, nullptr,
     nullptr},
    {S::WindowsNetwork, R::Fact, V::Text, 1, false, "Machine Name", "\t Machine Name : %s ",
     nullptr, nullptr, nullptr},
    {S::WindowsNetwork, R::Fact, V::Text, 2, false, "User Name", "\t User Name : %s ", nullptr,
     nullptr, nullptr},
    {S::WindowsNetwork, R::Fact, V::Verdict, 3, false, "Security Present",
     "\t Security Present: ", nullptr, "True", "False"},

    {S::Memory, R::Heading, V::None, 0, false, "", "- Memory Information :", nullptr, nullptr,
     nullptr},
    {S::Memory, R::Fact, V::KbMb, 1, false, "Total Physical Memory",
     "\t Total Physical Memory: %d KB / %d MB", nullptr, nullptr, nullptr},
    {S::Memory, R::Fact, V::KbMb, 2, false, "Used Memory", "\t Used Memory: %d KB / %d MB", nullptr,
     nullptr, nullptr},
    {S::Memory, R::Fact, V::KbMb, 3, false, "Free Memory", "\t Free Memory: %d KB / %d MB", nullptr,
     nullptr, nullptr},

    {S::Winsock, R::Heading, V::None, 0, false, "", "- Winsock Information : ", nullptr, nullptr,
     nullptr},
    {S::Winsock, R::Fact, V::Text, 1, false, "Winsock Version", "\t Winsock Version : %s ", nullptr,
     nullptr, nullptr},
    {S::Winsock, R::Fact, V::Text, 2, false, "Winsock HIGH Version",
     "\t Winsock HIGH Version : %s ", nullptr, nullptr, nullptr},
    {S::Winsock, R::Fact, V::Text, 3, false, "Winsock Description", "\t Winsock Description : %s ",
     nullptr, nullptr, nullptr},
    {S::Winsock, R::Fact, V::Int, 4, false, "Max Sockets", "\t Max Sockets : %d ", nullptr, nullptr,
     nullptr},
    {S::Winsock, R::Fact, V::Int, 5, false, "Max UDP Datagram Size",
     "\t Max UDP Datagram Size : %d ", nullptr, nullptr, nullptr},
    {S::Winsock, R::Fact, V::None, 6, false, "Winsock Installed",
     "\t Winsock Installed ( No Errors ) ", nullptr, nullptr, nullptr},
    {S::Winsock, R::Failure, V::None, 7, false, "Winsock Version Out Of Date Or Error",
     "\t Winsock Version Out Of Date Or Error", nullptr, nullptr, nullptr},

    {S::LocalHost, R::Heading, V::Text, 0, false, "", "-Local Host %s Info :", nullptr, nullptr,
     nullptr},
    {S::LocalHost, R::Marker, V::None, 1, false, "Address List", "\t Address List", nullptr,
     nullptr, nullptr},
    {S::LocalHost, R::Address, V::Text, 2, true, "Address", "\t\t (# %d) %s", nullptr, nullptr,
     nullptr},
    {S::LocalMachine, R::Heading, V::Text, 0, false, "", "-Local Machine %s Info :", nullptr,
     nullptr, nullptr},
    {S::LocalMachine, R::Marker, V::None, 1, false, "Address List", "\t Address List", nullptr,
     nullptr, nullptr},
    {S::LocalMachine, R::Address, V::Text, 2, true, "Address", "\t\t (# %d) %s", nullptr, nullptr,
     nullptr},
    {S::HostError, R::Heading, V::None, 0, false, "WSAStartup() Error.", "- WSAStartup() Error. -",
     nullptr, nullptr, nullptr},
    {S::HostError, R::Heading, V::None, 0, false, "GetHostByName() Error 1.",
     "- GetHostByName() Error 1. -", nullptr, nullptr, nullptr},
    {S::HostError, R::Heading, V::None, 0, false, "GetHostName() Error.",
     "- GetHostName() Error. -", nullptr, nullptr, nullptr},
    {S::HostError, R::Heading, V::None, 0, false, "GetHostByName() Error 2.",
     "- GetHostByName() Error 2. -", nullptr, nullptr, nullptr},
    {S::HostError, R::Heading, V::None, 0, false, "WSACleanup() Error.", "- WSACleanup() Error. -",
     nullptr, nullptr, nullptr},

    {S::BootType, R::Heading, V::None, 0, false, "", "- Boot Type : ", nullptr, nullptr, nullptr},
    {S::BootType, R::Fact, V::None, 1, false, "Boot Type", "\t Normal", nullptr, "Normal", nullptr},
    {S::BootType, R::Fact, V::None, 1, false, "Boot Type", "\t Fail-Safe", nullptr, "Fail-Safe",
     nullptr},
    {S::BootType, R::Fact, V::None, 1, false, "Boot Type", "\t Fail-Safe With Network", nullptr,
     "Fail-Safe With Network", nullptr},

    {S::Command, R::Heading, V::None, 0, false, "", "- Command :", nullptr, nullptr, nullptr},
    {S::Command, R::Fact, V::Text, 1, false, "Interpreter", "\t Interpreter: %s ", nullptr, nullptr,
     nullptr},
    {S::Command, R::Fact, V::Version, 2, false, "Version", "\t Version: %d.%d ", nullptr, nullptr,
     nullptr},

    {S::Directory, R::Heading, V::None, 0, false, "", "- Directory :", nullptr, nullptr, nullptr},
    {S::Directory, R::Fact, V::Text, 1, false, "Windows", "\t Windows: %s ", nullptr, nullptr,
     nullptr},
    {S::Directory, R::Fact, V::Text, 2, false, "System", "\t System: %s ", nullptr, nullptr,
     nullptr},
    {S::Directory, R::Fact, V::Text, 3, false, "Temporary", "\t Temporary: %s", nullptr, nullptr,
     nullptr},
    {S::Directory, R::Fact, V::Text, 4, false, "Path", "\t Path: %s ", nullptr, nullptr, nullptr},

    {S::UpTime, R::Heading, V::None, 0, false, "", "- Windows Up-Time : ", nullptr, nullptr,
     nullptr},
    {S::UpTime, R::Fact, V::UpTime, 1, false, "Up-Time",
     "\t %d Days, %d Hours, %d Minutes, %d Seconds ", nullptr, nullptr, nullptr},

    {S::Drive, R::Heading, V::Letter, 0, false, "Unknown Type",
     "Drive %c:/ (Unknown Type) :", nullptr, nullptr, nullptr},
    {S::Drive, R::Heading, V::Letter, 0, false, "Removable Disk",
     "Drive %c:/ (Removable Disk) :", nullptr, nullptr, nullptr},
    {S::Drive, R::Heading, V::Letter, 0, false, "Fixed Disk", "Drive %c:/ (Fixed Disk) :", nullptr,
     nullptr, nullptr},
    {S::Drive, R::Heading, V::Letter, 0, false, "Remote Network Drive",
     "Drive %c:/ (Remote Network Drive) :", nullptr, nullptr, nullptr},
    {S::Drive, R::Heading, V::Letter, 0, false, "Cd-Rom Drive",
     "Drive %c:/ (Cd-Rom Drive) :", nullptr, nullptr, nullptr},
    {S::Drive, R::Heading, V::Letter, 0, false, "High Speed RAM Drive",
     "Drive %c:/ (High Speed RAM Drive) :", nullptr, nullptr, nullptr},
    {S::Drive, R::Fact, V::Text, 1, false, "Volume Name", "\t Volume Name: %s", nullptr, nullptr,
     nullptr},
    {S::Drive, R::Fact, V::Text, 2, false, "File System", "\t File System: %s", nullptr, nullptr,
     nullptr},
    {S::Drive, R::Fact, V::Serial, 3, false, "Serial Number", "\t Serial Number : %x-%x ", nullptr,
     nullptr, nullptr},
    {S::Drive, R::Fact, V::Int, 4, false, "Max File Name Length", "\t Max File Name Length: %d",
     nullptr, nullptr, nullptr},
    {S::Drive, R::Marker, V::None, 5, false, "Volume Flags", "\t Volume Flags:", nullptr, nullptr,
     nullptr},
    {S::Drive, R::Flag, V::None, 6, false, "File Case Is Preserved.",
     "\t\t File Case Is Preserved.", nullptr, nullptr, nullptr},
    {S::Drive, R::Flag, V::None, 7, false, "Supports Case Sensitive Names.",
     "\t\t Supports Case Sensitive Names.", nullptr, nullptr, nullptr},
    {S::Drive, R::Flag, V::None, 8, false, "Supports Unicode In Filenames.",
     "\t\t Supports Unicode In Filenames.", nullptr, nullptr, nullptr},
    {S::Drive, R::Flag, V::None, 9, false, "Security Is Preserved And Enforced.",
     "\t\t Security Is Preserved And Enforced.", nullptr, nullptr, nullptr},
    {S::Drive, R::Flag, V::None, 10, false, "Supports File-Based Compression.",
     "\t\t Supports File-Based Compression.", nullptr, nullptr, nullptr},
    {S::Drive, R::Flag, V::None, 11, false, "Volume Is Compressed.", "\t\t Volume Is Compressed.",
     nullptr, nullptr, nullptr},
    {S::Drive, R::Failure, V::None, 12, false, "Volume Information Error",
     "Volume Information Error", nullptr, nullptr, nullptr},
    {S::Drive, R::Fact, V::GbMb, 13, false, "Bytes Total", "\t Bytes Total %f GB / %d MB", nullptr,
     nullptr, nullptr},
    {S::Drive, R::Fact, V::GbMb, 14, false, "Bytes Used", "\t Bytes Used %f GB / %d MB", nullptr,
     nullptr, nullptr},
    {S::Drive, R::Fact, V::GbMb, 15, false, "Bytes Free", "\t Bytes Free %f GB / %d MB", nullptr,
     nullptr, nullptr},
    {S::Drive, R::Fact, V::GbMb, 16, false, "Bytes Quota", "\t Bytes Quota %f GB / %d MB", nullptr,
     nullptr, nullptr},
    {S::Drive, R::Failure, V::None, 17, false, "Disk Free Space Error", "Disk Free Space Error",
     nullptr, nullptr, nullptr},

    {S::Display, R::Heading, V::None, 0, false, "", "- Display Information : ", nullptr, nullptr,
     nullptr},
    {S::Display, R::Fact, V::Pair, 1, false, "Full Screen Size", "\t Full Screen Size : %d X %d ",
     nullptr, nullptr, nullptr},
    {S::Display, R::Fact, V::Pair, 2, false, "Viewable Desktop Size",
     "\t Viewable Desktop Size : %d X %d ", nullptr, nullptr, nullptr},
    {S::Display, R::Fact, V::Pair, 3, false, "Minimum Window Size",
     "\t Minimum Window Size : %d X %d ", nullptr, nullptr, nullptr},
    {S::Display, R::Fact, V::Pair, 4, false, "Icon Spacing Grid", "\t Icon Spacing Grid : %d X %d ",
     nullptr, nullptr, nullptr},

    {S::Mouse, R::Heading, V::None, 0, false, "", "- Mouse Information : ", nullptr, nullptr,
     nullptr},
    {S::Mouse, R::Fact, V::Verdict, 1, false, "Mouse Present", "\t Mouse Present : ", nullptr,
     "True ", "False "},
    {S::Mouse, R::Fact, V::Int, 2, false, "Number Of Mouse Buttons",
     "\t Number Of Mouse Buttons: %d ", nullptr, nullptr, nullptr},
    {S::Mouse, R::Fact, V::Verdict, 3, false, "Mouse Buttons Swapped",
     "\t Mouse Buttons Swapped : ", nullptr, "True ", "False "},
    {S::Mouse, R::Fact, V::Verdict, 4, false, "Mouse Wheel Present",
     "\t Mouse Wheel Present : ", nullptr, "True ", "False "},

    {S::MouseMetrics, R::Heading, V::None, 0, false, "", "- Mouse Metrics : ", nullptr, nullptr,
     nullptr},
    {S::MouseMetrics, R::Fact, V::Pair, 1, false, "Double Click Square",
     "\t Double Click Square : %d X %d ", nullptr, nullptr, nullptr},
    {S::MouseMetrics, R::Fact, V::Pair, 2, false, "Begin Drag Square",
     "\t Begin Drag Square : %d X %d ", nullptr, nullptr, nullptr},
};

constexpr std::size_t kSectionCount = static_cast<std::size_t>(SectionKind::MouseMetrics) + 1;

// For each section, the indices of its detail templates (headings apart), in
// slot order; and every heading template.
struct Index {
  std::vector<std::uint16_t> details[kSectionCount];
  std::vector<std::uint16_t> headings;
  std::uint16_t lastLine = 0;  // the report's last line: the drag square

  Index() {
    for (std::size_t i = 0; i < kTemplates.size(); ++i) {
      const Template& t = kTemplates[i];
      if (t.role == Role::Heading) {
        headings.push_back(static_cast<std::uint16_t>(i));
      } else {
        details[static_cast<std::size_t>(t.section)].push_back(static_cast<std::uint16_t>(i));
      }
      if (t.section == SectionKind::MouseMetrics && t.slot == 2) {
        lastLine = static_cast<std::uint16_t>(i);
      }
    }
    // Alternatives of one slot keep the table's order (the typed one first).
    for (auto& list : details) {
      for (std::size_t i = 1; i < list.size(); ++i) {
        for (std::size_t j = i; j > 0 && kTemplates[list[j]].slot < kTemplates[list[j - 1]].slot;
             --j) {
          std::swap(list[j], list[j - 1]);
        }
      }
    }
  }
};

const Index& TheIndex() {
  static const Index index;
  return index;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal as %d prints a signed 32-bit value: no leading zeros, no plus.
std::size_t MatchInt(const char* p, const char* end) {
  const char* q = p;
  if (q < end && *q == '-') {
    ++q;
  }
  const char* digits = q;
  while (q < end && IsDigit(*q) && q - digits < 11) {
    ++q;
  }
  const std::size_t n = static_cast<std::size_t>(q - digits);
  if (n == 0 || n > 10 || (n > 1 && *digits == '0') || (q < end && IsDigit(*q))) {
    return 0;
  }
  if (*digits == '0' && digits != p) {
    return 0;  // "-0"
  }
  if (n == 10) {
    const char* limit = digits == p ? "2147483647" : "2147483648";
    if (std::memcmp(digits, limit, 10) > 0) {
      return 0;
    }
  }
  return static_cast<std::size_t>(q - p);
}

// A figure as %.2f prints it. The figures of the report are byte counts of
// 64 bits times 2^-30, or the difference of two, below 2^34 either way:
// eleven digits at most before the point.
std::size_t MatchFixed2(const char* p, const char* end) {
  const char* q = p;
  if (q < end && *q == '-') {
    ++q;
  }
  const char* digits = q;
  while (q < end && IsDigit(*q) && q - digits < 12) {
    ++q;
  }
  const std::size_t n = static_cast<std::size_t>(q - digits);
  if (n == 0 || n > 11 || (n > 1 && *digits == '0')) {
    return 0;
  }
  if (end - q < 3 || q[0] != '.' || !IsDigit(q[1]) || !IsDigit(q[2])) {
    return 0;
  }
  q += 3;
  if (q < end && IsDigit(*q)) {
    return 0;
  }
  return static_cast<std::size_t>(q - p);
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F');
}

// Matches the line text [p, end) against pattern; fills the holes.
bool Match(const char* pattern, const char* base, const char* p, const char* end, Item& item) {
  std::uint8_t holes = 0;
  auto hole = [&](const char* at, std::size_t len) {
    item.holes[holes].pos = static_cast<std::uint32_t>(at - base);
    item.holes[holes].len = static_cast<std::uint32_t>(len);
    ++holes;
  };
  const char* t = pattern;
  while (*t != '\0') {
    if (*t != '%') {
      if (p == end || *p != *t) {
        return false;
      }
      ++p;
      ++t;
      continue;
    }
    const char code = t[1];
    t += 2;
    std::size_t len = 0;
    switch (code) {
      case 's': {
        // A text runs to the literal that closes the line.
        const std::size_t suffix = std::strlen(t);
        if (static_cast<std::size_t>(end - p) < suffix ||
            std::memcmp(end - suffix, t, suffix) != 0) {
          return false;
        }
        hole(p, static_cast<std::size_t>(end - p) - suffix);
        item.holeCount = holes;
        return true;
      }
      case 'd':
        len = MatchInt(p, end);
        break;
      case 'f':
        len = MatchFixed2(p, end);
        break;
      case 'c':
        len = (p < end && *p >= 'A' && *p <= 'Z') ? 1 : 0;
        break;
      case 'x':
        len = (end - p >= 4 && IsHexDigit(p[0]) && IsHexDigit(p[1]) && IsHexDigit(p[2]) &&
               IsHexDigit(p[3]))
                  ? 4
                  : 0;
        break;
      default:
        return false;
    }
    if (len == 0) {
      return false;
    }
    hole(p, len);
    p += len;
  }
  item.holeCount = holes;
  return p == end;
}

// A verdict label at p: closed by its true or false text and the line end,
// or left open.
bool MatchVerdict(const Template& t, const char* base, const char* p, const char* end, Item& item,
                  bool& open) {
  const std::size_t label = std::strlen(t.pattern);
  if (static_cast<std::size_t>(end - p) < label || std::memcmp(p, t.pattern, label) != 0) {
    return false;
  }
  const char* rest = p + label;
  const std::size_t restLen = static_cast<std::size_t>(end - rest);
  for (const char* text : {t.yes, t.no}) {
    if (restLen == std::strlen(text) && std::memcmp(rest, text, restLen) == 0) {
      item.holes[0].pos = static_cast<std::uint32_t>(rest - base);
      item.holes[0].len = static_cast<std::uint32_t>(restLen);
      item.holeCount = 1;
      open = false;
      return true;
    }
  }
  item.holeCount = 0;
  open = true;
  return true;
}

std::size_t EndLength(End end) {
  return end == End::CRLF ? 2 : end == End::LF ? 1 : 0;
}

}  // namespace

const std::vector<Template>& Templates() {
  return kTemplates;
}

const char* SectionName(SectionKind kind) {
  switch (kind) {
    case SectionKind::Start:
      return "Start";
    case SectionKind::SystemBios:
      return "System Bios";
    case SectionKind::VideoBios:
      return "Video Bios";
    case SectionKind::OsVersion:
      return "Os Version";
    case SectionKind::Processor:
      return "Processor";
    case SectionKind::WindowsNetwork:
      return "Windows Network";
    case SectionKind::Memory:
      return "Memory Information";
    case SectionKind::Winsock:
      return "Winsock Information";
    case SectionKind::LocalHost:
      return "Local Host";
    case SectionKind::LocalMachine:
      return "Local Machine";
    case SectionKind::HostError:
      return "Host Error";
    case SectionKind::BootType:
      return "Boot Type";
    case SectionKind::Command:
      return "Command";
    case SectionKind::Directory:
      return "Directory";
    case SectionKind::UpTime:
      return "Windows Up-Time";
    case SectionKind::Drive:
      return "Drive";
    case SectionKind::Display:
      return "Display Information";
    case SectionKind::Mouse:
      return "Mouse Information";
    case SectionKind::MouseMetrics:
      return "Mouse Metrics";
  }
  return "";
}

const char* LineEndsName(LineEnds ends) {
  switch (ends) {
    case LineEnds::CRLF:
      return "CRLF";
    case LineEnds::LF:
      return "LF";
    case LineEnds::Mixed:
      return "mixed";
    case LineEnds::None:
      break;
  }
  return "none";
}

bool LooksLikeReport(std::string_view bytes, std::string* why) {
  static constexpr std::string_view kOpenings[] = {"\r\n- System Bios : \r\n",
                                                   "\n- System Bios : \n"};
  if (bytes.empty()) {
    if (why != nullptr) {
      *why = "empty file";
    }
    return false;
  }
  for (const std::string_view opening : kOpenings) {
    const std::size_t n = bytes.size() < opening.size() ? bytes.size() : opening.size();
    if (bytes.substr(0, n) == opening.substr(0, n)) {
      return true;
    }
  }
  if (why != nullptr) {
    *why = "does not begin as a report does (an empty line, then \"- System Bios : \")";
  }
  return false;
}

namespace {

// The line [p, end) is the system BIOS heading, the one line that opens a report.
bool IsOpening(const char* p, const char* end) {
  static constexpr std::string_view kHeading = "- System Bios : ";
  return static_cast<std::size_t>(end - p) == kHeading.size() &&
         std::memcmp(p, kHeading.data(), kHeading.size()) == 0;
}

// Counts the lines of [p, end) and the report openings among them.
void CountRest(const char* p, const char* end, std::uint32_t& lines, std::uint32_t& openings) {
  while (p < end) {
    ++lines;
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* textEnd = newline != nullptr ? newline : end;
    if (textEnd > p && textEnd[-1] == '\r') {
      --textEnd;
    }
    openings += IsOpening(p, textEnd) ? 1 : 0;
    p = newline != nullptr ? newline + 1 : end;
  }
}

}  // namespace

Document Parse(std::string bytes) {
  Document doc;
  doc.bytes = std::move(bytes);
  const Index& index = TheIndex();
  const char* base = doc.bytes.data();
  const char* const fileEnd = base + doc.bytes.size();
  doc.items.reserve(256);
  doc.sections.push_back(Section{SectionKind::Start, 1, 0, 0});
  std::size_t cursor = 0;  // the next detail template of the section, by position in its list
  bool crlf = false;
  bool lf = false;

  // Empty lines in a row are one item, and so are lines not understood in a
  // row, with the empty lines between them.
  auto add = [&doc](const Item& item) {
    Section& section = doc.sections.back();
    if ((item.tmpl == kBlank || item.tmpl == kUnrecognised) && section.itemCount > 0) {
      Item& last = doc.items.back();
      if (last.begin + last.size == item.begin) {
        if (last.tmpl == item.tmpl) {
          last.size += item.size;
          last.end = item.end;
          return;
        }
        if (item.tmpl == kUnrecognised && last.tmpl == kBlank && section.itemCount > 1) {
          Item& before = doc.items[doc.items.size() - 2];
          if (before.tmpl == kUnrecognised && before.begin + before.size == last.begin) {
            before.size += last.size + item.size;
            before.end = item.end;
            doc.items.pop_back();
            section.itemCount--;
            return;
          }
        }
      }
    }
    doc.items.push_back(item);
    section.itemCount++;
    if (item.tmpl == kUnrecognised) {
      doc.unrecognised++;
    }
  };
  // What follows the report, from p on, is one item.
  auto rest = [&](const char* p, std::uint32_t firstLine) {
    if (p == fileEnd) {
      return;
    }
    Item item;
    item.tmpl = kRest;
    item.line = firstLine;
    item.begin = static_cast<std::uint32_t>(p - base);
    item.size = static_cast<std::uint32_t>(fileEnd - p);
    doc.items.push_back(item);
    doc.sections.back().itemCount++;
    doc.rest = item.size;
    CountRest(p, fileEnd, doc.lines, doc.openings);
  };

  std::uint32_t lineNumber = 0;
  const char* line = base;
  while (line < fileEnd) {
    ++lineNumber;
    const char* newline = static_cast<const char*>(std::memchr(line, '\n', fileEnd - line));
    if (newline == nullptr) {
      // A line without its line end: the file was cut short in it. Its bytes
      // stay, and give no value.
      Item item;
      item.tmpl = kUnrecognised;
      item.line = lineNumber;
      item.begin = static_cast<std::uint32_t>(line - base);
      item.size = static_cast<std::uint32_t>(fileEnd - line);
      doc.items.push_back(item);
      doc.sections.back().itemCount++;
      doc.cutRest = true;
      doc.lines = doc.reportLines = lineNumber;
      line = fileEnd;
      break;
    }
    const char* textEnd = newline;
    End end = End::LF;
    if (textEnd > line && textEnd[-1] == '\r') {
      --textEnd;
      end = End::CRLF;
      crlf = true;
    } else {
      lf = true;
    }
    const char* next = newline + 1;

    const char* p = line;
    bool stop = false;
    while (true) {
      Item item;
      item.line = lineNumber;
      item.begin = static_cast<std::uint32_t>(p - base);
      if (p == textEnd) {
        item.tmpl = kBlank;
        item.end = end;
        item.size = static_cast<std::uint32_t>(EndLength(end));
        add(item);
        break;
      }
      // Headings start with "- ", "-L" or "Drive": no other line is tried.
      if (p == line && (*p == '-' || *p == 'D')) {
        const auto heading = std::find_if(
            index.headings.begin(), index.headings.end(),
            [&](std::uint16_t h) { return Match(kTemplates[h].pattern, base, p, textEnd, item); });
        if (heading != index.headings.end()) {
          const std::uint16_t h = *heading;
          if (kTemplates[h].section == SectionKind::SystemBios && doc.openings > 0) {
            // A second report: kept whole, and never read as this one's.
            --lineNumber;
            doc.lines = doc.reportLines = lineNumber;
            rest(line, lineNumber + 1);
            line = fileEnd;
            stop = true;
            break;
          }
          if (kTemplates[h].section == SectionKind::SystemBios) {
            doc.openings = 1;
          }
          item.tmpl = h;
          item.end = end;
          item.size = static_cast<std::uint32_t>(next - p);
          doc.sections.push_back(Section{kTemplates[h].section, lineNumber,
                                         static_cast<std::uint32_t>(doc.items.size()), 0});
          cursor = 0;
          add(item);
          break;
        }
      }
      const auto& details = index.details[static_cast<std::size_t>(doc.sections.back().kind)];
      bool matched = false;
      bool open = false;
      for (std::size_t d = cursor; d < details.size(); ++d) {
        const Template& t = kTemplates[details[d]];
        const bool hit = t.type == ValueType::Verdict
                             ? MatchVerdict(t, base, p, textEnd, item, open)
                             : Match(t.pattern, base, p, textEnd, item);
        if (!hit || (t.naOnly && doc.Text(item.holes[0]) != t.na)) {
          continue;
        }
        item.tmpl = details[d];
        // The next line may be any later slot; a repeating line may come again.
        std::size_t after = d + 1;
        while (after < details.size() && kTemplates[details[after]].slot == t.slot) {
          ++after;
        }
        cursor = t.repeats ? d : after;
        matched = true;
        break;
      }
      if (matched && open) {
        item.open = true;
        item.end = End::None;
        item.size = static_cast<std::uint32_t>(std::strlen(kTemplates[item.tmpl].pattern));
        add(item);
        p += item.size;
        continue;  // the next text goes on on this line
      }
      if (!matched) {
        item.tmpl = kUnrecognised;
        item.holeCount = 0;
      }
      item.end = end;
      item.size = static_cast<std::uint32_t>(next - p);
      add(item);
      if (matched && item.tmpl == index.lastLine) {
        // The report's last line: what follows is no part of it.
        doc.complete = true;
        doc.lines = doc.reportLines = lineNumber;
        rest(next, lineNumber + 1);
        line = fileEnd;
        stop = true;
      }
      break;
    }
    if (stop) {
      break;
    }
    doc.lines = doc.reportLines = lineNumber;
    line = next;
  }
  doc.lineEnds = crlf && lf ? LineEnds::Mixed
                 : crlf     ? LineEnds::CRLF
                 : lf       ? LineEnds::LF
                            : LineEnds::None;
  return doc;
}

std::string Render(const Document& doc) {
  std::string out;
  out.reserve(doc.bytes.size());
  for (const Item& item : doc.items) {
    if (item.tmpl == kUnrecognised || item.tmpl == kBlank || item.tmpl == kRest) {
      out.append(doc.Raw(item));
      continue;
    }
    const Template& t = kTemplates[item.tmpl];
    if (t.type == ValueType::Verdict) {
      out.append(t.pattern);
      if (item.holeCount == 1) {
        out.append(doc.Text(item.holes[0]));
      }
    } else {
      std::uint8_t h = 0;
      for (const char* c = t.pattern; *c != '\0'; ++c) {
        if (*c == '%') {
          out.append(doc.Text(item.holes[h++]));
          if (c[1] == 's') {
            out.append(c + 2);
            break;
          }
          ++c;
        } else {
          out.push_back(*c);
        }
      }
    }
    if (item.end == End::CRLF) {
      out.append("\r\n");
    } else if (item.end == End::LF) {
      out.push_back('\n');
    }
  }
  return out;
}

}  // namespace reader
