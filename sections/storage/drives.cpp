// The drive report: one block for every drive letter that has a root
// directory.
#include <cstdint>
#include <cstdio>

#include "platform/buffer_text.h"
#include "platform/win32.h"
#include "report/decimal.h"
#include "report/report.h"
#include "sections/sections.h"

namespace tessary {

namespace {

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

}  // namespace

void ReportDrive(unsigned type, const char* root) {
  char line[1024];

  switch (type) {
    case DRIVE_REMOVABLE:
      WriteLine(line, sizeof line, "\r\nDrive %s (Removable Disk) :\r\n", root);
      return;
    case DRIVE_FIXED:
      WriteLine(line, sizeof line, "\r\nDrive %s (Fixed Disk) :\r\n", root);
      break;
    case DRIVE_REMOTE:
      WriteLine(line, sizeof line, "\r\nDrive %s (Remote Network Drive) :\r\n", root);
      break;
    case DRIVE_CDROM:
      WriteLine(line, sizeof line, "\r\nDrive %s (Cd-Rom Drive) :\r\n", root);
      return;
    case DRIVE_RAMDISK:
      WriteLine(line, sizeof line, "\r\nDrive %s (High Speed RAM Drive) :\r\n", root);
      break;
    default:
      // DRIVE_UNKNOWN, and any type a later system may add: nothing is known
      // of the medium, so it is not asked about.
      WriteLine(line, sizeof line, "\r\nDrive %s (Unknown Type) :\r\n", root);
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
    if (flags & FILE_CASE_PRESERVED_NAMES) {
      WriteReport("\t\t File Case Is Preserved.\r\n");
    }
    if (flags & FILE_CASE_SENSITIVE_SEARCH) {
      WriteReport("\t\t Supports Case Sensitive Names.\r\n");
    }
    if (flags & FILE_UNICODE_ON_DISK) {
      WriteReport("\t\t Supports Unicode In Filenames.\r\n");
    }
    if (flags & FILE_PERSISTENT_ACLS) {
      WriteReport("\t\t Security Is Preserved And Enforced.\r\n");
    }
    if (flags & FILE_FILE_COMPRESSION) {
      WriteReport("\t\t Supports File-Based Compression.\r\n");
    }
    if (flags & FILE_VOLUME_IS_COMPRESSED) {
      WriteReport("\t\t Volume Is Compressed.\r\n");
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
    WriteLine(line, sizeof line, "\t Bytes Total %s GB / %d MB\r\n",
              Gigabytes(static_cast<double>(Signed(total))).text, Megabytes(Signed(total)));
    WriteLine(line, sizeof line, "\t Bytes Used %s GB / %d MB\r\n", Gigabytes(usedBytes).text,
              Megabytes(usedCount));
    WriteLine(line, sizeof line, "\t Bytes Free %s GB / %d MB\r\n",
              Gigabytes(static_cast<double>(Signed(free))).text, Megabytes(Signed(free)));
    WriteLine(line, sizeof line, "\t Bytes Quota %s GB / %d MB\r\n",
              Gigabytes(static_cast<double>(Signed(available))).text, Megabytes(Signed(available)));
  } else {
    WriteReport("Disk Free Space Error\r\n");
  }
}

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
