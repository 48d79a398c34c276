// Texts that platform calls put into the caller's buffers.
//
// A call that reports success does not always end its text inside the
// buffer: a file-system driver, a network redirector or a third-party
// Winsock layer may fill the buffer to its last byte with no terminator.
// Every such text is read through EndWithinBuffer, so that nothing past the
// buffer is ever taken as part of it.
#ifndef TESSARY_PLATFORM_BUFFER_TEXT_H
#define TESSARY_PLATFORM_BUFFER_TEXT_H

#include <cstddef>

namespace tessary {

// Ends the text in buffer, of size bytes, no later than the buffer's last
// byte, which becomes its terminator. A text that ends earlier, as every
// well-behaved answer does, is left exactly as it is. Returns buffer.
inline char* EndWithinBuffer(char* buffer, std::size_t size) {
  if (buffer != nullptr && size > 0) {
    buffer[size - 1] = '\0';
  }
  return buffer;
}

template <std::size_t N>
char* EndWithinBuffer(char (&buffer)[N]) {
  return EndWithinBuffer(buffer, N);
}

}  // namespace tessary

#endif  // TESSARY_PLATFORM_BUFFER_TEXT_H
