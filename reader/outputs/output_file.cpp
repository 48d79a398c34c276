#include "reader/outputs/output_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

#include "reader/encoding/ascii.h"
#include "reader/input/system_message.h"

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#endif

namespace reader {

namespace fs = std::filesystem;

namespace {

// A name for the new file beside the target that no reader picks up (not
// *.txt, not a report writer's ~tessary-*.tmp), new at each call.
fs::path TemporaryName(const fs::path& target, unsigned attempt) {
  static std::atomic<unsigned> calls{0};
  unsigned long long seed =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<unsigned long long>(calls++) << 40) ^ (attempt * 0x9E3779B97F4A7C15ULL);
#ifdef _WIN32
  seed ^= GetCurrentProcessId();
#else
  seed ^= static_cast<unsigned long long>(getpid()) << 20;
#endif
  std::string name = ".tessary-read-";
  for (int i = 0; i < 12; ++i) {
    name += HexDigit(static_cast<unsigned>(seed >> (i * 5)), true);
  }
  name += ".part";
  const fs::path folder = target.parent_path();
  return folder.empty() ? fs::path(name) : folder / name;
}

// The new file while it is written, removed should the command be
// interrupted (Ctrl-C, or on Linux a signal that ends it) before it takes
// the old one's place: an interrupted command leaves no part of a page.
#ifdef _WIN32

wchar_t partial[32768];
volatile LONG writing = 0;

BOOL WINAPI RemovePartial(DWORD /*event*/) {
  if (writing != 0) {
    DeleteFileW(partial);  // removed once its handle is closed, as the process ends
  }
  return FALSE;  // the system's own handling ends the process
}

void BeginPartial(const fs::path& temporary) {
  const std::wstring& name = temporary.native();
  if (name.size() >= sizeof partial / sizeof partial[0]) {
    return;
  }
  std::wmemcpy(partial, name.c_str(), name.size() + 1);
  InterlockedExchange(&writing, 1);
  SetConsoleCtrlHandler(RemovePartial, TRUE);
}

void EndPartial() {
  InterlockedExchange(&writing, 0);
  SetConsoleCtrlHandler(RemovePartial, FALSE);
}

#else

char partial[4096];
volatile std::sig_atomic_t writing = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction before[sizeof kEndingSignals / sizeof kEndingSignals[0]];

void RemovePartial(int signal) {
  if (writing != 0) {
    unlink(partial);
  }
  // Then the signal ends the process as it would have.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

void BeginPartial(const fs::path& temporary) {
  const std::string& name = temporary.native();
  if (name.size() >= sizeof partial) {
    return;
  }
  std::memcpy(partial, name.c_str(), name.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  writing = 1;
  struct sigaction remove {};
  remove.sa_handler = RemovePartial;
  sigemptyset(&remove.sa_mask);
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    sigaction(kEndingSignals[i], &remove, &before[i]);
  }
}

void EndPartial() {
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    sigaction(kEndingSignals[i], &before[i], nullptr);
  }
  writing = 0;
}

#endif

#ifdef _WIN32

std::string Reason(DWORD code) {
  return SystemMessage(code);
}

bool WriteAll(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 20));
    if (!WriteFile(file, text.data(), count, &written, nullptr)) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

// A device or a pipe named as the target (NUL, CON, \\.\pipe\...): written
// as it is.
bool IsDevice(const fs::path& path) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  return type != FILE_TYPE_DISK;
}

bool WriteDirectly(std::string_view text, const fs::path& path, std::string* problem) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE || !WriteAll(file, text)) {
    *problem = Reason(GetLastError());
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
    }
    return false;
  }
  CloseHandle(file);
  return true;
}

#else

bool WriteAll(int file, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(file, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool WriteDirectly(std::string_view text, const fs::path& path, std::string* problem) {
  const int file = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (file < 0 || !WriteAll(file, text)) {
    *problem = SystemMessage(static_cast<unsigned long>(errno));
    if (file >= 0) {
      close(file);
    }
    return false;
  }
  if (close(file) != 0) {
    *problem = SystemMessage(static_cast<unsigned long>(errno));
    return false;
  }
  return true;
}

#endif

}  // namespace

bool WriteOutputFile(std::string_view text, const fs::path& path, std::string* problem) {
#ifdef _WIN32
  const fs::path& target = path;
  if (IsDevice(target)) {
    return WriteDirectly(text, target, problem);
  }
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
  if (existed && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *problem = Reason(ERROR_ACCESS_DENIED);
    return false;
  }
  fs::path temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryName(target, attempt);
    // Shared for deletion only: an interrupt removes it while it is open.
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      break;
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    *problem = Reason(GetLastError());
    return false;
  }
  BeginPartial(temporary);
  const bool written = WriteAll(file, text) && FlushFileBuffers(file);
  DWORD error = written ? 0 : GetLastError();
  CloseHandle(file);
  // The new page takes the old one's place whole: ReplaceFileW keeps what
  // is set on the old file (its attributes, its permissions).
  if (written) {
    const bool replaced =
        existed ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
                      MoveFileExW(temporary.c_str(), target.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                : MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (replaced) {
      EndPartial();
      return true;
    }
    error = GetLastError();
  }
  DeleteFileW(temporary.c_str());
  EndPartial();
  *problem = Reason(error);
  return false;
#else
  // A link named as the target: the file it leads to is replaced, the link
  // stays.
  fs::path target = path;
  struct stat status {};
  if (lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    char* real = realpath(target.c_str(), nullptr);
    if (real != nullptr) {
      target = real;
      std::free(real);
    }
  }
  const bool existed = stat(target.c_str(), &status) == 0;
  if (existed && !S_ISREG(status.st_mode)) {
    if (S_ISDIR(status.st_mode)) {
      *problem = SystemMessage(EISDIR);
      return false;
    }
    return WriteDirectly(text, target, problem);  // a device, a FIFO
  }
  fs::path temporary;
  int file = -1;
  for (unsigned attempt = 0; attempt < 16 && file < 0; ++attempt) {
    temporary = TemporaryName(target, attempt);
    file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (file < 0 && errno != EEXIST) {
      break;
    }
  }
  if (file < 0) {
    *problem = SystemMessage(static_cast<unsigned long>(errno));
    return false;
  }
  BeginPartial(temporary);
  // The old file's permissions, where there was one.
  bool ok = !existed || fchmod(file, status.st_mode & 07777) == 0;
  ok = ok && WriteAll(file, text) && fsync(file) == 0;
  int error = ok ? 0 : errno;
  if (close(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.c_str(), target.c_str()) == 0) {
    EndPartial();
    return true;
  }
  error = ok ? errno : error;
  unlink(temporary.c_str());
  EndPartial();
  *problem = SystemMessage(static_cast<unsigned long>(error));
  return false;
#endif
}

}  // namespace reader
