// The system's own words for an error code, for messages and reasons.
#ifndef TESSARY_READER_INPUT_SYSTEM_MESSAGE_H
#define TESSARY_READER_INPUT_SYSTEM_MESSAGE_H

#include <string>

namespace reader {

// The system's message for an error code (errno; on Windows GetLastError's),
// without the full stop or line end it may end in: "No space left on
// device", or "system error N" where the system has no words for it.
std::string SystemMessage(unsigned long code);

// A message as a reason within a line: its first letter small ("no space
// left on device").
std::string AsReason(std::string text);

}  // namespace reader

#endif  // TESSARY_READER_INPUT_SYSTEM_MESSAGE_H
