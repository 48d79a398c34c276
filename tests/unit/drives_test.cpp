// The drive report.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

// Bytes in one GB (2^30) as the report counts it; a MB is 2^20 bytes.
constexpr std::uint64_t kGiB = 1073741824;

// A machine with no drive letters at all.
void NoDrives() {
  // Gives every one of the 26 slots a default-constructed Drive. The tests treat that as no drive
  // letter at all, and NoDrivesWriteNothing checks it.
  for (sim::Drive& drive : sim::machine().drives) {
    drive = sim::Drive();
  }
}

// Maps 'A'..'Z' to slots 0..25, so the letter must be an uppercase drive letter.
sim::Drive& DriveAt(char letter) {
  return sim::machine().drives[static_cast<std::size_t>(letter - 'A')];
}

// A 10 GB volume with 2.5 GB free, labelled DATA.
void SetDataVolume(sim::Drive& drive) {
  drive.volume.name = "DATA";
  drive.volume.fileSystem = "FAT32";
  // The serial prints as its high and low 16 bits in uppercase hex, joined by a dash: 3F2E-1D0C.
  drive.volume.serialNumber = 0x3F2E1D0C;
  drive.volume.maximumComponentLength = 255;
  // Two flags, so the report shows two flag lines.
  drive.volume.flags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
  // 10 GB total and 2.5 GB free give 10240 MB and 2560 MB, with 7.5 GB (7680 MB) used.
  drive.space.total = 10737418240ULL;
  drive.space.free = 2684354560ULL;
  drive.space.available = 2684354560ULL;
}

// Drive C as a fixed disk holding the DATA volume.
sim::Drive& FixedDataDriveC() {
  sim::Drive& drive = DriveAt('C');
  drive.type = DRIVE_FIXED;
  SetDataVolume(drive);
  return drive;
}

// The caption a fixed drive C writes before its volume lines.
const std::string kFixedDriveC = "\r\nDrive C:/ (Fixed Disk) :\r\n";

// The DATA volume's lines up to its flags, and with them.
const std::string kDataVolumeHead =
    "\t Volume Name: DATA\r\n"
    "\t File System: FAT32\r\n"
    "\t Serial Number : 3F2E-1D0C \r\n"
    "\t Max File Name Length: 255\r\n"
    "\r\n"
    "\t Volume Flags:\r\n";
// The DATA volume's lines with its two flag lines added.
const std::string kDataVolumeLines = kDataVolumeHead +
                                     "\t\t File Case Is Preserved.\r\n"
                                     "\t\t Supports Unicode In Filenames.\r\n";

// The six flag lines of a volume with every flag, in their order.
const char kAllFlagLines[] =
    "\t\t File Case Is Preserved.\r\n"
    "\t\t Supports Case Sensitive Names.\r\n"
    "\t\t Supports Unicode In Filenames.\r\n"
    "\t\t Security Is Preserved And Enforced.\r\n"
    "\t\t Supports File-Based Compression.\r\n"
    "\t\t Volume Is Compressed.\r\n";

// Used is total minus free, and Quota is the available count.
const char kDataSpaceLines[] =
    "\t Bytes Total 10.00 GB / 10240 MB\r\n"
    "\t Bytes Used 7.50 GB / 7680 MB\r\n"
    "\t Bytes Free 2.50 GB / 2560 MB\r\n"
    "\t Bytes Quota 2.50 GB / 2560 MB\r\n";

// Clears all drive letters after the base setup, so each test adds only the drives it checks.
class DrivesTest : public sim_test::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    NoDrives();
  }
};

