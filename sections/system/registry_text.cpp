// The registry texts of the BIOS and processor sections.
#include "sections/system/registry_text.h"

#include "platform/win32.h"

namespace tessary {

const char* LocalMachineText(const char* key, const char* name, char* value, DWORD* length,
                             const char* absent) {
  return Get_StringRegistryValue(HKEY_LOCAL_MACHINE, key, name, value, length) ? value : absent;
}

}  // namespace tessary
