// The registry texts of the BIOS and processor sections.
#ifndef TESSARY_SECTIONS_SYSTEM_REGISTRY_TEXT_H
#define TESSARY_SECTIONS_SYSTEM_REGISTRY_TEXT_H

#include "platform/win32.h"

namespace tessary {

// A text value under HKEY_LOCAL_MACHINE\key, read into value (of
// kRegistryValueBufferSize bytes) through the section's length cell; absent
// when it cannot be read.
const char* LocalMachineText(const char* key, const char* name, char* value, DWORD* length,
                             const char* absent);

}  // namespace tessary

#endif  // TESSARY_SECTIONS_SYSTEM_REGISTRY_TEXT_H
