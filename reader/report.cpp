/*
 * Holds the report's shape as two tables and reads report bytes against them. The sections come in
 * SectionKind order, and every line is built by small constexpr row makers. TemplateTable indexes
 * the lines once, into the headings and, for each section, its other lines sorted by slot. Parse
 * walks the file line by line: it tries the headings on lines that start with '-' or 'D', and
 * otherwise the current section's lines from a cursor that only moves forward, recording each
 * match as an item whose holes are byte offsets into the document's own bytes. Runs of empty or
 * unread lines merge, and reading stops at the report's last line or at a second opening, with the
 * bytes after it kept as one item; Render walks the items again and writes each one back from its
 * template and hole text.
 */
#include "reader/report.h"

#include <algorithm>
#include <cstring>

namespace reader {

namespace {

using S = SectionKind;
using R = Role;
using V = ValueType;

// Row makers: each row of the table below is one line of the report.
// Keys name the values a line gives, one per hole, with their unit or axis.
struct Keys {
  // One entry per hole, matching Template::keys; entries a line does not use stay null.
  const char* k[5] = {};
};
// Missing arguments default to nullptr, so K("letter", "type") fills two entries and leaves three
// null.
constexpr Keys K(const char* a, const char* b = nullptr, const char* c = nullptr,
                 const char* d = nullptr, const char* e = nullptr) {
  return Keys{{a, b, c, d, e}};
}
// The base maker. Every other maker starts from its result and sets only what its kind needs;
// every other field keeps Template's defaults (not required, not volatile, no failure text).
constexpr Template Row(S s, R r, V v, std::uint8_t slot, const char* label, const char* pattern,
                       Keys keys) {
  Template t{};
  t.section = s;
  t.role = r;
  t.type = v;
  t.slot = slot;
  t.label = label;
  t.pattern = pattern;
  // Arrays cannot be assigned as a whole, so the keys are copied one by one.
  for (int i = 0; i < 5; ++i) {
    t.keys[i] = keys.k[i];
  }
  return t;
}
// A heading; its label is a drive's type or a host error's failed step.
constexpr Template Head(S s, const char* pattern, const char* label = "", V v = V::None,
                        Keys keys = {}) {
  // A heading always takes slot 0; one with a hole, such as a host name, passes its type and keys.
  return Row(s, R::Heading, v, 0, label, pattern, keys);
}
// A labelled value.
constexpr Template Fact(S s, std::uint8_t slot, V v, const char* label, const char* pattern,
                        Keys keys, const char* na = nullptr) {
  // na stays nullptr when the line has no failure text; Parse compares a NaOnly line's text hole
  // against it.
  Template t = Row(s, R::Fact, v, slot, label, pattern, keys);
  t.na = na;
  return t;
}
// A labelled True or False.
constexpr Template Verdict(S s, std::uint8_t slot, const char* key, const char* label,
                           const char* pattern, const char* yes = "True",
                           const char* no = "False") {
  // MatchVerdict compares yes and no with the whole rest of the line, so any trailing space in
  // them must match the bytes; Mouse's verdicts pass "True " and "False " for that reason.
  Template t = Row(s, R::Fact, V::Verdict, slot, label, pattern, K(key));
  t.yes = yes;
  t.no = no;
  return t;
}
// A fixed line that stands for one value of its key (a boot mode, Winsock
// installed).
constexpr Template Fixed(S s, std::uint8_t slot, const char* key, const char* label,
                         const char* pattern, const char* yes) {
  // With no hole, the line matches only its literal pattern and its meaning is held in yes; the
  // Winsock installed line passes nullptr there.
  Template t = Row(s, R::Fact, V::None, slot, label, pattern, K(key));
  t.yes = yes;
  return t;
}
// A list element: a drive's volume flag, a failure line; its label is its
// value in the lists, its key names it to the code.
constexpr Template Listed(S s, R r, std::uint8_t slot, const char* key, const char* label,
                          const char* pattern) {
  return Row(s, r, V::None, slot, label, pattern, K(key));
}
// No value: the line only marks where a list begins.
constexpr Template Marker(S s, std::uint8_t slot, const char* label, const char* pattern) {
  return Row(s, R::Marker, V::None, slot, label, pattern, {});
}
constexpr Template Address(S s) {
  Template t = Row(s, R::Address, V::Text, 2, "Address", "\t\t (# %d) %s", K("index", "addresses"));
  t.repeats = true;
  return t;
}
// The values change from one run to the next on the same machine.
constexpr Template Volatile(Template t) {
  // Each wrapper takes and returns a copy, so they nest, as in Always(Volatile(Fact(...))).
  t.isVolatile = true;
  return t;
}
// The system leaves the line out when it has no value worth writing.
constexpr Template Omissible(Template t) {
  t.omissible = true;
  return t;
}
// The text hole holds the failure text and nothing else.
constexpr Template NaOnly(Template t) {
  t.naOnly = true;
  return t;
}
// The program always writes the line (or another of its slot), unless the
// failure line of slot instead stands in its place.
constexpr Template Always(Template t, std::uint8_t instead = 0) {
  // instead names the failure line's slot: 7 for Winsock's lines, 12 for a drive's volume lines,
  // 17 for its space lines; lines with no failure line keep the default 0.
  t.required = true;
  t.unless = instead;
  return t;
}
// A drive type's heading: the type's text, and whether its volume and space
// are asked (the lines that always follow then); a drive not asked about is
// its caption alone.
constexpr Template DriveHead(const char* pattern, const char* type, const char* id, bool asks) {
  // The letter is the first hole (%c), which Document::Letter reads. alone is set for the types
  // whose volume is not asked, so their heading is the whole block.
  Template t = Row(S::Drive, R::Heading, V::Letter, 0, type, pattern, K("letter", "type"));
  t.id = id;
  t.alone = !asks;
  return t;
}
// A failed host step's heading: the place of the block it stands for; no
// host block follows it.
constexpr Template HostFailure(const char* pattern, const char* step, std::uint8_t rank) {
  // label holds the failed step, and rank holds the place of the block it replaces: kHostRank for
  // the first two steps, kMachineRank for the next two.
  Template t = Row(S::HostError, R::Heading, V::None, 0, step, pattern, K("failure"));
  t.rank = rank;
  t.endsHosts = true;
  return t;
}

// The sections in report order, by kind: their names, keys and ranks, and
// which every report has.
constexpr std::uint8_t kHostRank = 8;
// Host failures reuse these ranks. kMachineRank + 1, which is 10, falls between Local Machine (9)
// and Boot Type (11), so the WSACleanup failure sorts after both host blocks.
constexpr std::uint8_t kMachineRank = 9;
SectionInfo Info(S kind, const char* name, const char* key, std::uint8_t rank, bool required,
                 S after = S::Start) {
  // byLetter is derived, not passed: only the Drive section holds one block per letter.
  SectionInfo info;
  info.kind = kind;
  info.name = name;
  info.key = key;
  info.rank = rank;
  info.required = required;
  info.after = after;
  info.byLetter = kind == S::Drive;
  return info;
}
// clang-format off
std::vector<SectionInfo> ReportSections() {
  // Entries must stay in SectionKind order, since TemplateTable::Section indexes this vector by
  // the kind's value. Host Error's rank 0 leaves the rank to each failure heading. Local Machine
  // is the one entry tied by after, to Local Host.
  return {
      Info(S::Start, "Start", "start", 0, false),
      Info(S::SystemBios, "System Bios", "system_bios", 1, true),
      Info(S::VideoBios, "Video Bios", "video_bios", 2, true),
      Info(S::OsVersion, "Os Version", "os_version", 3, true),
      Info(S::Processor, "Processor", "processor", 4, true),
      Info(S::WindowsNetwork, "Windows Network", "windows_network", 5, true),
      Info(S::Memory, "Memory Information", "memory", 6, true),
      Info(S::Winsock, "Winsock Information", "winsock", 7, true),
      Info(S::LocalHost, "Local Host", "local_host", kHostRank, true),
      Info(S::LocalMachine, "Local Machine", "local_machine", kMachineRank, false, S::LocalHost),
      Info(S::HostError, "Host Error", "host_error", 0, false),
      Info(S::BootType, "Boot Type", "boot_type", 11, true),
      Info(S::Command, "Command", "command", 12, true),
      Info(S::Directory, "Directory", "directory", 13, true),
      Info(S::UpTime, "Windows Up-Time", "uptime", 14, true),
      Info(S::Drive, "Drive", "drive", 15, false),
      Info(S::Display, "Display Information", "display", 16, true),
      Info(S::Mouse, "Mouse Information", "mouse", 17, true),
      Info(S::MouseMetrics, "Mouse Metrics", "mouse_metrics", 18, true),
  };
}

// Every line a report can hold, section by section, in the order the report
// writes them. A label's verdict texts follow the label; a line the system
// leaves out (an unknown boot mode, a directory of three characters or fewer)
// is simply absent.
std::vector<Template> ReportLines() {
  // The order matters. The first heading here becomes the table's opening and the last non-heading
  // line its last line. Among headings, the first pattern to match wins. Lines of equal slot are
  // tried in listing order, and the stable sort by slot puts Os Version's name (slot 1, listed
  // last) ahead of its verdicts.
  return {
    Head(S::SystemBios, "- System Bios : "),
    Always(Fact(S::SystemBios, 1, V::Text, "Bios Version", "\t Bios Version : %s ", K("bios_version"), "N/A")),
    Always(Fact(S::SystemBios, 2, V::Text, "Bios Date", "\t Bios Date : %s ", K("bios_date"), "N/A")),
    Always(Fact(S::SystemBios, 3, V::Text, "Identifier", "\t Identifier : %s ", K("identifier"), "N/A")),

    Head(S::VideoBios, "- Video Bios : "),
    Always(Fact(S::VideoBios, 1, V::Text, "Bios Version", "\t Bios Version : %s ", K("bios_version"), "N/A")),
    Always(Fact(S::VideoBios, 2, V::Text, "Bios Date", "\t Bios Date : %s ", K("bios_date"), "N/A")),

    Head(S::OsVersion, "- Os Version : "),
    Always(Verdict(S::OsVersion, 2, "dbcs_user_exe_version", "(DBCS) User.Exe Version", "\t (DBCS) User.Exe Version : ")),
    Always(Verdict(S::OsVersion, 3, "debugging_user_exe_version", "Debugging User.Exe Version", "\t Debugging User.Exe Version : ")),
    // The system's name: an empty name line when the system cannot be named.
    Always(Fact(S::OsVersion, 1, V::Text, "Name", "\t %s", K("name"), "")),

    Head(S::Processor, "- Processor : "),
    Always(Fact(S::Processor, 1, V::Int, "Quantity", "\t Quantity : %d ", K("quantity"))),
    Always(Fact(S::Processor, 2, V::Text, "Processor Type", "\t Processor Type : %s ", K("processor_type"), "N/A.")),
    Always(Fact(S::Processor, 3, V::Text, "Processor Name", "\t Processor Name : %s ", K("processor_name"), "N/A.")),
    Always(Fact(S::Processor, 4, V::Text, "Identifier", "\t Identifier : %s ", K("identifier"), "N/A.")),
    Always(Fact(S::Processor, 5, V::Int, "Speed", "\t Speed : %dMhz ", K("speed_mhz"))),
    Always(NaOnly(Fact(S::Processor, 5, V::Text, "Speed", "\t Speed : %s ", K("speed_mhz"), "N/A."))),
    Always(Fact(S::Processor, 6, V::Int, "Level", "\t Level : %d ", K("level"))),
    Always(Fact(S::Processor, 7, V::Int, "Granularity", "\t Granularity : %dK ", K("granularity_kb"))),
    Always(Fact(S::Processor, 8, V::Int, "Revision", "\t Revision : %d ", K("revision"))),
    Always(Verdict(S::Processor, 9, "high_end_processor", "High-End Processor", "\t High-End Processor : ")),

    Head(S::WindowsNetwork, "- Windows Network : "),
    Always(Fact(S::WindowsNetwork, 1, V::Text, "Machine Name", "\t Machine Name : %s ", K("machine_name"))),
    Always(Fact(S::WindowsNetwork, 2, V::Text, "User Name", "\t User Name : %s ", K("user_name"))),
    Always(Verdict(S::WindowsNetwork, 3, "security_present", "Security Present", "\t Security Present: ")),

    Head(S::Memory, "- Memory Information :"),
    Always(Fact(S::Memory, 1, V::KbMb, "Total Physical Memory", "\t Total Physical Memory: %d KB / %d MB", K("total_physical_kb", "total_physical_mb"))),
    Always(Volatile(Fact(S::Memory, 2, V::KbMb, "Used Memory", "\t Used Memory: %d KB / %d MB", K("used_kb", "used_mb")))),
    Always(Volatile(Fact(S::Memory, 3, V::KbMb, "Free Memory", "\t Free Memory: %d KB / %d MB", K("free_kb", "free_mb")))),

    Head(S::Winsock, "- Winsock Information : "),
    Always(Fact(S::Winsock, 1, V::Text, "Winsock Version", "\t Winsock Version : %s ", K("winsock_version")), 7),
    Always(Fact(S::Winsock, 2, V::Text, "Winsock HIGH Version", "\t Winsock HIGH Version : %s ", K("winsock_high_version")), 7),
    Always(Fact(S::Winsock, 3, V::Text, "Winsock Description", "\t Winsock Description : %s ", K("winsock_description")), 7),
    Always(Fact(S::Winsock, 4, V::Int, "Max Sockets", "\t Max Sockets : %d ", K("max_sockets")), 7),
    Always(Fact(S::Winsock, 5, V::Int, "Max UDP Datagram Size", "\t Max UDP Datagram Size : %d ", K("max_udp_datagram_size")), 7),
    Always(Fixed(S::Winsock, 6, "winsock_installed", "Winsock Installed", "\t Winsock Installed ( No Errors ) ", nullptr), 7),
    Listed(S::Winsock, R::Failure, 7, "winsock_version_out_of_date_or_error", "Winsock Version Out Of Date Or Error", "\t Winsock Version Out Of Date Or Error"),

    Head(S::LocalHost, "-Local Host %s Info :", "", V::Text, K("host")),
    Always(Marker(S::LocalHost, 1, "Address List", "\t Address List")),
    Address(S::LocalHost),
    Head(S::LocalMachine, "-Local Machine %s Info :", "", V::Text, K("host")),
    Always(Marker(S::LocalMachine, 1, "Address List", "\t Address List")),
    Address(S::LocalMachine),
    HostFailure("- WSAStartup() Error. -", "WSAStartup() Error.", kHostRank),
    HostFailure("- GetHostByName() Error 1. -", "GetHostByName() Error 1.", kHostRank),
    HostFailure("- GetHostName() Error. -", "GetHostName() Error.", kMachineRank),
    HostFailure("- GetHostByName() Error 2. -", "GetHostByName() Error 2.", kMachineRank),
    HostFailure("- WSACleanup() Error. -", "WSACleanup() Error.", kMachineRank + 1),

    Head(S::BootType, "- Boot Type : "),
    Omissible(Fixed(S::BootType, 1, "boot_type", "Boot Type", "\t Normal", "Normal")),
    Omissible(Fixed(S::BootType, 1, "boot_type", "Boot Type", "\t Fail-Safe", "Fail-Safe")),
    Omissible(Fixed(S::BootType, 1, "boot_type", "Boot Type", "\t Fail-Safe With Network", "Fail-Safe With Network")),

    Head(S::Command, "- Command :"),
    Omissible(Fact(S::Command, 1, V::Text, "Interpreter", "\t Interpreter: %s ", K("interpreter"))),
    Omissible(Fact(S::Command, 2, V::Version, "Version", "\t Version: %d.%d ", K("version"))),

    Head(S::Directory, "- Directory :"),
    Omissible(Fact(S::Directory, 1, V::Text, "Windows", "\t Windows: %s ", K("windows"))),
    Omissible(Fact(S::Directory, 2, V::Text, "System", "\t System: %s ", K("system"))),
    Omissible(Fact(S::Directory, 3, V::Text, "Temporary", "\t Temporary: %s", K("temporary"))),
    Omissible(Fact(S::Directory, 4, V::Text, "Path", "\t Path: %s ", K("path"))),

    Head(S::UpTime, "- Windows Up-Time : "),
    Always(Volatile(Fact(S::UpTime, 1, V::UpTime, "Up-Time", "\t %d Days, %d Hours, %d Minutes, %d Seconds ", K("days", "hours", "minutes", "seconds", "uptime_seconds")))),

    DriveHead("Drive %c:/ (Unknown Type) :", "Unknown Type", "unknown_type", false),
    DriveHead("Drive %c:/ (Removable Disk) :", "Removable Disk", "removable_disk", false),
    DriveHead("Drive %c:/ (Fixed Disk) :", "Fixed Disk", "fixed_disk", true),
    DriveHead("Drive %c:/ (Remote Network Drive) :", "Remote Network Drive", "remote_network_drive", true),
    DriveHead("Drive %c:/ (Cd-Rom Drive) :", "Cd-Rom Drive", "cd_rom_drive", false),
    DriveHead("Drive %c:/ (High Speed RAM Drive) :", "High Speed RAM Drive", "high_speed_ram_drive", true),
    Always(Fact(S::Drive, 1, V::Text, "Volume Name", "\t Volume Name: %s", K("volume_name")), 12),
    Always(Fact(S::Drive, 2, V::Text, "File System", "\t File System: %s", K("file_system")), 12),
    Always(Fact(S::Drive, 3, V::Serial, "Serial Number", "\t Serial Number : %x-%x ", K("serial_number")), 12),
    Always(Fact(S::Drive, 4, V::Int, "Max File Name Length", "\t Max File Name Length: %d", K("max_file_name_length")), 12),
    Always(Marker(S::Drive, 5, "Volume Flags", "\t Volume Flags:"), 12),
    Listed(S::Drive, R::Flag, 6, "file_case_is_preserved", "File Case Is Preserved.", "\t\t File Case Is Preserved."),
    Listed(S::Drive, R::Flag, 7, "supports_case_sensitive_names", "Supports Case Sensitive Names.", "\t\t Supports Case Sensitive Names."),
    Listed(S::Drive, R::Flag, 8, "supports_unicode_in_filenames", "Supports Unicode In Filenames.", "\t\t Supports Unicode In Filenames."),
    Listed(S::Drive, R::Flag, 9, "security_is_preserved_and_enforced", "Security Is Preserved And Enforced.", "\t\t Security Is Preserved And Enforced."),
    Listed(S::Drive, R::Flag, 10, "supports_file_based_compression", "Supports File-Based Compression.", "\t\t Supports File-Based Compression."),
    Listed(S::Drive, R::Flag, 11, "volume_is_compressed", "Volume Is Compressed.", "\t\t Volume Is Compressed."),
    Listed(S::Drive, R::Failure, 12, "volume_information_error", "Volume Information Error", "Volume Information Error"),
    Always(Fact(S::Drive, 13, V::GbMb, "Bytes Total", "\t Bytes Total %f GB / %d MB", K("bytes_total_gb", "bytes_total_mb")), 17),
    Always(Volatile(Fact(S::Drive, 14, V::GbMb, "Bytes Used", "\t Bytes Used %f GB / %d MB", K("bytes_used_gb", "bytes_used_mb"))), 17),
    Always(Volatile(Fact(S::Drive, 15, V::GbMb, "Bytes Free", "\t Bytes Free %f GB / %d MB", K("bytes_free_gb", "bytes_free_mb"))), 17),
    Always(Volatile(Fact(S::Drive, 16, V::GbMb, "Bytes Quota", "\t Bytes Quota %f GB / %d MB", K("bytes_quota_gb", "bytes_quota_mb"))), 17),
    Listed(S::Drive, R::Failure, 17, "disk_free_space_error", "Disk Free Space Error", "Disk Free Space Error"),

    Head(S::Display, "- Display Information : "),
    Always(Fact(S::Display, 1, V::Pair, "Full Screen Size", "\t Full Screen Size : %d X %d ", K("full_screen_x", "full_screen_y"))),
    Always(Fact(S::Display, 2, V::Pair, "Viewable Desktop Size", "\t Viewable Desktop Size : %d X %d ", K("viewable_desktop_x", "viewable_desktop_y"))),
    Always(Fact(S::Display, 3, V::Pair, "Minimum Window Size", "\t Minimum Window Size : %d X %d ", K("minimum_window_x", "minimum_window_y"))),
    Always(Fact(S::Display, 4, V::Pair, "Icon Spacing Grid", "\t Icon Spacing Grid : %d X %d ", K("icon_spacing_grid_x", "icon_spacing_grid_y"))),

    Head(S::Mouse, "- Mouse Information : "),
    Always(Verdict(S::Mouse, 1, "mouse_present", "Mouse Present", "\t Mouse Present : ", "True ", "False ")),
    Always(Fact(S::Mouse, 2, V::Int, "Number Of Mouse Buttons", "\t Number Of Mouse Buttons: %d ", K("number_of_mouse_buttons"))),
    Always(Verdict(S::Mouse, 3, "mouse_buttons_swapped", "Mouse Buttons Swapped", "\t Mouse Buttons Swapped : ", "True ", "False ")),
    Always(Verdict(S::Mouse, 4, "mouse_wheel_present", "Mouse Wheel Present", "\t Mouse Wheel Present : ", "True ", "False ")),

    Head(S::MouseMetrics, "- Mouse Metrics : "),
    Always(Fact(S::MouseMetrics, 1, V::Pair, "Double Click Square", "\t Double Click Square : %d X %d ", K("double_click_square_x", "double_click_square_y"))),
    // The report's last line.
    Always(Fact(S::MouseMetrics, 2, V::Pair, "Begin Drag Square", "\t Begin Drag Square : %d X %d ", K("begin_drag_square_x", "begin_drag_square_y"))),
  };
}
// clang-format on

}  // namespace

// Builds the indexes in one pass. details_ has one list per section entry, so every line's section
// must be a kind below sections_.size(). For the report's own table, opening_ becomes System
// Bios's heading and lastLine_ becomes Begin Drag Square.
TemplateTable::TemplateTable(std::vector<SectionInfo> sections, std::vector<Template> lines)
    : sections_(std::move(sections)), lines_(std::move(lines)), details_(sections_.size()) {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Template& t = lines_[i];
    // Indices are 16-bit, matching Line's parameter, so the table must stay under 65536 lines.
    const auto index = static_cast<std::uint16_t>(i);
    if (t.role == Role::Heading) {
      headings_.push_back(index);
      if (headings_.size() == 1) {
        opening_ = index;
      }
    } else {
      details_[static_cast<std::size_t>(t.section)].push_back(index);
      lastLine_ = index;
    }
  }
  // Alternatives of one slot keep the table's order (the typed one first).
  for (auto& list : details_) {
    // stable_sort keeps listing order among equal slots. For Processor's Speed, the %dMhz line is
    // therefore tried first; "\t Speed : N/A. " fails its integer and falls through to the NaOnly
    // text line.
    std::stable_sort(list.begin(), list.end(), [this](std::uint16_t a, std::uint16_t b) {
      return lines_[a].slot < lines_[b].slot;
    });
  }
}

