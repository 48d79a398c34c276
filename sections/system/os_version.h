// The operating system's one-line name, as the OS version section writes it.
#ifndef TESSARY_SECTIONS_SYSTEM_OS_VERSION_H
#define TESSARY_SECTIONS_SYSTEM_OS_VERSION_H

namespace tessary {

// The system's one-line name in a new zero-filled block that the caller
// never releases; empty when the system cannot be named.
char* GetOSVersionName();

}  // namespace tessary

#endif  // TESSARY_SECTIONS_SYSTEM_OS_VERSION_H
