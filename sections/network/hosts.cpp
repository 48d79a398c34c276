// The addresses of the local host and of the machine's own host name.
#include <cstring>

#include "platform/buffer_text.h"
#include "platform/win32.h"
#include "report/writer.h"
#include "sections/network/winsock_version.h"
#include "sections/sections.h"

namespace tessary {

namespace {

constexpr short kIPv4AddressLength = 4;

// Text as %s shows it: a null text reads "(null)".
const char* Shown(const char* text) {
  return text != nullptr ? text : "(null)";
}

// The address list of one host entry, numbered from 0.
void ReportAddressList(const hostent* entry) {
  char line[1024];
  // The address buffer: four bytes, handed to inet_ntoa as they stand.
  in_addr address;
  static_assert(sizeof address == kIPv4AddressLength, "an IPv4 address is four bytes");

  WriteReport("\t Address List\r\n");
  if (entry->h_addr_list == nullptr) {
    return;
  }
  for (int i = 0; entry->h_addr_list[i] != nullptr; ++i) {
    if (entry->h_length != kIPv4AddressLength) {
      // Only a four-byte address fits the address buffer and reads as dotted
      // decimal; an address of any other length (or of a length the entry
      // gets wrong) is neither copied nor guessed at, but still counted.
      WriteLine(line, sizeof line, "\t\t (# %d) %s\r\n", i, "N/A.");
      continue;
    }
    std::memcpy(&address, entry->h_addr_list[i], sizeof address);
    WriteLine(line, sizeof line, "\t\t (# %d) %s\r\n", i, Shown(inet_ntoa(address)));
  }
}

}  // namespace

void ReportHosts() {
  WSADATA data = {};
  char hostName[100] = {};
  char line[1024];

  if (WSAStartup(kWinsockVersion11, &data) != 0) {
    WriteReport("\r\n- WSAStartup() Error. -\r\n");
    return;
  }

  const hostent* entry = gethostbyname("localhost");
  if (entry == nullptr) {
    WriteReport("\r\n- GetHostByName() Error 1. -\r\n");
    WSACleanup();
    return;
  }
  WriteLine(line, sizeof line, "\r\n-Local Host %s Info :\r\n", Shown(entry->h_name));
  ReportAddressList(entry);

  // A name of 100 characters or more does not fit, and the call fails.
  if (gethostname(hostName, static_cast<int>(sizeof hostName)) == SOCKET_ERROR) {
    WriteReport("\r\n- GetHostName() Error. -\r\n");
    WSACleanup();
    return;
  }

  // A name that fills the buffer to its last byte is cut there: gethostbyname
  // is never handed a text that runs past the buffer.
  entry = gethostbyname(EndWithinBuffer(hostName));
  if (entry == nullptr) {
    WriteReport("\r\n- GetHostByName() Error 2. -\r\n");
    WSACleanup();
    return;
  }
  WriteLine(line, sizeof line, "\r\n-Local Machine %s Info :\r\n", Shown(entry->h_name));
  ReportAddressList(entry);

  if (WSACleanup() == SOCKET_ERROR) {
    WriteReport("\r\n- WSACleanup() Error. -\r\n");
  }
}

}  // namespace tessary
