// The Winsock version both network sections ask WSAStartup for.
#ifndef TESSARY_SECTIONS_NETWORK_WINSOCK_VERSION_H
#define TESSARY_SECTIONS_NETWORK_WINSOCK_VERSION_H

#include "platform/win32.h"

namespace tessary {

constexpr WORD kWinsockVersion11 = 0x0101;  // major 1 (low byte), minor 1 (high byte)

}  // namespace tessary

#endif  // TESSARY_SECTIONS_NETWORK_WINSOCK_VERSION_H
