#include "app/read/console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "reader/input/names.h"
#include "reader/input/system_message.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <csignal>
#endif

namespace read_app {

namespace {

#ifdef _WIN32

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Writes UTF-8 text to a standard handle: to a console as wide text, to
// anything else as the bytes. Returns 0 or the system's error.
DWORD WriteTo(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  if (IsConsole(handle)) {
    const std::wstring wide = reader::WideFromUtf8(text);
    std::size_t at = 0;
    while (at < wide.size()) {
      DWORD written = 0;
      const auto count = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
      if (!WriteConsoleW(handle, wide.data() + at, count, &written, nullptr)) {
        return GetLastError();
      }
      at += written;
    }
    return 0;
  }
  while (!text.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 20));
    if (!WriteFile(handle, text.data(), count, &written, nullptr)) {
      return GetLastError();
    }
    text.remove_prefix(written);
  }
  return 0;
}

void WriteOutput(std::string_view text) {
  const DWORD error = WriteTo(STD_OUTPUT_HANDLE, text);
  if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) {
    throw OutputFailed{true, ""};
  }
  if (error != 0) {
    throw OutputFailed{false, reader::SystemMessage(error)};
  }
}

// WriteFile reports each failure as it happens: no write is left to fail at
// the close.
void CloseOutput() {}

void WriteMessage(std::string_view text) {
  WriteTo(STD_ERROR_HANDLE, text);
}

#else

void WriteFd(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw OutputFailed{errno == EPIPE, reader::SystemMessage(errno)};
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void WriteOutput(std::string_view text) {
  WriteFd(STDOUT_FILENO, text);
}

void CloseOutput() {
  if (close(STDOUT_FILENO) != 0 && errno != EINTR) {
    throw OutputFailed{errno == EPIPE, reader::SystemMessage(errno)};
  }
}

void WriteMessage(std::string_view text) {
  try {
    WriteFd(STDERR_FILENO, text);
  } catch (const OutputFailed&) {
    // nowhere left to say it
  }
}

#endif

}  // namespace

void Message(const std::string& text) {
  WriteMessage("tessary-read: " + text + "\n");
}

void Output::Flush() {
  if (!text_.empty()) {
    WriteOutput(text_);
    text_.clear();
  }
}

void Output::Close() {
  Flush();
  CloseOutput();
}

void PrepareConsole() {
#ifndef _WIN32
  // A closed pipe is a failed write (EPIPE) that ends the command quietly.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace read_app