// On the default machine, A is marked DRIVE_NO_ROOT_DIR so that it is skipped. D, a CD-ROM drive,
// writes only its caption. C's 38154 MB total minus 12288 MB free gives 25866 MB used.
TEST_F(DrivesTest, AFixedDiskAndACdRomDriveAsAWholeSection) {
  sim::Reset();  // the default machine: A: removable, C: fixed, D: CD-ROM
  DriveAt('A').type = DRIVE_NO_ROOT_DIR;
  EXPECT_EQ(CaptureReport(tessary::ReportDrives),
            "\r\nDrive C:/ (Fixed Disk) :\r\n"
            "\t Volume Name: SYSTEM\r\n"
            "\t File System: NTFS\r\n"
            "\t Serial Number : 1C2B-3A4D \r\n"
            "\t Max File Name Length: 255\r\n"
            "\r\n"
            "\t Volume Flags:\r\n"
            "\t\t File Case Is Preserved.\r\n"
            "\t\t Supports Case Sensitive Names.\r\n"
            "\t\t Supports Unicode In Filenames.\r\n"
            "\t\t Security Is Preserved And Enforced.\r\n"
            "\t\t Supports File-Based Compression.\r\n"
            "\r\n"
            "\t Bytes Total 37.26 GB / 38154 MB\r\n"
            "\t Bytes Used 25.26 GB / 25866 MB\r\n"
            "\t Bytes Free 12.00 GB / 12288 MB\r\n"
            "\t Bytes Quota 12.00 GB / 12288 MB\r\n"
            "\r\nDrive D:/ (Cd-Rom Drive) :\r\n");

  std::vector<std::string> roots;
  // The type query goes to every root, "A:/" to "Z:/" in order, while the volume and space queries
  // go only to C.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    roots.push_back(std::string(1, letter) + ":/");
  }
  EXPECT_EQ(sim::calls().driveTypeQueries, roots);
  EXPECT_EQ(sim::calls().volumeQueries, std::vector<std::string>{"C:/"});
  EXPECT_EQ(sim::calls().spaceQueries, std::vector<std::string>{"C:/"});
}

TEST_F(DrivesTest, NoDriveLettersWriteNothing) {
  EXPECT_EQ(CaptureReport(tessary::ReportDrives), "");
  // Even with no drive letters, all 26 roots are still asked for their type.
  EXPECT_EQ(sim::calls().driveTypeQueries.size(), 26u);
  EXPECT_TRUE(sim::calls().volumeQueries.empty());
  EXPECT_TRUE(sim::calls().spaceQueries.empty());
}

// Fixed, remote and RAM drives write the full volume and space body, and only those three are
// queried for it. Removable, CD-ROM, unknown and the unlisted type 7 write only a caption.
// DRIVE_NO_ROOT_DIR writes nothing.
TEST_F(DrivesTest, EachDriveTypeWritesItsBlock) {
  struct Case {
    unsigned type;
    char letter;
    std::string block;
    bool queried;
  };
  // The volume lines, an empty line, then the space lines.
  const std::string body = std::string(kDataVolumeLines) + "\r\n" + kDataSpaceLines;
  const Case cases[] = {
      {DRIVE_UNKNOWN, 'Q', "\r\nDrive Q:/ (Unknown Type) :\r\n", false},
      {DRIVE_REMOVABLE, 'A', "\r\nDrive A:/ (Removable Disk) :\r\n", false},
      {DRIVE_FIXED, 'C', "\r\nDrive C:/ (Fixed Disk) :\r\n" + body, true},
      {DRIVE_REMOTE, 'N', "\r\nDrive N:/ (Remote Network Drive) :\r\n" + body, true},
      {DRIVE_CDROM, 'D', "\r\nDrive D:/ (Cd-Rom Drive) :\r\n", false},
      {DRIVE_RAMDISK, 'Z', "\r\nDrive Z:/ (High Speed RAM Drive) :\r\n" + body, true},
      // A type no system has had yet: named unknown, and left alone.
      {7, 'X', "\r\nDrive X:/ (Unknown Type) :\r\n", false},
      {DRIVE_NO_ROOT_DIR, 'B', "", false},
  };
  for (const Case& c : cases) {
    // Resets the machine and clears the letters, so each case reports just its one drive.
    sim::Reset();
    NoDrives();
    sim::Drive& drive = DriveAt(c.letter);
    drive.type = c.type;
    SetDataVolume(drive);
    EXPECT_EQ(CaptureReport(tessary::ReportDrives), c.block) << c.type;
    const std::vector<std::string> queries =
        c.queried ? std::vector<std::string>{std::string(1, c.letter) + ":/"}
                  : std::vector<std::string>{};
    EXPECT_EQ(sim::calls().volumeQueries, queries) << c.type;
    EXPECT_EQ(sim::calls().spaceQueries, queries) << c.type;
  }
}

