/*
 * Reads one report's bytes from a file, from standard input or from a given string, and decides
 * whether they are a report. A file goes through Files::Read, which opens only a regular file
 * (stat and then fstat on POSIX, the open and GetFileType on Windows), streams it in
 * ReadBuffer-sized chunks and stops once the bytes would pass maxBytes. Examine then turns away
 * too-large, binary, empty or wrongly opening bytes and adds the notes of recoding and page hints.
 * ClearRead must come before any read, since the readers append to read->bytes.
 */
#include "reader/input/reading.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "reader/encoding/page_hint.h"
#include "reader/input/files.h"
#include "reader/input/system_message.h"
#include "reader/parse/document.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace reader {

namespace fs = std::filesystem;

namespace {

// Fails the verdict as unreadable with a reason of a fixed kind (folder, pipe, device and the
// like), where the overload below carries the system's own text.
void Unreadable(FileRead* read, ReasonKind kind) {
  read->verdict.Fail(Status::Unreadable, kind);
}

void Unreadable(FileRead* read, std::string systemReason) {
  Reason reason;
  reason.kind = ReasonKind::System;
  reason.text = std::move(systemReason);
  read->verdict.Fail(Status::Unreadable, std::move(reason));
}

#ifdef _WIN32

std::string SystemReason(DWORD code) {
  return AsReason(SystemMessage(code));
}

// Reads a regular file into read->bytes through buffer; false (with the
// verdict) when it is none or cannot be read. *tooLarge when it holds more
// than maxBytes.
bool ReadRegularFile(const fs::path& path, std::size_t maxBytes, FileRead* read, bool* tooLarge,
                     ReadBuffer* buffer) {
  // The path is looked up once, by the open: on a share each lookup is a
  // round trip. A folder is refused by the open (access denied), and told
  // from a file that may not be read only then.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes =
        error == ERROR_ACCESS_DENIED ? GetFileAttributesW(path.c_str()) : INVALID_FILE_ATTRIBUTES;
    // A path whose attributes cannot be had, or that is no folder, gets the open's own error text,
    // so a file without read permission reads as access denied.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      Unreadable(read, ReasonKind::Folder);
    } else {
      Unreadable(read, SystemReason(error));
    }
    return false;
  }
  const DWORD type = GetFileType(file);
  // Pipes and character devices can be opened by name too; only a disk file is read, and the
  // handle is closed before the failure is recorded.
  if (type != FILE_TYPE_DISK) {
    CloseHandle(file);
    Unreadable(read, type == FILE_TYPE_PIPE ? ReasonKind::Pipe : ReasonKind::Device);
    return false;
  }
  FILETIME written{};
  if (GetFileTime(file, nullptr, nullptr, &written)) {
    // 100 ns steps since 1601, to seconds since 1970.
    const long long steps =
        static_cast<long long>((static_cast<unsigned long long>(written.dwHighDateTime) << 32) |
                               written.dwLowDateTime) -
        116444736000000000LL;
    // Division truncates toward zero, so a time before 1970 is rounded toward minus infinity by
    // hand: steps -1 gives -((1 + 9999999) / 10000000) = -1, not 0. When GetFileTime fails,
    // modified keeps the -1 that ClearRead set.
    read->modified = steps >= 0 ? steps / 10000000 : -((-steps + 9999999) / 10000000);
  }
  LARGE_INTEGER size{};
  if (buffer->beforeBytes && GetFileSizeEx(file, &size)) {
    buffer->beforeBytes(std::min<std::size_t>(static_cast<std::size_t>(size.QuadPart), maxBytes));
  }
  char* chunk = buffer->Chunk();
  bool ok = true;
  while (true) {
    DWORD count = 0;
    if (!ReadFile(file, chunk, static_cast<DWORD>(ReadBuffer::kSize), &count, nullptr)) {
      Unreadable(read, SystemReason(GetLastError()));
      ok = false;
      break;
    }
    if (count == 0) {
      break;
    }
    // The check comes before the append, so read->bytes never holds more than maxBytes: a file of
    // exactly maxBytes ends on count 0 and is whole, while one byte more stops here with tooLarge
    // set and the result still true.
    if (read->bytes.size() + count > maxBytes) {
      *tooLarge = true;
      break;
    }
    read->bytes.append(chunk, count);
  }
  CloseHandle(file);
  return ok;
}

#else

std::string SystemReason(int code) {
  return AsReason(SystemMessage(static_cast<unsigned long>(code)));
}

// What a file that is not a regular one is.
ReasonKind KindOf(mode_t mode) {
  if (S_ISDIR(mode)) {
    return ReasonKind::Folder;
  }
  if (S_ISFIFO(mode)) {
    return ReasonKind::Fifo;
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return ReasonKind::Device;
  }
  if (S_ISSOCK(mode)) {
    return ReasonKind::Socket;
  }
  return ReasonKind::NotRegular;
}

