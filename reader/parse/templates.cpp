#include "reader/parse/templates.h"

#include <algorithm>
#include <utility>

namespace reader {

namespace {

using S = SectionKind;
using R = Role;
using V = ValueType;

// Row makers: each row of the table below is one line of the report.
// Keys name the values a line gives, one per hole, with their unit or axis.
struct Keys {
  const char* k[5] = {};
};
constexpr Keys K(const char* a, const char* b = nullptr, const char* c = nullptr,
                 const char* d = nullptr, const char* e = nullptr) {
  return Keys{{a, b, c, d, e}};
}
constexpr Template Row(S s, R r, V v, std::uint8_t slot, const char* label, const char* pattern,
                       Keys keys) {
  Template t{};
  t.section = s;
  t.role = r;
  t.type = v;
  t.slot = slot;
  t.label = label;
  t.pattern = pattern;
  for (int i = 0; i < 5; ++i) {
    t.keys[i] = keys.k[i];
  }
  return t;
}
// A heading; its label is a drive's type or a host error's failed step.
// The program writes at most two empty lines before a heading.
constexpr std::uint8_t kBlanksBeforeHeading = 2;
constexpr Template Head(S s, const char* pattern, const char* label = "", V v = V::None,
                        Keys keys = {}) {
  Template t = Row(s, R::Heading, v, 0, label, pattern, keys);
  t.blanksBefore = kBlanksBeforeHeading;
  return t;
}
// An empty line may stand right before the line.
constexpr Template AfterBlank(Template t) {
  t.blanksBefore = 1;
  return t;
}
// What the writer can put in the line's holes.
constexpr Template Formed(Template t, Format format) {
  t.format = format;
  return t;
}
// A labelled value.
constexpr Template Fact(S s, std::uint8_t slot, V v, const char* label, const char* pattern,
                        Keys keys, const char* na = nullptr) {
  Template t = Row(s, R::Fact, v, slot, label, pattern, keys);
  t.na = na;
  return t;
}
// A labelled True or False.
constexpr Template Verdict(S s, std::uint8_t slot, const char* key, const char* label,
                           const char* pattern, const char* yes = "True",
                           const char* no = "False") {
  Template t = Row(s, R::Fact, V::Verdict, slot, label, pattern, K(key));
  t.yes = yes;
  t.no = no;
  return t;
}
// A fixed line that stands for one value of its key (a boot mode, Winsock
// installed).
constexpr Template Fixed(S s, std::uint8_t slot, const char* key, const char* label,
                         const char* pattern, const char* yes) {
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
constexpr Template Marker(S s, std::uint8_t slot, const char* label, const char* pattern) {
  return Row(s, R::Marker, V::None, slot, label, pattern, {});
}
constexpr Template Address(S s) {
  Template t = Row(s, R::Address, V::Text, 2, "Address", "\t\t (# %d) %s", K("index", "addresses"));
  t.repeats = true;
  t.format = Format::Address;
  t.na = "N/A.";  // an address of another length than four bytes
  return t;
}
// The values change from one run to the next on the same machine.
constexpr Template Volatile(Template t) {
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
  t.required = true;
  t.unless = instead;
  return t;
}
// A drive type's heading: the type's text, and whether its volume and space
// are asked (the lines that always follow then); a drive not asked about is
// its caption alone.
constexpr Template DriveHead(const char* pattern, const char* type, const char* id, bool asks) {
  Template t = Row(S::Drive, R::Heading, V::Letter, 0, type, pattern, K("letter", "type"));
  t.blanksBefore = kBlanksBeforeHeading;
  t.id = id;
  t.alone = !asks;
  return t;
}
// A failed host step's heading: the place of the block it stands for; no
// host block follows it.
constexpr Template HostFailure(const char* pattern, const char* step, std::uint8_t rank) {
  Template t = Row(S::HostError, R::Heading, V::None, 0, step, pattern, K("failure"));
  t.blanksBefore = kBlanksBeforeHeading;
  t.rank = rank;
  t.endsHosts = true;
  return t;
}

// The sections in report order, by kind: their names, keys and ranks, and
// which every report has.
constexpr std::uint8_t kHostRank = 8;
constexpr std::uint8_t kMachineRank = 9;
SectionInfo Info(S kind, const char* name, const char* key, std::uint8_t rank, bool required,
                 S after = S::Start) {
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
    Always(Formed(Volatile(Fact(S::UpTime, 1, V::UpTime, "Up-Time", "\t %d Days, %d Hours, %d Minutes, %d Seconds ", K("days", "hours", "minutes", "seconds", "uptime_seconds"))), Format::UpTime)),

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
    Always(AfterBlank(Marker(S::Drive, 5, "Volume Flags", "\t Volume Flags:")), 12),
    Listed(S::Drive, R::Flag, 6, "file_case_is_preserved", "File Case Is Preserved.", "\t\t File Case Is Preserved."),
    Listed(S::Drive, R::Flag, 7, "supports_case_sensitive_names", "Supports Case Sensitive Names.", "\t\t Supports Case Sensitive Names."),
    Listed(S::Drive, R::Flag, 8, "supports_unicode_in_filenames", "Supports Unicode In Filenames.", "\t\t Supports Unicode In Filenames."),
    Listed(S::Drive, R::Flag, 9, "security_is_preserved_and_enforced", "Security Is Preserved And Enforced.", "\t\t Security Is Preserved And Enforced."),
    Listed(S::Drive, R::Flag, 10, "supports_file_based_compression", "Supports File-Based Compression.", "\t\t Supports File-Based Compression."),
    Listed(S::Drive, R::Flag, 11, "volume_is_compressed", "Volume Is Compressed.", "\t\t Volume Is Compressed."),
    Listed(S::Drive, R::Failure, 12, "volume_information_error", "Volume Information Error", "Volume Information Error"),
    Always(AfterBlank(Fact(S::Drive, 13, V::GbMb, "Bytes Total", "\t Bytes Total %f GB / %d MB", K("bytes_total_gb", "bytes_total_mb"))), 17),
    Always(Volatile(Fact(S::Drive, 14, V::GbMb, "Bytes Used", "\t Bytes Used %f GB / %d MB", K("bytes_used_gb", "bytes_used_mb"))), 17),
    Always(Volatile(Fact(S::Drive, 15, V::GbMb, "Bytes Free", "\t Bytes Free %f GB / %d MB", K("bytes_free_gb", "bytes_free_mb"))), 17),
    Always(Volatile(Fact(S::Drive, 16, V::GbMb, "Bytes Quota", "\t Bytes Quota %f GB / %d MB", K("bytes_quota_gb", "bytes_quota_mb"))), 17),
    AfterBlank(Listed(S::Drive, R::Failure, 17, "disk_free_space_error", "Disk Free Space Error", "Disk Free Space Error")),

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

TemplateTable::TemplateTable(std::vector<SectionInfo> sections, std::vector<Template> lines)
    : sections_(std::move(sections)), lines_(std::move(lines)), details_(sections_.size()) {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Template& t = lines_[i];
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
    std::stable_sort(list.begin(), list.end(), [this](std::uint16_t a, std::uint16_t b) {
      return lines_[a].slot < lines_[b].slot;
    });
  }
}

const TemplateTable& ReportTable() {
  static const TemplateTable table(ReportSections(), ReportLines());
  return table;
}

const char* SectionName(SectionKind kind) {
  return ReportTable().Section(kind).name;
}

const char* SectionKey(SectionKind kind) {
  return ReportTable().Section(kind).key;
}

}  // namespace reader