// A failed volume query writes "Volume Information Error" in place of the volume lines, and a
// failed space query writes "Disk Free Space Error" in place of the figures. Drive F still follows
// in every case.
TEST_F(DrivesTest, FailedQueriesWriteTheirTextsAndTheReportGoesOn) {
  struct Case {
    bool volumeAnswers;
    bool spaceAnswers;
    std::string block;
  };
  const std::string caption = "\r\nDrive E:/ (Fixed Disk) :\r\n";
  const Case cases[] = {
      {false, true, caption + "Volume Information Error\r\n\r\n" + kDataSpaceLines},
      {true, false, caption + kDataVolumeLines + "\r\nDisk Free Space Error\r\n"},
      {false, false, caption + "Volume Information Error\r\n\r\nDisk Free Space Error\r\n"},
  };
  for (const Case& c : cases) {
    NoDrives();
    SetDataVolume(DriveAt('E'));
    DriveAt('E').type = DRIVE_FIXED;
    DriveAt('E').volume.answers = c.volumeAnswers;
    DriveAt('E').space.answers = c.spaceAnswers;
    DriveAt('F').type = DRIVE_CDROM;
    EXPECT_EQ(CaptureReport(tessary::ReportDrives), c.block + "\r\nDrive F:/ (Cd-Rom Drive) :\r\n")
        << c.volumeAnswers << c.spaceAnswers;
  }
}

// Names and file systems print as stored, an empty name included, and "100%" stays unchanged.
// Serials are zero-padded to four hex digits on each side. A length of 0xFFFFFFFF prints as -1.
TEST_F(DrivesTest, VolumeNamesSerialNumbersAndNameLengths) {
  struct Case {
    std::string name;
    std::string fileSystem;
    sim::DWORD serial;
    sim::DWORD maximumLength;
    const char* lines;
  };
  const Case cases[] = {
      {"", "NTFS", 0, 255,
       "\t Volume Name: \r\n"
       "\t File System: NTFS\r\n"
       "\t Serial Number : 0000-0000 \r\n"
       "\t Max File Name Length: 255\r\n"},
      {"BACKUP 2004", "FAT", 0x0ABC1234, 12,
       "\t Volume Name: BACKUP 2004\r\n"
       "\t File System: FAT\r\n"
       "\t Serial Number : 0ABC-1234 \r\n"
       "\t Max File Name Length: 12\r\n"},
      {"100% full", "NTFS", 0xFFFFFFFF, 0xFFFFFFFF,
       "\t Volume Name: 100% full\r\n"
       "\t File System: NTFS\r\n"
       "\t Serial Number : FFFF-FFFF \r\n"
       "\t Max File Name Length: -1\r\n"},
      {"x", "", 0x0000BEEF, 0,
       "\t Volume Name: x\r\n"
       "\t File System: \r\n"
       "\t Serial Number : 0000-BEEF \r\n"
       "\t Max File Name Length: 0\r\n"},
  };
  for (const Case& c : cases) {
    // FixedDataDriveC reapplies the DATA volume on each pass, and the case then overrides its text
    // and number fields.
    sim::Volume& volume = FixedDataDriveC().volume;
    volume.name = c.name;
    volume.fileSystem = c.fileSystem;
    volume.serialNumber = c.serial;
    volume.maximumComponentLength = c.maximumLength;
    // With no flags, the flag heading is followed directly by the empty line before the space
    // figures.
    volume.flags = 0;
    EXPECT_EQ(CaptureReport(tessary::ReportDrives),
              kFixedDriveC + c.lines + "\r\n\t Volume Flags:\r\n\r\n" + kDataSpaceLines)
        << c.serial;
  }
}