bool ReadRegularFile(const fs::path& path, std::size_t maxBytes, FileRead* read, bool* tooLarge,
                     ReadBuffer* buffer) {
  // The kind first, from the name: a FIFO is never opened (an open for
  // reading would wait for a writer).
  struct stat status {};
  // stat follows a symbolic link, so a link to a regular file is read, and a failure such as a
  // loop of links comes back in the system's words.
  if (stat(path.c_str(), &status) != 0) {
    Unreadable(read, SystemReason(errno));
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    Unreadable(read, KindOf(status.st_mode));
    return false;
  }
  // Without waiting, should the name have become a FIFO since.
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) {
    Unreadable(read, SystemReason(errno));
    return false;
  }
  // The opened file is checked again because the name may have changed between stat and open. The
  // mode chooses the reason: a regular mode, as stat left it, gives fstat's error text, any other
  // names the kind the opened file turned out to be; errno is saved before close can change it.
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    const int error = errno;
    close(file);
    if (S_ISREG(status.st_mode)) {
      Unreadable(read, SystemReason(error));
    } else {
      Unreadable(read, KindOf(status.st_mode));
    }
    return false;
  }
  read->modified = static_cast<long long>(status.st_mtime);
  const std::size_t expected =
      std::min<std::size_t>(static_cast<std::size_t>(status.st_size), maxBytes);
  if (buffer->beforeBytes) {
    buffer->beforeBytes(expected);
  }
  read->bytes.reserve(expected);
  char* chunk = buffer->Chunk();
  bool ok = true;
  while (true) {
    const ssize_t count = ::read(file, chunk, ReadBuffer::kSize);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      Unreadable(read, SystemReason(errno));
      ok = false;
      break;
    }
    if (count == 0) {
      break;
    }
    const auto size = static_cast<std::size_t>(count);
    if (read->bytes.size() + size > maxBytes) {
      *tooLarge = true;
      break;
    }
    read->bytes.append(chunk, size);
  }
  close(file);
  return ok;
}

#endif

}  // namespace

// Page text gets a ReadFrom note only when a UTF-8 byte order mark was found; the number passed
// with the note is 1 when a byte order mark was there and 0 otherwise.
void AddNotes(const Recoding& recoding, Verdict& verdict) {
  const char* from = nullptr;
  switch (recoding.encoding) {
    case Encoding::Page:
      from = recoding.byteOrderMark ? "UTF-8" : nullptr;
      break;
    case Encoding::Utf8:
      from = "UTF-8";
      break;
    case Encoding::Utf16LE:
      from = "UTF-16LE";
      break;
    case Encoding::Utf16BE:
      from = "UTF-16BE";
      break;
  }
  if (from != nullptr) {
    verdict.AddNote(NoteKind::ReadFrom, recoding.byteOrderMark ? 1 : 0, from);
  }
  if (recoding.crCrLf) {
    verdict.AddNote(NoteKind::LineEndsCrCrLf);
  }
  if (recoding.firstLineLf) {
    verdict.AddNote(NoteKind::LineEndsLfFirstLine);
  }
  if (recoding.lossy) {
    verdict.AddNote(NoteKind::Lossy);
  }
}

namespace {

// What the bytes read are: a report, or not one and why.
bool Examine(const ReadOptions& options, FileRead* read, bool tooLarge) {
  // The size test comes first, so bytes cut off at the limit are never recoded or examined; the
  // verdict carries maxBytes as its number.
  if (tooLarge) {
    read->verdict.Fail(Status::NotAReport, ReasonKind::TooLarge, options.maxBytes);
    return false;
  }
  // Recoding precedes the NUL test, so UTF-16 text, whose ASCII characters carry zero bytes,
  // becomes the page's bytes before a zero byte could mark it binary; the recoding's notes stay
  // even when a later test fails.
  Recode(read->bytes, options.page, options.detect, &read->recoding, &read->original);
  AddNotes(read->recoding, read->verdict);
  // No report holds a zero byte: its texts are zero-terminated.
  if (read->bytes.find('\0') != std::string::npos) {
    read->verdict.Fail(Status::NotAReport, ReasonKind::Binary);
    return false;
  }
  if (!LooksLikeReport(read->bytes)) {
    read->verdict.Fail(Status::NotAReport,
                       read->bytes.empty() ? ReasonKind::EmptyFile : ReasonKind::NotAnOpening);
    return false;
  }
  // A page's bytes that do not come back from their characters (two
  // sequences for one character, a pair of none): the outputs cannot give
  // the file's bytes back.
  if (!read->recoding.lossy && options.page.Loses(read->bytes)) {
    // Skipped when the recoding already reported loss, so the Lossy note appears at most once.
    read->verdict.AddNote(NoteKind::Lossy);
  }
  // Bytes that look written in another page: said, never guessed at.
  const encoding::PageHint hint = encoding::HintPage(read->bytes, options.page);
  // LooksLike and LooksDoubleByte are noted only when nothing chose the page; Unassigned is noted
  // whatever chose it.
  switch (hint.kind) {
    case encoding::PageHint::Kind::None:
      break;
    case encoding::PageHint::Kind::LooksLike:
      if (options.pageByDefault) {
        read->verdict.AddNote(NoteKind::LooksLike, 0, hint.page);
      }
      break;
    case encoding::PageHint::Kind::LooksDoubleByte:
      if (options.pageByDefault) {
        read->verdict.AddNote(NoteKind::LooksDoubleByte);
      }
      break;
    case encoding::PageHint::Kind::Unassigned:
      read->verdict.AddNote(NoteKind::Unassigned, 0, hint.page);
      break;
  }
  return true;
}

}  // namespace

