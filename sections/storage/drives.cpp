// The drive report: one block for every drive letter that has a root
// directory.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "platform/buffer_text.h"
#include "platform/win32.h"
#include "report/decimal.h"
#include "report/writer.h"
#include "sections/sections.h"

namespace tessary {

namespace {

// The drive types that have a name of their own: the caption's name, and
// whether the block goes on with the volume and its space.
struct DriveType {
  unsigned type;
  const char* name;
  bool hasVolume;
};

const DriveType kDriveTypes[] = {
    {DRIVE_UNKNOWN, "Unknown Type", false}, {DRIVE_REMOVABLE, "Removable Disk", false},
    {DRIVE_FIXED, "Fixed Disk", true},      {DRIVE_REMOTE, "Remote Network Drive", true},
    {DRIVE_CDROM, "Cd-Rom Drive", false},   {DRIVE_RAMDISK, "High Speed RAM Drive", true},
};

// The volume flags and their lines, in the order they are written.
struct VolumeFlag {
  DWORD bit;
  const char* line;
};

const VolumeFlag kVolumeFlags[] = {
    {FILE_CASE_PRESERVED_NAMES, "\t\t File Case Is Preserved.\r\n"},
    {FILE_CASE_SENSITIVE_SEARCH, "\t\t Supports Case Sensitive Names.\r\n"},
    {FILE_UNICODE_ON_DISK, "\t\t Supports Unicode In Filenames.\r\n"},
    {FILE_PERSISTENT_ACLS, "\t\t Security Is Preserved And Enforced.\r\n"},
    {FILE_FILE_COMPRESSION, "\t\t Supports File-Based Compression.\r\n"},
    {FILE_VOLUME_IS_COMPRESSED, "\t\t Volume Is Compressed.\r\n"},
};

// A byte count in gigabytes, as the report prints it.
DecimalText Gigabytes(double bytes) {
  return TwoDecimals(bytes * (1.0 / 1073741824.0));
}

// A byte count in whole megabytes: the low 32 bits of the 64-bit quotient.
int Megabytes(std::int64_t bytes) {
  return static_cast<int>(static_cast<std::uint32_t>(bytes / 1024 / 1024));
}

// Byte counts are read as signed 64-bit numbers.
std::int64_t Signed(const ULARGE_INTEGER& count) {
  return static_cast<std::int64_t>(count.QuadPart);
}

// One space line: a count in gigabytes (from bytes) and in whole megabytes
// (from count).
void WriteSpaceLine(char* line, std::size_t capacity, const char* name, double bytes,
                    std::int64_t count) {
  WriteLine(line, capacity, "\t Bytes %s %s GB / %d MB\r\n", name, Gigabytes(bytes).text,
            Megabytes(count));
}

// One drive's block.
void ReportDrive(unsigned type, const char* root) {
  char line[1024];

  // DRIVE_UNKNOWN, and any type a later system may add, is named unknown.
  const DriveType* end = std::end(kDriveTypes);
  const DriveType* drive = std::find_if(std::begin(kDriveTypes), end,
                                        [type](const DriveType& row) { return row.type == type; });
  if (drive == end) {
    drive = &kDriveTypes[0];
  }
  WriteLine(line, sizeof line, "\r\nDrive %s (%s) :\r\n", root, drive->name);
  if (!drive->hasVolume) {
    // A removable or CD-ROM medium, or one nothing is known of: not asked
    // about, so an empty drive reads as a loaded one.
    return;
  }

  // Zeroed first, like the numbers: a call that reports success without
  // writing an output leaves no stack bytes to be read.
  char volumeName[1024] = {};
  char fileSystemName[1024] = {};
  DWORD serialNumber = 0;
  DWORD maximumComponentLength = 0;
  DWORD flags = 0;
  if (GetVolumeInformationA(root, volumeName, sizeof volumeName, &serialNumber,
                            &maximumComponentLength, &flags, fileSystemName,
                            sizeof fileSystemName)) {
    // Either name may fill its buffer to the last byte: it is cut there.
    EndWithinBuffer(volumeName);
    EndWithinBuffer(fileSystemName);
    char serial[9];
    std::snprintf(serial, sizeof serial, "%08X", static_cast<unsigned>(serialNumber));
    WriteLine(line, sizeof line, "\t Volume Name: %s\r\n", volumeName);
    WriteLine(line, sizeof line, "\t File System: %s\r\n", fileSystemName);
    WriteLine(line, sizeof line, "\t Serial Number : %c%c%c%c-%c%c%c%c \r\n", serial[0], serial[1],
              serial[2], serial[3], serial[4], serial[5], serial[6], serial[7]);
    WriteLine(line, sizeof line, "\t Max File Name Length: %d\r\n",
              static_cast<int>(maximumComponentLength));
    WriteReport("\r\n");
    WriteReport("\t Volume Flags:\r\n");
    for (const VolumeFlag& flag : kVolumeFlags) {
      if (flags & flag.bit) {
        WriteReport(flag.line);
      }
    }
  } else {
    WriteReport("Volume Information Error\r\n");
  }
  WriteReport("\r\n");

  ULARGE_INTEGER available = {};
  ULARGE_INTEGER total = {};
  ULARGE_INTEGER free = {};
  if (GetDiskFreeSpaceExA(root, &available, &total, &free)) {
    // The gigabyte figures read "%.2f" with an exact half rounded up, which
    // no C runtime's printf does: TwoDecimals writes their text, and the
    // lines take it through %s. The used space is the difference of the two
    // counts as doubles for the gigabytes, and of the two 64-bit integers for
    // the megabytes.
    const double usedBytes = static_cast<double>(Signed(total)) - static_cast<double>(Signed(free));
    const std::int64_t usedCount =
        static_cast<std::int64_t>(total.QuadPart - free.QuadPart);  // wraps, never overflows
    WriteSpaceLine(line, sizeof line, "Total", static_cast<double>(Signed(total)), Signed(total));
    WriteSpaceLine(line, sizeof line, "Used", usedBytes, usedCount);
    WriteSpaceLine(line, sizeof line, "Free", static_cast<double>(Signed(free)), Signed(free));
    WriteSpaceLine(line, sizeof line, "Quota", static_cast<double>(Signed(available)),
                   Signed(available));
  } else {
    WriteReport("Disk Free Space Error\r\n");
  }
}

}  // namespace

void ReportDrives() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    char root[8];
    std::snprintf(root, sizeof root, "%c:/", letter);
    const UINT type = GetDriveTypeA(root);
    if (type != DRIVE_NO_ROOT_DIR) {
      ReportDrive(type, root);
    }
  }
}

}  // namespace tessary