// The lines follow a fixed order, not bit order: case preserved (0x2) comes before case sensitive
// (0x1). 0x801F is exactly the six bits, and 0xFFFF7FE0 is its complement, so it writes no flag
// line.
TEST_F(DrivesTest, VolumeFlagsInTheirOrder) {
  struct Case {
    sim::DWORD flags;
    const char* lines;
  };
  const Case cases[] = {
      {0, ""},
      {0x2, "\t\t File Case Is Preserved.\r\n"},
      {0x1, "\t\t Supports Case Sensitive Names.\r\n"},
      {0x4, "\t\t Supports Unicode In Filenames.\r\n"},
      {0x8, "\t\t Security Is Preserved And Enforced.\r\n"},
      {0x10, "\t\t Supports File-Based Compression.\r\n"},
      {0x8000, "\t\t Volume Is Compressed.\r\n"},
      {0x1 | 0x2,
       "\t\t File Case Is Preserved.\r\n"
       "\t\t Supports Case Sensitive Names.\r\n"},
      {0x801F, kAllFlagLines},
      {0xFFFFFFFF, kAllFlagLines},
      // Bits outside the six are ignored.
      {0xFFFF7FE0, ""},
  };
  for (const Case& c : cases) {
    FixedDataDriveC().volume.flags = c.flags;
    EXPECT_EQ(CaptureReport(tessary::ReportDrives),
              kFixedDriveC + kDataVolumeHead + c.lines + "\r\n" + kDataSpaceLines)
        << std::hex << c.flags;
  }
}

