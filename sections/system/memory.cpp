// The machine's physical memory: total, used and free.
#include <algorithm>
#include <cstdint>

#include "platform/buffer_text.h"
#include "platform/win32.h"
#include "report/writer.h"
#include "sections/sections.h"

namespace tessary {

namespace {

// A byte count of the memory record as 32-bit Windows gives it: a count too
// large for 32 bits is 0xFFFFFFFF, never its low 32 bits.
DWORD ByteCount(SIZE_T count) {
  return static_cast<DWORD>(std::min<std::uint64_t>(count, 0xFFFFFFFFu));
}

}  // namespace

void ReportMemory() {
  char line[1024];
  MEMORYSTATUS status = {};  // zeroed: a count the call leaves unwritten reads as 0
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);

  const DWORD total = ByteCount(status.dwTotalPhys);
  const DWORD available = ByteCount(status.dwAvailPhys);
  const DWORD totalKB = total >> 10;
  const DWORD totalMB = total >> 20;
  const DWORD availableKB = available >> 10;
  const DWORD availableMB = available >> 20;
  // Used is the difference of the rounded-down figures, so that Used and
  // Free add up to Total in each column.
  const DWORD usedKB = totalKB - availableKB;
  const DWORD usedMB = totalMB - availableMB;

  WriteReport("- Memory Information :\r\n");
  WriteLine(line, sizeof line, "\t Total Physical Memory: %d KB / %d MB\r\n",
            static_cast<int>(totalKB), static_cast<int>(totalMB));
  WriteLine(line, sizeof line, "\t Used Memory: %d KB / %d MB\r\n", static_cast<int>(usedKB),
            static_cast<int>(usedMB));
  WriteLine(line, sizeof line, "\t Free Memory: %d KB / %d MB\r\n", static_cast<int>(availableKB),
            static_cast<int>(availableMB));
}

}  // namespace tessary
