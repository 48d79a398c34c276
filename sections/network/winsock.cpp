// The Winsock implementation: its versions, description and limits.
#include "platform/buffer_text.h"
#include "platform/win32.h"
#include "report/writer.h"
#include "sections/network/winsock_version.h"
#include "sections/sections.h"

namespace tessary {

namespace {

// The decimal text of one byte, copied at once out of the library's text and
// without its leading white space. The copy is never released.
const char* ByteText(unsigned value) {
  return LTrimCopy(IntChar(static_cast<int>(value & 0xFF)));
}

// The five detail lines of a successful start.
void ReportWinsockVersions(const WSADATA& data) {
  char line[2048];

  // A version word holds the major number in its low byte, the minor number
  // in its high byte.
  const char* major = ByteText(data.wVersion);
  const char* minor = ByteText(static_cast<unsigned>(data.wVersion) >> 8);
  WriteLine(line, sizeof line, "\t Winsock Version : %s%s%s \r\n", major, ".", minor);

  const char* highMajor = ByteText(data.wHighVersion);
  const char* highMinor = ByteText(static_cast<unsigned>(data.wHighVersion) >> 8);
  WriteLine(line, sizeof line, "\t Winsock HIGH Version : %s%s%s \r\n", highMajor, ".", highMinor);

  WriteLine(line, sizeof line, "\t Winsock Description : %s \r\n", data.szDescription);
  // Both limits are unsigned 16-bit numbers: 65535 stays 65535.
  WriteLine(line, sizeof line, "\t Max Sockets : %d \r\n",
            static_cast<int>(static_cast<WORD>(data.iMaxSockets)));
  WriteLine(line, sizeof line, "\t Max UDP Datagram Size : %d \r\n",
            static_cast<int>(static_cast<WORD>(data.iMaxUdpDg)));
}

}  // namespace

void ReportWinsock() {
  WSADATA data = {};  // zeroed: a record the call leaves unwritten reads as zeros

  WriteReport("- Winsock Information : \r\n");
  if (WSAStartup(kWinsockVersion11, &data) == 0) {
    // The description holds at most 256 characters and its terminator; an
    // implementation that fills the field to its last byte is cut there, so
    // that nothing behind the field (or behind the record) is read as text.
    EndWithinBuffer(data.szDescription);
    ReportWinsockVersions(data);
    WriteReport("\t Winsock Installed ( No Errors ) \r\n");
  } else {
    WriteReport("\t Winsock Version Out Of Date Or Error\r\n");
  }
  // Released after a failed start as well; what it says changes nothing here.
  WSACleanup();
}

}  // namespace tessary