// GB is bytes over 2^30 through TwoDecimals. MB is bytes over 2^20, cut toward zero and printed as
// a signed 32-bit number. In the 2^51 case that turns 2^31 MB into -2147483648, and in the 2^52 +
// 3 GB case 2^32 + 3072 MB into 3072. Total 0 with 1.5 MB free gives used of -1.5 MB, printed as
// -1 MB and -0.00 GB.
TEST_F(DrivesTest, SpaceFiguresInGigabytesAndMegabytes) {
  struct Case {
    std::uint64_t available;
    std::uint64_t total;
    std::uint64_t free;
    const char* lines;
  };
  const Case cases[] = {
      {2684354560ULL, 10737418240ULL, 2684354560ULL,
       "\t Bytes Total 10.00 GB / 10240 MB\r\n"
       "\t Bytes Used 7.50 GB / 7680 MB\r\n"
       "\t Bytes Free 2.50 GB / 2560 MB\r\n"
       "\t Bytes Quota 2.50 GB / 2560 MB\r\n"},
      // Exactly 0.125 GB rounds up.
      {0, 134217728, 0,
       "\t Bytes Total 0.13 GB / 128 MB\r\n"
       "\t Bytes Used 0.13 GB / 128 MB\r\n"
       "\t Bytes Free 0.00 GB / 0 MB\r\n"
       "\t Bytes Quota 0.00 GB / 0 MB\r\n"},
      // The other exact halves: 0.875, 0.625 and 0.375 GB. The quota is
      // smaller than the free space.
      {402653184, 939524096, 671088640,
       "\t Bytes Total 0.88 GB / 896 MB\r\n"
       "\t Bytes Used 0.25 GB / 256 MB\r\n"
       "\t Bytes Free 0.63 GB / 640 MB\r\n"
       "\t Bytes Quota 0.38 GB / 384 MB\r\n"},
      // One byte below and above 0.125 GB; a megabyte and a half; a byte short
      // of a megabyte.
      {1048575, 134217729, 134217727,
       "\t Bytes Total 0.13 GB / 128 MB\r\n"
       "\t Bytes Used 0.00 GB / 0 MB\r\n"
       "\t Bytes Free 0.12 GB / 127 MB\r\n"
       "\t Bytes Quota 0.00 GB / 0 MB\r\n"},
      {1572864, 1572864, 1572864,
       "\t Bytes Total 0.00 GB / 1 MB\r\n"
       "\t Bytes Used 0.00 GB / 0 MB\r\n"
       "\t Bytes Free 0.00 GB / 1 MB\r\n"
       "\t Bytes Quota 0.00 GB / 1 MB\r\n"},
      // 2^51 bytes: the megabyte figure keeps the low 32 bits of 2^31.
      {(std::uint64_t{1} << 50) + (1 << 20), std::uint64_t{1} << 51, std::uint64_t{1} << 50,
       "\t Bytes Total 2097152.00 GB / -2147483648 MB\r\n"
       "\t Bytes Used 1048576.00 GB / 1073741824 MB\r\n"
       "\t Bytes Free 1048576.00 GB / 1073741824 MB\r\n"
       "\t Bytes Quota 1048576.00 GB / 1073741825 MB\r\n"},
      {0, (std::uint64_t{1} << 52) + 3 * kGiB, 0,
       "\t Bytes Total 4194307.00 GB / 3072 MB\r\n"
       "\t Bytes Used 4194307.00 GB / 3072 MB\r\n"
       "\t Bytes Free 0.00 GB / 0 MB\r\n"
       "\t Bytes Quota 0.00 GB / 0 MB\r\n"},
      // More free than total: the used figures go negative, and the
      // megabytes truncate toward zero.
      {0, kGiB, kGiB + kGiB / 2,
       "\t Bytes Total 1.00 GB / 1024 MB\r\n"
       "\t Bytes Used -0.50 GB / -512 MB\r\n"
       "\t Bytes Free 1.50 GB / 1536 MB\r\n"
       "\t Bytes Quota 0.00 GB / 0 MB\r\n"},
      {0, 0, 1572864,
       "\t Bytes Total 0.00 GB / 0 MB\r\n"
       "\t Bytes Used -0.00 GB / -1 MB\r\n"
       "\t Bytes Free 0.00 GB / 1 MB\r\n"
       "\t Bytes Quota 0.00 GB / 0 MB\r\n"},
      // Counts read as signed 64-bit numbers.
      {0, 0xFFFFFFFFC0000000ULL, 0,
       "\t Bytes Total -1.00 GB / -1024 MB\r\n"
       "\t Bytes Used -1.00 GB / -1024 MB\r\n"
       "\t Bytes Free 0.00 GB / 0 MB\r\n"
       "\t Bytes Quota 0.00 GB / 0 MB\r\n"},
  };
  for (const Case& c : cases) {
    // The space counts of C are overwritten on each pass; the DATA volume lines stay the same.
    sim::Space& space = FixedDataDriveC().space;
    space.available = c.available;
    space.total = c.total;
    space.free = c.free;
    EXPECT_EQ(CaptureReport(tessary::ReportDrives),
              kFixedDriveC + kDataVolumeLines + "\r\n" + c.lines)
        << c.total;
  }
}

