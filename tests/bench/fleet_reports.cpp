// Writes a fleet of varied reports for scripts/bench-reader: each one is a
// whole report that the program's own sections write for a simulated
// machine, the machines differing in names, versions, processors, memory,
// drives, addresses, up-time and verdicts. With "distinct", every machine
// has a number of processors, a processor name and a service pack of its own
// (every other processor name padded with blanks at its start, as real
// ones are): for scripts/bench-page's page of a fleet whose charts have as
// many categories as machines.
//   tessary_fleet_reports FOLDER COUNT [SEED [distinct]]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/report_run.h"
#include "tests/sim/sim.h"

namespace {

// Each table is read only through Pick, so its length sets how many values a draw can give.
const char* const kVendors[] = {"GenuineIntel", "AuthenticAMD"};
const char* const kNames[] = {
    "Intel(R) Pentium(R) 4 CPU 2.80GHz", "Intel(R) Core(TM)2 Duo CPU E8400 @ 3.00GHz",
    "AMD Athlon(tm) 64 X2 Dual Core Processor 4200+", "Intel(R) Xeon(TM) CPU 3.20GHz"};
// The empty first entry is a machine with no service pack.
const char* const kServicePacks[] = {"", "Service Pack 1", "Service Pack 2", "Service Pack 3",
                                     "Service Pack 4"};
const char* const kDepartments[] = {"SALES",     "ACCOUNTS",  "LAB", "BUILD",
                                    "RECEPTION", "WAREHOUSE", "HR"};
const char* const kUsers[] = {"Administrator", "j.smith",   "m.garcia",
                              "a.nguyen",      "k.schmidt", "operator"};
// The empty entry gives some drives a volume with no name.
const char* const kVolumes[] = {"SYSTEM", "DATA", "BACKUP", "", "ARCHIVE", "SCRATCH"};
const char* const kFileSystems[] = {"NTFS", "FAT32", "FAT"};

// The Japanese fleet's texts, in code page 932 (no trail byte an ASCII
// capital, which the host name's lower-casing would change).
const char* const kDepartmentsJa[] = {"\x89\x63\x8B\xC6",  // 営業
                                      "\x8C\x6F\x97\x9D",  // 経理
                                      "\x91\x8D\x96\xB1",  // 総務
                                      "\x91\x71\x8C\xC9",  // 倉庫
                                      "LAB"};
const char* const kUsersJa[] = {"\x8E\x52\x93\x63",  // 山田
                                "\x8D\xB2\x93\xA1",  // 佐藤
                                "\x97\xE9\x96\xD8",  // 鈴木
                                "\x8D\x82\x8B\xB4",  // 高橋
                                "Administrator"};
const char* const kVolumesJa[] = {
    "\x83\x56\x83\x58\x83\x65\x83\x80",                  // システム
    "\x83\x66\x81\x5B\x83\x5E",                          // データ
    "\x83\x6F\x83\x62\x83\x4E\x83\x41\x83\x62\x83\x76",  // バックアップ
    ""};
// テスト プロセッサ 3.0GHz
const char* const kProcessorJa =
    "\x83\x65\x83\x58\x83\x67 \x83\x76\x83\x8D\x83\x5A\x83\x62\x83\x54 3.0GHz";
// C:\一時
const char* const kTemporaryJa = "C:\\\x88\xEA\x8E\x9E";

// Every call takes exactly one draw, so the order of the calls fixes what a seed yields.
// Reordering them changes every later machine.
template <typename T, std::size_t N>
const T& Pick(std::mt19937& random, const T (&list)[N]) {
  return list[random() % N];
}

// Overwrites m's names, version, processors, memory, metrics, hosts and drives from the generator,
// with n as the machine's number.
void Vary(std::mt19937& random, int n, bool japanese, sim::Machine& m) {
  // A draw from 0 to limit - 1.
  auto below = [&random](unsigned limit) { return static_cast<unsigned>(random() % limit); };
  char name[64];
  // For example, n = 42 with LAB gives "LAB-00042".
  std::snprintf(name, sizeof name, "%s-%05d",
                japanese ? Pick(random, kDepartmentsJa) : Pick(random, kDepartments), n);
  m.machineName = name;
  m.userName = japanese ? Pick(random, kUsersJa) : Pick(random, kUsers);
  // 0 is NT 4.0 build 1381, 1 is 5.0 build 2195, 2 is 5.1 build 2600, and 3 is 5.2 build 3790.
  const unsigned version = below(4);
  const unsigned minors[] = {0, 1, 2, 1};
  m.platformId = VER_PLATFORM_WIN32_NT;
  m.majorVersion = version == 0 ? 4 : 5;
  m.minorVersion = version == 0 ? 0 : minors[version];
  m.buildNumber = version == 0 ? 1381 : version == 1 ? 2195 : version == 2 ? 2600 : 3790;
  // This uses GetVersion's layout, with the major number in the low byte, the minor number in the
  // next byte and the build in the high word. For example, 5.1 build 2600 packs as (2600 << 16) |
  // (1 << 8) | 5.
  m.packedVersion = (m.buildNumber << 16) | (m.minorVersion << 8) | m.majorVersion;
  m.servicePack = Pick(random, kServicePacks);
  // Gives 1, 2 or 4 processors.
  m.numberOfProcessors = 1u << below(3);
  const std::string cpu = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\";
  m.registry[cpu + "VendorIdentifier"] = sim::RegistryValue::String(Pick(random, kVendors));
  m.registry[cpu + "ProcessorNameString"] =
      sim::RegistryValue::String(japanese && below(2) == 0 ? kProcessorJa : Pick(random, kNames));
  // Speed runs from 1000 to 3499 MHz.
  m.registry[cpu + "~MHz"] = sim::RegistryValue::Dword(1000 + below(2500));
  // Total memory is 256, 512, 1024 or 2048 MB, and 5 to 94 percent of it is available.
  m.totalPhys = (256ull << 20) << below(4);
  m.availPhys = m.totalPhys / 100 * (5 + below(90));
  m.tickCount = static_cast<std::uint32_t>(random());
  m.metrics[SM_CLEANBOOT] = below(10) == 0 ? 1 : 0;
  m.metrics[SM_MOUSEWHEELPRESENT] = static_cast<int>(below(2));
  m.metrics[SM_CXSCREEN] = below(2) ? 1024 : 1280;
  m.metrics[SM_CYSCREEN] = m.metrics[SM_CXSCREEN] == 1024 ? 768 : 1024;
  char machineHost[64];
  std::snprintf(machineHost, sizeof machineHost, "%s", name);
  // Only ASCII capitals are lowered, so "LAB-00042" becomes "lab-00042".
  for (char* c = machineHost; *c != '\0'; ++c) {
    *c = static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c + 32 : *c);
  }
  m.hostName = std::string(machineHost);
  m.hosts.clear();
  m.hosts["localhost"] = sim::HostEntry{name, 4, {sim::Address(127, 0, 0, 1)}};
  sim::HostEntry own{machineHost, 4, {}};
  const unsigned addresses = 1 + below(3);
  for (unsigned i = 0; i < addresses; ++i) {
    own.addresses.push_back(sim::Address(10, static_cast<unsigned char>(i),
                                         static_cast<unsigned char>(n >> 8),
                                         static_cast<unsigned char>(n)));
  }
  m.hosts[machineHost] = own;
  // Every drive goes back to sim::Drive's default before the draws below set some of them.
  for (sim::Drive& drive : m.drives) {
    drive = sim::Drive();
  }
  // A: is removable or has no root. B: is never set.
  m.drives[0].type = below(2) ? DRIVE_REMOVABLE : DRIVE_NO_ROOT_DIR;
  // Fixed drives start at C:, one to three of them, and a CD-ROM takes the next letter. For
  // example, fixed = 2 gives C: and D: fixed and E: a CD-ROM.
  const unsigned fixed = 1 + below(3);
  for (unsigned i = 0; i < fixed + 1; ++i) {
    sim::Drive& drive = m.drives[2 + i];
    if (i == fixed) {
      drive.type = DRIVE_CDROM;
      break;
    }
    drive.type = DRIVE_FIXED;
    if (japanese) {
      // The first fixed drive always gets the first name.
      drive.volume.name = i == 0 ? kVolumesJa[0] : Pick(random, kVolumesJa);
    } else {
      drive.volume.name = i == 0 ? "SYSTEM" : Pick(random, kVolumes);
    }
    drive.volume.fileSystem = Pick(random, kFileSystems);
    drive.volume.serialNumber = static_cast<std::uint32_t>(random());
    drive.volume.flags = 0x1F;
    // Total space is 10 GB plus up to about 1 TB from the shifted draw. Free space is 0 to 999
    // thousandths of the total, and the quota equals free.
    drive.space.total = (10ull << 30) + (static_cast<std::uint64_t>(random()) << 8);
    drive.space.free = drive.space.total / 1000 * below(1000);
    drive.space.available = drive.space.free;
  }
  if (below(3) == 0) {
    // H: is index 7 and becomes a network share on about one machine in three.
    sim::Drive& share = m.drives[static_cast<std::size_t>('H' - 'A')];
    share.type = DRIVE_REMOTE;
    share.volume.name = "HOME";
    share.volume.fileSystem = "NTFS";
    share.volume.flags = 0x0B;
    share.space.total = 500ull << 30;
    share.space.free = share.space.total / 100 * below(100);
    share.space.available = share.space.free;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER COUNT [SEED [distinct|cp932]]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  // atoi gives 0 for text that is not a number, and then no report is written.
  const int count = std::atoi(argv[2]);
  // The fixed default seed gives the same fleet on every run.
  std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 14u);
  // Only the fourth argument is read, so distinct and cp932 cannot both be set.
  const bool distinct = argc > 4 && std::string(argv[4]) == "distinct";
  const bool japanese = argc > 4 && std::string(argv[4]) == "cp932";
  // Each report's console message goes nowhere.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) {
    return 1;
  }
  for (int n = 0; n < count; ++n) {
    // Each machine starts from the simulator's reset state before Vary changes it.
    sim::Reset();
    Vary(random, n, japanese, sim::machine());
    if (japanese) {
      sim::machine().environment["TEMP"] = kTemporaryJa;
    }
    // These overrides come after Vary and draw nothing, so a seed's other fields are the same with
    // or without distinct.
    if (distinct) {
      sim::Machine& m = sim::machine();
      // For example, machine 0 has 1 processor and machine 5 has 6.
      m.numberOfProcessors = static_cast<unsigned>(n) + 1;
      m.registry["HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\ProcessorNameString"] =
          sim::RegistryValue::String(std::string(n % 2 == 1 ? "          " : "") +
                                     "Intel(R) Pentium(R) 4 CPU 3.00GHz #" + std::to_string(n));
      m.servicePack = "Service Pack " + std::to_string(n);
    }
    char path[4096];
    // For example, n = 42 writes FOLDER/pc00042.txt. The zero padding keeps the files in machine
    // order when sorted by name.
    std::snprintf(path, sizeof path, "%s/pc%05d.txt", folder.c_str(), n);
    tessary::SaveReport(path);
  }
  return 0;
}
