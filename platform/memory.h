// The program's memory: every block it takes comes from LocalAlloc, here.
//
// Each block holds data of the report (a text handed to a section, a line
// too long for its section's buffer, a registry value as read), so a block
// that cannot be had means that the report lost data: the line is not
// written whole, or a text is handed out empty. That is remembered until
// the report run asks, and the run then counts as a failed save.
#ifndef TESSARY_PLATFORM_MEMORY_H
#define TESSARY_PLATFORM_MEMORY_H

#include <cstddef>

#include "platform/win32.h"

namespace tessary {

namespace memory_detail {
inline bool ranOut = false;
}  // namespace memory_detail

// A new block of size bytes filled with zeros, or null when memory has run
// out (which MemoryRanOut then tells).
inline void* NewBlock(std::size_t size) {
  void* block = win32::LocalAlloc(LPTR, size);
  if (block == nullptr) {
    memory_detail::ranOut = true;
  }
  return block;
}

// Gives a block of NewBlock back; null is allowed.
inline void ReleaseBlock(void* block) {
  if (block != nullptr) {
    win32::LocalFree(block);
  }
}

// Whether a block could not be had since the last ForgetMemoryShortage.
inline bool MemoryRanOut() {
  return memory_detail::ranOut;
}

inline void ForgetMemoryShortage() {
  memory_detail::ranOut = false;
}

}  // namespace tessary

#endif  // TESSARY_PLATFORM_MEMORY_H