const TemplateTable& ReportTable() {
  // A function-local static, built once on first call and shared by every later caller, including
  // SectionName and SectionKey.
  static const TemplateTable table(ReportSections(), ReportLines());
  return table;
}

char Document::Letter(const Section& section) const {
  // Only a drive section that holds at least its heading item has a letter; every other case gives
  // 0.
  if (section.kind != SectionKind::Drive || section.itemCount == 0) {
    return 0;
  }
  const Item& heading = items[section.firstItem];
  // The heading's first hole is the one-byte %c letter; a heading item without that hole gives
  // '\0'.
  return heading.holeCount > 0 && heading.holes[0].len > 0 ? bytes[heading.holes[0].pos] : '\0';
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal as %d prints a signed 32-bit value: no leading zeros, no plus.
std::size_t MatchInt(const char* p, const char* end) {
  // Returns the matched length, minus sign included, or 0 for no match; a decimal has at least one
  // digit, so 0 is never a real length.
  const char* q = p;
  if (q < end && *q == '-') {
    ++q;
  }
  const char* digits = q;
  // Reading stops at 11 digits, one past the longest allowed, so an overlong run is seen and
  // rejected below instead of being cut.
  while (q < end && IsDigit(*q) && q - digits < 11) {
    ++q;
  }
  const std::size_t n = static_cast<std::size_t>(q - digits);
  // Rejects no digits, more than ten digits, and a leading zero as in "007"; a lone "0" passes.
  if (n == 0 || n > 10 || (n > 1 && *digits == '0') || (q < end && IsDigit(*q))) {
    return 0;
  }
  if (*digits == '0' && digits != p) {
    return 0;  // "-0"
  }
  if (n == 10) {
    // Ten digits are compared as text with the 32-bit limits, which works because both have
    // exactly ten digits: "2147483648" passes only after a minus sign, and "2147483649" never
    // passes.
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
  // Same contract as MatchInt, a length or 0. "931.32 GB" gives 6, stopping before the space;
  // "931.3" and "931.325" give 0.
  const char* q = p;
  if (q < end && *q == '-') {
    ++q;
  }
  const char* digits = q;
  // Reads up to twelve digits so that a twelfth is seen and rejected.
  while (q < end && IsDigit(*q) && q - digits < 12) {
    ++q;
  }
  const std::size_t n = static_cast<std::size_t>(q - digits);
  if (n == 0 || n > 11 || (n > 1 && *digits == '0')) {
    return 0;
  }
  // Requires exactly two decimals after a point; a third digit is refused by the next check.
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
  // Only digits and uppercase A to F; a lowercase hex digit fails.
  return IsDigit(c) || (c >= 'A' && c <= 'F');
}

// Matches the line text [p, end) against pattern; fills the holes.
bool Match(const char* pattern, const char* base, const char* p, const char* end, Item& item) {
  // Holes are stored as offsets from base, not pointers, so they do not depend on where the bytes
  // sit in memory.
  std::uint8_t holes = 0;
  auto hole = [&](const char* at, std::size_t len) {
    item.holes[holes].pos = static_cast<std::uint32_t>(at - base);
    item.holes[holes].len = static_cast<std::uint32_t>(len);
    ++holes;
  };
  const char* t = pattern;
  // Holes may be written into item before a later literal fails. A failed match leaves holeCount
  // alone, and callers try the next template on the same item, overwriting those holes.
  while (*t != '\0') {
    if (*t != '%') {
      if (p == end || *p != *t) {
        return false;
      }
      ++p;
      ++t;
      continue;
    }
    // Each hole is '%' plus one code letter; the literal after it is matched once the hole's
    // length is known.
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
        // A single uppercase letter A to Z.
        len = (p < end && *p >= 'A' && *p <= 'Z') ? 1 : 0;
        break;
      case 'x':
        // Exactly four hex digits; what follows, such as the hyphen of a serial number, must match
        // the pattern's next literal.
        len = (end - p >= 4 && IsHexDigit(p[0]) && IsHexDigit(p[1]) && IsHexDigit(p[2]) &&
               IsHexDigit(p[3]))
                  ? 4
                  : 0;
        break;
      default:
        return false;
    }
    // Every matcher reports failure as length 0.
    if (len == 0) {
      return false;
    }
    hole(p, len);
    p += len;
  }
  item.holeCount = holes;
  // With no text hole the whole line must be used up, so bytes left after the last literal fail
  // the match.
  return p == end;
}

// A verdict label at p: closed by its true or false text and the line end,
// or left open.
bool MatchVerdict(const Template& t, const char* base, const char* p, const char* end, Item& item,
                  bool& open) {
  // A verdict's pattern is only its label; its value is whatever follows the label on the line.
  const std::size_t label = std::strlen(t.pattern);
  if (static_cast<std::size_t>(end - p) < label || std::memcmp(p, t.pattern, label) != 0) {
    return false;
  }
  const char* rest = p + label;
  const std::size_t restLen = static_cast<std::size_t>(end - rest);
  // The rest must equal one text exactly, trailing spaces included: "True" for Security Present,
  // "True " for Mouse Present.
  for (const char* text : {t.yes, t.no}) {
    if (restLen == std::strlen(text) && std::memcmp(rest, text, restLen) == 0) {
      item.holes[0].pos = static_cast<std::uint32_t>(rest - base);
      item.holes[0].len = static_cast<std::uint32_t>(restLen);
      item.holeCount = 1;
      open = false;
      return true;
    }
  }
  // Anything else, even nothing at all, still counts as a hit, but an open one: the label ends
  // this item, and the rest of the line is read as further items.
  item.holeCount = 0;
  open = true;
  return true;
}

std::size_t EndLength(End end) {
  // Byte length of a line end, used to size a blank item.
  return end == End::CRLF ? 2 : end == End::LF ? 1 : 0;
}

}  // namespace