// GetVolumeInformationA may report success with either name filling its
// buffer to the last byte and no terminator, or with outputs it never
// wrote: a name is cut at its buffer's last byte, and what was not written
// reads as zeros.
TEST_F(DrivesTest, VolumeAnswersThatFillOrSkipTheirOutputs) {
  // The three fills control the name buffer, the file-system buffer and the numeric outputs
  // separately.
  struct Case {
    sim::Fill nameFill;
    sim::Fill fileSystemFill;
    sim::Fill numbersFill;
    std::string lines;
  };
  const std::string flags =
      "\r\n"
      "\t Volume Flags:\r\n";
  const std::string allFlags = flags + kAllFlagLines;
  // Unterminated shows 1023 characters of a 1024-byte buffer. Ones sets every byte to 0xFF, giving
  // 1023 such bytes, FFFF-FFFF, -1 and all six flags. Stale leaves zeros. Extremes keeps the names
  // and sets the numbers to their maximum.
  const Case cases[] = {
      {sim::Fill::Unterminated, sim::Fill::Proper, sim::Fill::Proper,
       "\t Volume Name: " + std::string(1023, 'v') +
           "\r\n"
           "\t File System: f\r\n"
           "\t Serial Number : 0000-BEEF \r\n"
           "\t Max File Name Length: 255\r\n" +
           flags},
      {sim::Fill::Proper, sim::Fill::Unterminated, sim::Fill::Proper,
       "\t Volume Name: v\r\n"
       "\t File System: " +
           std::string(1023, 'f') +
           "\r\n"
           "\t Serial Number : 0000-BEEF \r\n"
           "\t Max File Name Length: 255\r\n" +
           flags},
      {sim::Fill::Ones, sim::Fill::Ones, sim::Fill::Ones,
       "\t Volume Name: " + std::string(1023, '\xff') +
           "\r\n\t File System: " + std::string(1023, '\xff') +
           "\r\n"
           "\t Serial Number : FFFF-FFFF \r\n"
           "\t Max File Name Length: -1\r\n" +
           allFlags},
      {sim::Fill::Stale, sim::Fill::Stale, sim::Fill::Stale,
       "\t Volume Name: \r\n"
       "\t File System: \r\n"
       "\t Serial Number : 0000-0000 \r\n"
       "\t Max File Name Length: 0\r\n" +
           flags},
      {sim::Fill::Extremes, sim::Fill::Extremes, sim::Fill::Extremes,
       "\t Volume Name: v\r\n"
       "\t File System: f\r\n"
       "\t Serial Number : FFFF-FFFF \r\n"
       "\t Max File Name Length: -1\r\n" +
           allFlags},
  };
  for (const Case& c : cases) {
    // Every volume field is rewritten each pass, so one case's fills never reach the next.
    sim::Drive& drive = DriveAt('C');
    drive.type = DRIVE_FIXED;
    drive.volume.name = "v";
    drive.volume.fileSystem = "f";
    drive.volume.serialNumber = 0xBEEF;
    drive.volume.maximumComponentLength = 255;
    drive.volume.flags = 0;
    drive.volume.nameFill = c.nameFill;
    drive.volume.fileSystemFill = c.fileSystemFill;
    drive.volume.numbersFill = c.numbersFill;
    // The space query fails, so every case ends with the free-space error line.
    drive.space.answers = false;
    EXPECT_EQ(CaptureReport(tessary::ReportDrives),
              kFixedDriveC + c.lines + "\r\nDisk Free Space Error\r\n")
        << sim::FillName(c.nameFill) << sim::FillName(c.fileSystemFill)
        << sim::FillName(c.numbersFill);
  }
}

TEST_F(DrivesTest, SpaceCountsThatAreNeverWrittenReadAsZero) {
  sim::Drive& drive = DriveAt('C');
  drive.type = DRIVE_FIXED;
  drive.volume.answers = false;
  SetDataVolume(drive);
  // The volume query fails, but the space query reports success without writing its counts. Those
  // counts read as zero, so every figure prints 0.00 GB / 0 MB.
  drive.space.fill = sim::Fill::Stale;
  EXPECT_EQ(CaptureReport(tessary::ReportDrives),
            "\r\nDrive C:/ (Fixed Disk) :\r\n"
            "Volume Information Error\r\n"
            "\r\n"
            "\t Bytes Total 0.00 GB / 0 MB\r\n"
            "\t Bytes Used 0.00 GB / 0 MB\r\n"
            "\t Bytes Free 0.00 GB / 0 MB\r\n"
            "\t Bytes Quota 0.00 GB / 0 MB\r\n");
}

}  // namespace