// Resets every field, so a FileRead reused across files keeps nothing of the last; the readers
// append to bytes and add to the verdict, so this runs before them.
void ClearRead(FileRead* read) {
  read->bytes.clear();
  read->original.clear();
  read->recoding = Recoding();
  read->verdict = Verdict();
  read->modified = -1;
}

bool ReadReportStdin(const ReadOptions& options, FileRead* read) {
  ClearRead(read);
#ifdef _WIN32
  // Bytes as written: CR LF and Ctrl-Z arrive unchanged.
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  bool tooLarge = false;
  char chunk[1 << 16];
  while (true) {
    const std::size_t count = std::fread(chunk, 1, sizeof chunk, stdin);
    // Nothing past maxBytes is kept and the rest of standard input is left unread. A count short
    // of the chunk ends the loop, being the end of input or an error, which ferror tells apart.
    if (read->bytes.size() + count > options.maxBytes) {
      tooLarge = true;
      break;
    }
    read->bytes.append(chunk, count);
    if (count < sizeof chunk) {
      if (std::ferror(stdin) != 0) {
        Unreadable(read, ReasonKind::StdinUnreadable);
        return false;
      }
      break;
    }
  }
  return Examine(options, read, tooLarge);
}

bool ReadReportBytes(std::string bytes, const ReadOptions& options, FileRead* read) {
  ClearRead(read);
  const bool tooLarge = bytes.size() > options.maxBytes;
  read->bytes = std::move(bytes);
  return Examine(options, read, tooLarge);
}

// Both stat calls follow symbolic links, so the time is the target's; any failure, a missing file
// included, gives -1.
long long FileTime(const fs::path& path) {
#ifdef _WIN32
  struct _stat64 st;
  if (_wstat64(path.c_str(), &st) != 0) {
    return -1;
  }
#else
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    return -1;
  }
#endif
  return static_cast<long long>(st.st_mtime);
}

std::string IsoTime(long long seconds) {
  // Floor division by hand: seconds -1 gives days (-1 - 86399) / 86400 = -1 and rest 86399, the
  // time 23:59:59 of the day before, where plain division would give day 0 and a negative rest.
  long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  long long rest = seconds - days * 86400;
  // Days to a civil date (proleptic Gregorian).
  days += 719468;
  // The days are split into eras of 400 years (146097 days each), so the arithmetic below works on
  // doe, a day within its era counted from 0; negative days are floored as the seconds were.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March (mp 0), so a leap day falls last in the year counted; mp 10 and
  // 11 are January and February, which belong to the next civil year, hence the one added to year.
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[120];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", year, month, day,
                rest / 3600, rest / 60 % 60, rest % 60);
  return text;
}

Listing Files::List(const fs::path& argument, const UseFile& use, std::string* problem,
                    const ListOptions& options) const {
  return ForEachFile(argument, use, problem, options);
}

BytesRead Files::Read(const fs::path& path, std::size_t maxBytes, FileRead* read,
                      ReadBuffer* buffer) const {
  bool tooLarge = false;
  // Failed carries the verdict set by the reader; TooLarge and Whole both leave the bytes read in
  // read->bytes for Examine.
  if (!ReadRegularFile(path, maxBytes, read, &tooLarge, buffer)) {
    return BytesRead::Failed;
  }
  return tooLarge ? BytesRead::TooLarge : BytesRead::Whole;
}

const Files& SystemFiles() {
  static const Files files;
  return files;
}

bool ExamineBytes(BytesRead outcome, const ReadOptions& options, FileRead* read) {
  if (outcome == BytesRead::Failed) {
    return false;
  }
  return Examine(options, read, outcome == BytesRead::TooLarge);
}

bool ReadReportFile(const Files& files, const fs::path& path, const ReadOptions& options,
                    FileRead* read, ReadBuffer* buffer) {
  // Cleared first because ReadRegularFile appends to read->bytes and sets only the fields it
  // learns.
  ClearRead(read);
  return ExamineBytes(files.Read(path, options.maxBytes, read, buffer), options, read);
}

}  // namespace reader