const char* SectionName(SectionKind kind) {
  // Always reads the report's own table, never one a test builds.
  return ReportTable().Section(kind).name;
}

const char* SectionKey(SectionKind kind) {
  return ReportTable().Section(kind).key;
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
  // A value outside the four named ones also gives "none".
  return "none";
}

std::string Opening(const TemplateTable& table, bool crlf) {
  const char* end = crlf ? "\r\n" : "\n";
  // For the report's own table this is "\r\n- System Bios : \r\n" or its LF form: the empty first
  // line of the Start section, then the opening heading.
  return end + std::string(table.Line(table.Opening()).pattern) + end;
}

bool LooksLikeReport(std::string_view bytes, const TemplateTable& table) {
  if (bytes.empty()) {
    return false;
  }
  // The CRLF and LF openings are tried in turn; either one is enough.
  for (const bool crlf : {true, false}) {
    const std::string opening = Opening(table, crlf);
    // Compares only as many bytes as both have, so a file cut short inside the opening, such as
    // "\r\n- Sys", still passes; an empty file was already rejected.
    const std::size_t n = std::min(bytes.size(), opening.size());
    if (bytes.substr(0, n) == std::string_view(opening).substr(0, n)) {
      return true;
    }
  }
  return false;
}

namespace {

// The line [p, end) is the heading that opens a report.
bool IsOpening(const TemplateTable& table, const char* p, const char* end) {
  // Exact equality with the opening pattern, which has no holes; the caller strips the line end
  // first.
  const std::string_view heading = table.Line(table.Opening()).pattern;
  return static_cast<std::size_t>(end - p) == heading.size() &&
         std::memcmp(p, heading.data(), heading.size()) == 0;
}

// Counts the lines of [p, end) and the report openings among them.
void CountRest(const TemplateTable& table, const char* p, const char* end, std::uint32_t& lines,
               std::uint32_t& openings) {
  // Adds to the caller's totals instead of resetting them; a final piece without '\n' counts as a
  // line too.
  while (p < end) {
    ++lines;
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* textEnd = newline != nullptr ? newline : end;
    // A '\r' just before the line's end is dropped, so CRLF lines compare like LF ones.
    if (textEnd > p && textEnd[-1] == '\r') {
      --textEnd;
    }
    openings += IsOpening(table, p, textEnd) ? 1 : 0;
    p = newline != nullptr ? newline + 1 : end;
  }
}

}  // namespace

Document Parse(std::string bytes, const TemplateTable& table) {
  Document doc;
  // doc keeps a pointer to table, so the table must outlive the document; every item refers to
  // doc.bytes by offset.
  doc.table = &table;
  doc.bytes = std::move(bytes);
  const auto& lines = table.Lines();
  const char* base = doc.bytes.data();
  const char* const fileEnd = base + doc.bytes.size();
  doc.items.reserve(256);
  doc.sections.push_back(Section{SectionKind::Start, 1, 0, 0});
  // Reset to 0 at each heading.
  std::size_t cursor = 0;  // the next detail template of the section, by position in its list
  bool crlf = false;
  bool lf = false;

  // Empty lines in a row are one item, and so are lines not understood in a
  // row, with the empty lines between them.
  auto add = [&doc](const Item& item) {
    // Merging needs the last item to be in the same section (itemCount > 0) and to end exactly
    // where the new one begins; otherwise a new item is pushed.
    Section& section = doc.sections.back();
    if ((item.tmpl == kBlank || item.tmpl == kUnrecognised) && section.itemCount > 0) {
      Item& last = doc.items.back();
      if (last.begin + last.size == item.begin) {
        if (last.tmpl == item.tmpl) {
          last.size += item.size;
          last.end = item.end;
          return;
        }
        // Unread, blank, unread in a row fold into the first unread item, and the blank is popped:
        // "x", "" and "y" in one section become one unrecognised item spanning three lines,
        // counted once.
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
    // Only items pushed here are counted, so a merged run counts once.
    if (item.tmpl == kUnrecognised) {
      doc.unrecognised++;
    }
  };
  // The bytes from p to the end of the file, as one item of the last section.
  auto tail = [&](std::uint16_t tmpl, const char* p, std::uint32_t firstLine) -> const Item& {
    // Bypasses add, so the item is never merged. The reference it returns holds only until the
    // next push to doc.items.
    Item item;
    item.tmpl = tmpl;
    item.line = firstLine;
    item.begin = static_cast<std::uint32_t>(p - base);
    item.size = static_cast<std::uint32_t>(fileEnd - p);
    doc.items.push_back(item);
    doc.sections.back().itemCount++;
    return doc.items.back();
  };
  // What follows the report, from p on, is one item.
  auto rest = [&](const char* p, std::uint32_t firstLine) {
    // A report that ends exactly at the file's end leaves doc.rest at 0 and adds no item.
    if (p == fileEnd) {
      return;
    }
    doc.rest = tail(kRest, p, firstLine).size;
    // Called after doc.lines is set to the report's lines, so the rest's lines add to that count.
    // Openings add to the 1 already seen, so a second report's opening makes doc.openings 2.
    CountRest(table, p, fileEnd, doc.lines, doc.openings);
  };

  std::uint32_t lineNumber = 0;
  const char* line = base;
  while (line < fileEnd) {
    ++lineNumber;
    // Each pass takes one line, up to and including its '\n'; a file ending in '\n' ends the loop
    // with no extra empty line.
    const char* newline = static_cast<const char*>(std::memchr(line, '\n', fileEnd - line));
    if (newline == nullptr) {
      // A line without its line end: the file was cut short in it. Its bytes
      // stay, and give no value.
      tail(kUnrecognised, line, lineNumber);
      // The cut line still counts among the report's lines.
      doc.cutRest = true;
      doc.lines = doc.reportLines = lineNumber;
      line = fileEnd;
      break;
    }
    const char* textEnd = newline;
    End end = End::LF;
    // Only "\r\n" counts as CRLF; a lone '\r' elsewhere stays in the text. crlf and lf record
    // which kinds were seen, for lineEnds.
    if (textEnd > line && textEnd[-1] == '\r') {
      --textEnd;
      end = End::CRLF;
      crlf = true;
    } else {
      lf = true;
    }
    // Items run up to next, so each item's size includes its line end.
    const char* next = newline + 1;

    const char* p = line;
    bool stop = false;
    // One pass per item; a line yields more than one item only after an open verdict.
    while (true) {
      Item item;
      item.line = lineNumber;
      item.begin = static_cast<std::uint32_t>(p - base);
      // No text is left: either an empty line, or the line end after an open verdict whose label
      // ended the line. "\t Security Present: " with nothing after gives an open item, then a
      // blank item holding the line end.
      if (p == textEnd) {
        item.tmpl = kBlank;
        item.end = end;
        item.size = static_cast<std::uint32_t>(EndLength(end));
        add(item);
        break;
      }
      // Headings start with "- ", "-L" or "Drive": no other line is tried.
      if (p == line && (*p == '-' || *p == 'D')) {
        // find_if takes the first heading, in table order, whose pattern matches the whole line;
        // Match writes that heading's holes into item.
        const auto& headings = table.Headings();
        const auto heading = std::find_if(headings.begin(), headings.end(), [&](std::uint16_t h) {
          return Match(lines[h].pattern, base, p, textEnd, item);
        });
        if (heading != headings.end()) {
          const std::uint16_t h = *heading;
          if (h == table.Opening() && doc.openings > 0) {
            // A second report: kept whole, and never read as this one's.
            --lineNumber;
            doc.lines = doc.reportLines = lineNumber;
            rest(line, lineNumber + 1);
            line = fileEnd;
            stop = true;
            break;
          }
          if (h == table.Opening()) {
            doc.openings = 1;
          }
          item.tmpl = h;
          item.end = end;
          item.size = static_cast<std::uint32_t>(next - p);
          // The section is pushed before the heading is added, so the heading becomes its first
          // item and add never merges across the boundary.
          doc.sections.push_back(Section{lines[h].section, lineNumber,
                                         static_cast<std::uint32_t>(doc.items.size()), 0});
          // Each section's lines are tried from its first slot.
          cursor = 0;
          add(item);
          break;
        }
      }
      // Only the current section's lines from the cursor on are tried, so a line whose slot is
      // earlier than the last match reads as unrecognised.
      const auto& details = table.Details(doc.sections.back().kind);
      bool matched = false;
      bool open = false;
      for (std::size_t d = cursor; d < details.size(); ++d) {
        const Template& t = lines[details[d]];
        const bool hit = t.type == ValueType::Verdict
                             ? MatchVerdict(t, base, p, textEnd, item, open)
                             : Match(t.pattern, base, p, textEnd, item);
        // A NaOnly line is taken only when its text hole is exactly the failure text; otherwise
        // the next alternative is tried.
        if (!hit || (t.naOnly && doc.Text(item.holes[0]) != t.na)) {
          continue;
        }
        item.tmpl = details[d];
        // The next line may be any later slot; a repeating line may come again.
        std::size_t after = d + 1;
        // Skips every alternative of the matched slot. In Processor, a hit on either Speed line
        // (positions 4 and 5) moves the cursor to 6, Level.
        while (after < details.size() && lines[details[after]].slot == t.slot) {
          ++after;
        }
        // A repeating line keeps the cursor on itself, so the next address can match it again.
        cursor = t.repeats ? d : after;
        matched = true;
        break;
      }
      // An open verdict takes only its label's bytes and no line end; the next pass goes on from p
      // on the same line.
      if (matched && open) {
        item.open = true;
        item.end = End::None;
        item.size = static_cast<std::uint32_t>(std::strlen(lines[item.tmpl].pattern));
        add(item);
        p += item.size;
        continue;  // the next text goes on on this line
      }
      // An unread line leaves the cursor where it was, so the section's later lines can still
      // match.
      if (!matched) {
        item.tmpl = kUnrecognised;
        // A rejected NaOnly hit may have left holeCount set; an unread line carries no holes.
        item.holeCount = 0;
      }
      item.end = end;
      item.size = static_cast<std::uint32_t>(next - p);
      add(item);
      // Any line that matches the table's last line ends the report, whatever came before it.
      if (matched && item.tmpl == table.LastLine()) {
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
    // Updated after each whole line; on a cut file, the count set at the tail stands.
    doc.lines = doc.reportLines = lineNumber;
    line = next;
  }
  // Mixed when both kinds were seen; None when no line had an end, as in an empty file or a single
  // unterminated line.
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
    // Unread, blank and trailing items are written back byte for byte, line ends included.
    if (item.tmpl == kUnrecognised || item.tmpl == kBlank || item.tmpl == kRest) {
      out.append(doc.Raw(item));
      continue;
    }
    const Template& t = doc.table->Line(item.tmpl);
    // The label, then the true or false text when closed; an open verdict writes only its label
    // and no end, and the next item continues the line.
    if (t.type == ValueType::Verdict) {
      out.append(t.pattern);
      if (item.holeCount == 1) {
        out.append(doc.Text(item.holes[0]));
      }
    } else {
      std::uint8_t h = 0;
      // Each '%' takes the next hole's text in order, and ++c skips the code letter.
      for (const char* c = t.pattern; *c != '\0'; ++c) {
        if (*c == '%') {
          out.append(doc.Text(item.holes[h++]));
          // A text hole is the pattern's last, so the remaining literal is appended whole and the
          // walk stops.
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
    // The line end comes last; End::None, as on an open verdict, appends nothing.
    if (item.end == End::CRLF) {
      out.append("\r\n");
    } else if (item.end == End::LF) {
      out.push_back('\n');
    }
  }
  return out;
}

}  // namespace reader
