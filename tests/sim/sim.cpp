// The simulated machine's answers to every platform and utility library call.
#include "tests/sim/sim.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

namespace {

// A function-local static, built on its first call, so code in other files that runs during static
// initialisation still finds a constructed machine.
Machine& TheMachine() {
  static Machine instance;
  return instance;
}

// Records everything the program asked of the machine; Reset replaces it with an empty one.
Calls& TheCalls() {
  static Calls instance;
  return instance;
}

// One counter per Answer, indexed by the enum's value. Reset leaves these counts as they are, so
// they add up across tests.
std::array<unsigned long long, kAnswerCount>& Counts() {
  static std::array<unsigned long long, kAnswerCount> counts = {};
  return counts;
}

// Counting starts on; CountAnswers switches it, and while it is off Count changes nothing.
bool& Counting() {
  static bool on = true;
  return on;
}

void Count(Answer answer) {
  if (Counting()) {
    ++Counts()[static_cast<std::size_t>(answer)];
  }
}

void Log(std::string entry) {
  TheCalls().log.push_back(std::move(entry));
}

// Counts a text answer that holds a line break.
void NoteText(const std::string& text) {
  // A CR or an LF anywhere in the text counts once per call, however many breaks the text holds.
  if (text.find_first_of("\r\n") != std::string::npos) {
    Count(Answer::TextWithLineBreak);
  }
}

// Registry values are stored under a key path and the value name joined by a backslash, as Join
// builds them.
const char kProcessorKey[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
const char kSystemKey[] = "HARDWARE\\DESCRIPTION\\System";

std::string Join(const char* key, const char* value) {
  return std::string(key) + "\\" + value;
}

// The drive slot for a root text such as "C:/", or null.
Drive* DriveOf(const char* root) {
  // A null root has no drive.
  if (root == nullptr) {
    return nullptr;
  }
  // Only the first two characters are checked, and the letter may be either case: "d:\\" and "D:"
  // both give drives[3], while "D" alone fails because its second character is the terminator.
  const int letter = std::toupper(static_cast<unsigned char>(root[0]));
  if (letter < 'A' || letter > 'Z' || root[1] != ':') {
    return nullptr;
  }
  return &TheMachine().drives[static_cast<std::size_t>(letter - 'A')];
}

// The byte at position i of a text output that fills its buffer: the text's
// bytes over and over, a zero byte or an empty text giving 'x'.
char Filler(const std::string& text, std::size_t i) {
  // Repeats the text across the buffer. For text "AB", byte 3 is 'B'.
  const char c = text.empty() ? 'x' : text[i % text.size()];
  return c == '\0' ? 'x' : c;
}

// Fills a fixed text field of a platform record: the text and its terminator
// when they fit; a longer text fills the whole field and leaves it without a
// terminator, as an implementation that gets the field's size wrong would.
// Unterminated fills the whole field whatever the text's length.
void FillField(char* field, std::size_t size, const std::string& text, Fill fill = Fill::Proper) {
  // Unterminated writes every byte of the field, even when the text is shorter.
  if (fill == Fill::Unterminated) {
    for (std::size_t i = 0; i < size; ++i) {
      field[i] = Filler(text, i);
    }
    return;
  }
  // Every other fill clears the field and copies at most size bytes. For size 4, "ABC" ends in a
  // zero byte, but "ABCD" leaves no terminator.
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size));
}

// Copies text into a buffer of size bytes as Windows does: whole or not at all.
bool CopyWhole(const std::string& text, char* buffer, std::size_t size) {
  // The text plus its terminator must fit: "ab" needs a size of at least 3. A shorter buffer is
  // left untouched.
  if (buffer == nullptr || text.size() + 1 > size) {
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

// Puts text into a caller's buffer of size bytes as fill says. False where
// the call fails: a well-behaved one (Proper, Extremes) when the text and
// its terminator do not fit.
bool PutText(Fill fill, const std::string& text, char* buffer, std::size_t size) {
  // Unterminated, Stale and Ones report success whatever the size. Only Proper and Extremes can
  // fail, through CopyWhole.
  switch (fill) {
    case Fill::Unterminated:
      for (std::size_t i = 0; i < size; ++i) {
        buffer[i] = Filler(text, i);
      }
      return true;
    // Stale writes nothing, so the caller reads whatever its buffer held before.
    case Fill::Stale:
      return true;
    // Ones overwrites all size bytes with 0xFF, with no terminator.
    case Fill::Ones:
      std::memset(buffer, 0xFF, size);
      return true;
    case Fill::Proper:
    case Fill::Extremes:
      break;
  }
  return CopyWhole(text, buffer, size);
}

// Starts the answer in a record: Ones fills it with 0xFF, Stale leaves it.
// True when the call goes on to write the record's fields.
template <typename Record>
bool WritesFields(Fill fill, Record* record) {
  // Ones blanks the whole record before the caller sees it. Stale and Ones both stop the caller
  // from writing any field.
  if (fill == Fill::Ones) {
    std::memset(static_cast<void*>(record), 0xFF, sizeof *record);
  }
  return fill != Fill::Ones && fill != Fill::Stale;
}

// A number output: its largest value under Extremes and Ones, left as it was
// under Stale, else the value.
template <typename T>
void PutNumber(Fill fill, T* output, T value) {
  // Extremes and Ones write all bits set, which is the largest value for an unsigned T. Stale
  // leaves the output as it was.
  switch (fill) {
    case Fill::Stale:
      return;
    case Fill::Ones:
    case Fill::Extremes:
      *output = static_cast<T>(~static_cast<T>(0));
      return;
    case Fill::Proper:
    case Fill::Unterminated:
      *output = value;
      return;
  }
}

}  // namespace

// Gives "?" for a value outside the enum.
const char* FillName(Fill fill) {
  switch (fill) {
    case Fill::Proper:
      return "Proper";
    case Fill::Unterminated:
      return "Unterminated";
    case Fill::Stale:
      return "Stale";
    case Fill::Ones:
      return "Ones";
    case Fill::Extremes:
      return "Extremes";
  }
  return "?";
}

// Case-blind less-than: "windir" and "WINDIR" compare neither less than the other, so a container
// ordered by it treats them as the same name.
bool NoCase::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

// A text value; a query returns it with a zero terminator added.
RegistryValue RegistryValue::String(std::string text) {
  RegistryValue value;
  value.kind = Kind::String;
  value.text = std::move(text);
  return value;
}

RegistryValue RegistryValue::Dword(DWORD number) {
  RegistryValue value;
  value.kind = Kind::Dword;
  value.number = number;
  return value;
}

// Raw keeps any registry type and its bytes exactly as given, with no terminator added when
// queried.
RegistryValue RegistryValue::Raw(DWORD type, std::string bytes) {
  RegistryValue value;
  value.kind = Kind::Raw;
  value.type = type;
  value.text = std::move(bytes);
  return value;
}

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::RegistryBinary:
      return "registry-binary";
    case Answer::RegistryMultiString:
      return "registry-multi-string";
    case Answer::RegistryNumberSize:
      return "registry-number-of-wrong-size";
    case Answer::RegistryGrew:
      return "registry-value-grew";
    case Answer::RegistryDoubleByteCut:
      return "registry-double-byte-at-cut";
    case Answer::ComputerNameFails:
      return "computer-name-fails";
    case Answer::ComputerNameUnterminated:
      return "computer-name-unterminated";
    case Answer::UserNameFails:
      return "user-name-fails";
    case Answer::UserNameUnterminated:
      return "user-name-unterminated";
    case Answer::SystemDirectoryFails:
      return "system-directory-fails";
    case Answer::SystemDirectoryUnterminated:
      return "system-directory-unterminated";
    case Answer::EnvironmentZeroAfterWriting:
      return "environment-zero-after-writing";
    case Answer::TextWithLineBreak:
      return "text-with-cr-or-lf";
    case Answer::WriteFailsPartWay:
      return "write-fails-part-way";
    case Answer::CommitFails:
      return "commit-fails";
    case Answer::AllocationFails:
      return "allocation-fails";
  }
  return "?";
}

// The number of times the answer was given since the program started, counted only while counting
// was on.
unsigned long long AnswerCount(Answer answer) {
  return Counts()[static_cast<std::size_t>(answer)];
}

void CountAnswers(bool on) {
  Counting() = on;
}

// Four raw bytes in the given order, not dotted text. For example, Address(127, 0, 0, 1) is the
// bytes 0x7F 0x00 0x00 0x01.
std::string Address(unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4) {
  const char bytes[4] = {static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                         static_cast<char>(b4)};
  return std::string(bytes, 4);
}

Machine::Machine() {
  // GetSystemMetrics answers 0 for any index not listed here.
  metrics = {
      {SM_CXSCREEN, 1024},    {SM_CYSCREEN, 768},   {SM_CXFULLSCREEN, 1024},
      {SM_CYFULLSCREEN, 705}, {SM_MOUSEPRESENT, 1}, {SM_DEBUG, 0},
      {SM_SWAPBUTTON, 0},     {SM_CXMIN, 112},      {SM_CYMIN, 27},
      {SM_CXDOUBLECLK, 4},    {SM_CYDOUBLECLK, 4},  {SM_CXICONSPACING, 75},
      {SM_CYICONSPACING, 75}, {SM_DBCSENABLED, 0},  {SM_CMOUSEBUTTONS, 3},
      {SM_SECURE, 0},         {SM_CLEANBOOT, 0},    {SM_CXDRAG, 4},
      {SM_CYDRAG, 4},         {SM_SLOWMACHINE, 0},  {SM_MOUSEWHEELPRESENT, 1},
  };

  // Each processor and system value is stored under its joined path, so RegOpenKeyExA finds both
  // keys through these names.
  registry = {
      {Join(kProcessorKey, "VendorIdentifier"), RegistryValue::String("GenuineIntel")},
      {Join(kProcessorKey, "ProcessorNameString"),
       RegistryValue::String("Intel(R) Pentium(R) 4 CPU 2.80GHz")},
      {Join(kProcessorKey, "Identifier"),
       RegistryValue::String("x86 Family 15 Model 2 Stepping 9")},
      {Join(kProcessorKey, "~MHz"), RegistryValue::Dword(2793)},
      {Join(kSystemKey, "SystemBiosVersion"), RegistryValue::String("DELL   - 7")},
      {Join(kSystemKey, "SystemBiosDate"), RegistryValue::String("03/15/05")},
      {Join(kSystemKey, "Identifier"), RegistryValue::String("AT/AT COMPATIBLE")},
      {Join(kSystemKey, "VideoBiosVersion"), RegistryValue::String("NVIDIA GeForce FX 5200")},
      {Join(kSystemKey, "VideoBiosDate"), RegistryValue::String("09/22/03")},
  };

  // Environment names as the program asks for them. GetEnvironmentVariableA answers 0 for any
  // other name.
  environment = {
      {"COMSPEC", "C:\\WINDOWS\\system32\\cmd.exe"},
      {"windir", "C:\\WINDOWS"},
      {"TEMP", "C:\\DOCUME~1\\ADMINI~1\\LOCALS~1\\Temp"},
      {"Path", "C:\\WINDOWS\\system32;C:\\WINDOWS;C:\\WINDOWS\\System32\\Wbem"},
  };

  // Drives are indexed by letter minus 'A', so [0] is A, [2] is C and [3] is D.
  Drive& a = drives[0];
  a.type = DRIVE_REMOVABLE;
  Drive& c = drives[2];
  c.type = DRIVE_FIXED;
  c.volume.name = "SYSTEM";
  c.volume.fileSystem = "NTFS";
  c.volume.serialNumber = 0x1C2B3A4D;
  c.volume.flags = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK |
                   FILE_PERSISTENT_ACLS | FILE_FILE_COMPRESSION;
  // 40007729152 bytes is about 37.26 GiB, with 12884901888 bytes (12 GiB) both free and available
  // to the caller.
  c.space.total = 40007729152ULL;
  c.space.free = 12884901888ULL;
  c.space.available = 12884901888ULL;
  Drive& d = drives[3];
  d.type = DRIVE_CDROM;

  // Each entry has the name gethostbyname returns, an address length of 4 and its address bytes.
  hosts = {
      {"localhost", HostEntry{"WORKSTATION01", 4, {Address(127, 0, 0, 1)}}},
      {"workstation01", HostEntry{"workstation01", 4, {Address(192, 168, 1, 20)}}},
  };
}

Machine& machine() {
  return TheMachine();
}

Calls& calls() {
  return TheCalls();
}

// Replaces the machine and the call record with fresh ones. Answer counts, the counting switch and
// lastError are left as they were.
void Reset() {
  TheMachine() = Machine();
  TheCalls() = Calls();
}

// The simulated file system: the host's own files, through the C library,
// and the machine's devices and pipes by name.
namespace files {

using win32::BOOL;
using win32::BOOLEAN;
using win32::HANDLE;
using win32::LPCWSTR;
using win32::LPVOID;
using win32::PVOID;
using win32::ULONG;

// One error value shared by every file, registry and system call here, read back by GetLastError.
// Successful calls other than Create leave it unchanged.
DWORD lastError = 0;
// Only their addresses matter: GetModuleHandleA hands them out and GetProcAddress compares against
// them.
int kernel32 = 0;  // the modules' handles are these addresses
int advapi32 = 0;

// A name the program passed, as bytes: its wide units narrowed (every test
// names its files in ASCII).
std::string Narrow(const char16_t* name) {
  std::string text;
  for (; name != nullptr && *name != 0; ++name) {
    text += *name < 0x80 ? static_cast<char>(*name) : '?';
  }
  return text;
}

// Fails the call when the machine scripts it: true, and the error set.
bool Scripted(const char* call, const std::string& name) {
  // An entry matches when its call name is equal and its name is a substring of the given one.
  // times 0 disables it, a positive times counts down, and a negative times never runs out.
  for (FileFailure& failure : TheMachine().fileFailures) {
    if (failure.times != 0 && failure.call == call &&
        name.find(failure.name) != std::string::npos) {
      // after skips that many matching calls first: after 1 and times 1 fail the second call only.
      // A skipped entry moves on to the next entry in the list rather than giving up.
      if (failure.after > 0) {
        --failure.after;
        continue;
      }
      if (failure.times > 0) {
        --failure.times;
      }
      lastError = failure.error;
      return true;
    }
  }
  return false;
}

// Always false, so a caller can write "return ok || Fail(error)".
bool Fail(DWORD error) {
  lastError = error;
  return false;
}

enum class Kind { Missing, File, Folder, NoFolder, Other };

// What a name is on the host: a file, a folder, missing in a folder that
// exists, or in one that does not; or something else (a device of the host,
// which the simulated system never opens, renames or deletes).
Kind KindOf(const std::string& name) {
  // stat follows the host's own rules: an existing name is a folder, a regular file, or Other for
  // anything else.
  struct stat status;
  if (!name.empty() && stat(name.c_str(), &status) == 0) {
    return S_ISDIR(status.st_mode)   ? Kind::Folder
           : S_ISREG(status.st_mode) ? Kind::File
                                     : Kind::Other;
  }
  const std::size_t separator = name.find_last_of("/\\");
  // An empty name has no folder to live in.
  if (name.empty()) {
    return Kind::NoFolder;
  }
  // A bare name with no separator is taken as missing in the current folder, without checking that
  // folder.
  if (separator == std::string::npos) {
    return Kind::Missing;
  }
  // The folder part keeps its trailing separator: for "a/b/c" it is "a/b/", and if that is a
  // folder the name is Missing, otherwise NoFolder.
  const std::string folder = name.substr(0, separator + 1);
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? Kind::Missing
                                                                       : Kind::NoFolder;
}

// A file that cannot be opened gives the same empty string as an empty file.
std::string Content(const std::string& name) {
  std::string bytes;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file != nullptr) {
    char chunk[4096];
    std::size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
      bytes.append(chunk, count);
    }
    std::fclose(file);
  }
  return bytes;
}

// Truncates the file and writes all the bytes. Fails if opening, writing or closing fails.
bool Store(const std::string& name, const std::string& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// One open file: its name, the device it is (or null), and where the next
// write goes.
struct Open {
  // Each handle the simulated system gives out is one of these, allocated by Create and freed by
  // CloseHandle.
  std::string name;
  Device* device;
  std::size_t position;
};

Open* OpenOf(HANDLE handle) {
  return static_cast<Open*>(handle);
}

// Logs "?" for a null or invalid handle instead of reading through it.
const std::string& NameOf(HANDLE handle) {
  static const std::string none = "?";
  return handle != nullptr && handle != INVALID_HANDLE_VALUE ? OpenOf(handle)->name : none;
}

// A scripted failure sets lastError in Scripted and returns the invalid value.
DWORD Attributes(const std::string& name) {
  if (Scripted("GetFileAttributes", name)) {
    return INVALID_FILE_ATTRIBUTES;
  }
  // Named devices exist only in the machine and look like plain files.
  if (TheMachine().devices.count(name) != 0) {
    return FILE_ATTRIBUTE_NORMAL;
  }
  // The machine's extra attributes, read-only among them, apply only to names that are files on
  // the host.
  const auto extra = TheMachine().fileAttributes.find(name);
  switch (KindOf(name)) {
    case Kind::File:
      return extra != TheMachine().fileAttributes.end() ? extra->second : FILE_ATTRIBUTE_NORMAL;
    case Kind::Folder:
      return FILE_ATTRIBUTE_DIRECTORY;
    case Kind::Missing:
      lastError = ERROR_FILE_NOT_FOUND;
      return INVALID_FILE_ATTRIBUTES;
    case Kind::Other:
      return FILE_ATTRIBUTE_NORMAL;
    case Kind::NoFolder:
      break;
  }
  lastError = ERROR_PATH_NOT_FOUND;
  return INVALID_FILE_ATTRIBUTES;
}

// The checks run in order: scripted failure, device, missing folder, folder or other or read-only
// write, then the disposition.
HANDLE Create(const std::string& name, DWORD access, DWORD disposition) {
  if (Scripted("CreateFile", name)) {
    return INVALID_HANDLE_VALUE;
  }
  Machine& m = TheMachine();
  // A device opens with any access and disposition and is never created on the host.
  Device* device = nullptr;
  const auto found = m.devices.find(name);
  if (found != m.devices.end()) {
    device = &found->second;
  } else {
    const Kind kind = KindOf(name);
    // Read-only comes only from the machine's attribute table, not from the host's own
    // permissions.
    const bool readOnly = m.fileAttributes.count(name) != 0 &&
                          (m.fileAttributes[name] & FILE_ATTRIBUTE_READONLY) != 0;
    // A name whose folder does not exist fails with a path error, whatever the disposition.
    if (kind == Kind::NoFolder) {
      lastError = ERROR_PATH_NOT_FOUND;
      return INVALID_HANDLE_VALUE;
    }
    // Folders and host devices never open; a read-only file refuses only write access.
    if (kind == Kind::Folder || kind == Kind::Other ||
        (kind == Kind::File && readOnly && (access & GENERIC_WRITE))) {
      lastError = ERROR_ACCESS_DENIED;
      return INVALID_HANDLE_VALUE;
    }
    // OPEN_EXISTING on a missing name fails. CREATE_NEW on an existing file fails with
    // ERROR_FILE_EXISTS.
    if (kind == Kind::Missing && disposition == OPEN_EXISTING) {
      lastError = ERROR_FILE_NOT_FOUND;
      return INVALID_HANDLE_VALUE;
    }
    if (kind == Kind::File && disposition == CREATE_NEW) {
      lastError = ERROR_FILE_EXISTS;
      return INVALID_HANDLE_VALUE;
    }
    if (kind == Kind::Missing && disposition == CREATE_NEW) {
      // Made only where no one else made it first, as the system does: a
      // program beside this one (another test, another fuzzer) that drew
      // the same name keeps its own file.
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) {
        lastError = errno == EEXIST ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
      }
      ::close(fd);
    } else if (kind == Kind::Missing && !Store(name, "")) {
      // Other dispositions create a missing file empty. An existing file is opened as it is, with
      // its first write going to position 0.
      lastError = ERROR_ACCESS_DENIED;
      return INVALID_HANDLE_VALUE;
    }
  }
  // Counts open handles; CloseHandle lowers the count again, so a nonzero count at the end means a
  // handle was left open.
  ++TheCalls().openFiles;
  lastError = 0;
  return new Open{name, device, 0};
}

// The bytes of a write that the disk takes.
std::size_t Room(std::size_t count) {
  // Without diskTakes there is no limit.
  const Machine& m = TheMachine();
  if (!m.diskTakes) {
    return count;
  }
  const std::size_t taken = TheCalls().diskBytes;
  // diskTakes caps the bytes of all writes together. With a cap of 100, 90 already taken and 20
  // asked, 10 are taken; once the cap is reached, 0.
  const std::size_t room = *m.diskTakes > taken ? *m.diskTakes - taken : 0;
  return std::min(room, count);
}

// Only regular files on the host can be deleted.
bool Remove(const std::string& name) {
  return KindOf(name) == Kind::File && std::remove(name.c_str()) == 0;
}

// Gives from the name to. On the host, as on Windows, a rename over a file
// replaces it.
bool Rename(const std::string& from, const std::string& to) {
  // The source must be a regular file. The target may be a file, which is replaced, or missing;
  // anything else is access denied.
  if (KindOf(from) != Kind::File) {
    return Fail(ERROR_FILE_NOT_FOUND);
  }
  if (KindOf(to) != Kind::File && KindOf(to) != Kind::Missing) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  // The old target is removed first and the source then renamed onto its name.
  std::remove(to.c_str());
  return std::rename(from.c_str(), to.c_str()) == 0 || Fail(ERROR_ACCESS_DENIED);
}

// The backup name, flags and reserved arguments are ignored. Reached only through GetProcAddress,
// and only when the machine has it.
BOOL WINAPI ReplaceFile(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR, DWORD, LPVOID, LPVOID) {
  const std::string to = Narrow(replaced);
  const std::string from = Narrow(replacement);
  Log("ReplaceFileW " + to + " " + from);
  if (Scripted("ReplaceFileW", to)) {
    // With this scripted error the replaced file is deleted before the call fails, so the old file
    // is gone while the replacement keeps its own name.
    if (lastError == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
      std::remove(to.c_str());
    }
    return FALSE;
  }
  // The replaced file must exist. Without it the call fails and nothing is moved.
  if (KindOf(to) != Kind::File) {
    return Fail(ERROR_FILE_NOT_FOUND);
  }
  return Rename(from, to) ? TRUE : FALSE;
}

BOOLEAN WINAPI RandomSource(PVOID buffer, ULONG length) {
  Log("SystemFunction036");
  std::vector<DWORD>& numbers = TheMachine().randomNumbers;
  DWORD number;
  // Scripted numbers are used front first, one per call.
  if (!numbers.empty()) {
    number = numbers.front();
    numbers.erase(numbers.begin());
  } else {
    // Once the scripted numbers run out, each call gives a fixed base plus the count drawn so far,
    // so successive draws differ by one.
    number = 0x5eed0000u + TheCalls().randomDrawn++;
  }
  // At most four bytes are written; a longer buffer keeps its other bytes, and the call still
  // reports success.
  std::memcpy(buffer, &number, std::min<std::size_t>(length, sizeof number));
  return 1;
}

}  // namespace files

}  // namespace sim

namespace win32 {

using sim::calls;
using sim::machine;

DWORD GetVersion() {
  sim::Log("GetVersion");
  return machine().packedVersion;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  sim::Log("GetVersionExA");
  const sim::Machine& m = machine();
  // Fails unless the caller set the size field to exactly the record's size.
  if (m.versionExFails || info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    return FALSE;
  }
  const sim::Fill fill = m.versionFill;
  // Stale and Ones succeed without writing any field, so the caller sees an old record or one of
  // all 0xFF bytes.
  if (!sim::WritesFields(fill, info)) {
    return TRUE;
  }
  sim::PutNumber(fill, &info->dwMajorVersion, m.majorVersion);
  sim::PutNumber(fill, &info->dwMinorVersion, m.minorVersion);
  sim::PutNumber(fill, &info->dwBuildNumber, m.buildNumber);
  sim::PutNumber(fill, &info->dwPlatformId, m.platformId);
  sim::FillField(info->szCSDVersion, sizeof info->szCSDVersion, m.servicePack, fill);
  return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info) {
  sim::Log("GetSystemInfo");
  const sim::Machine& m = machine();
  const sim::Fill fill = m.systemInfoFill;
  if (!sim::WritesFields(fill, info)) {
    return;
  }
  // Fields not set below stay all 0xFF under Extremes and zero otherwise.
  std::memset(info, fill == sim::Fill::Extremes ? 0xFF : 0, sizeof *info);
  sim::PutNumber<DWORD>(fill, &info->dwPageSize, 4096);
  sim::PutNumber(fill, &info->dwNumberOfProcessors, m.numberOfProcessors);
  sim::PutNumber(fill, &info->dwProcessorType, m.processorType);
  sim::PutNumber(fill, &info->dwAllocationGranularity, m.allocationGranularity);
  sim::PutNumber(fill, &info->wProcessorLevel, m.processorLevel);
  sim::PutNumber(fill, &info->wProcessorRevision, m.processorRevision);
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  sim::Log("GlobalMemoryStatus");
  const sim::Machine& m = machine();
  const sim::Fill fill = m.memoryFill;
  if (!sim::WritesFields(fill, status)) {
    return;
  }
  std::memset(status, fill == sim::Fill::Extremes ? 0xFF : 0, sizeof *status);
  status->dwLength = sizeof *status;
  // Clamps a 64-bit byte count to SIZE_T's largest value: where SIZE_T is 32 bits, 6 GiB becomes
  // 0xFFFFFFFF.
  const auto count = [](std::uint64_t bytes) {
    return static_cast<SIZE_T>(std::min<std::uint64_t>(bytes, static_cast<SIZE_T>(-1)));
  };
  sim::PutNumber(fill, &status->dwTotalPhys, count(m.totalPhys));
  sim::PutNumber(fill, &status->dwAvailPhys, count(m.availPhys));
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  sim::Log("GetEnvironmentVariableA");
  ++calls().environmentReads;
  // Every read is recorded, found or not, including names that are missing.
  calls().environmentNames.emplace_back(name);
  const auto& environment = machine().environment;
  const auto found = environment.find(name);
  if (found == environment.end()) {
    return 0;
  }
  const std::string& value = found->second;
  sim::NoteText(value);
  // Writes up to size bytes, which may cut off the terminator, and still returns 0, the value that
  // reads as a failure.
  if (machine().environmentFailsAfterWriting.count(name) != 0) {
    if (buffer != nullptr && size > 0) {
      const std::size_t count = std::min<std::size_t>(value.size() + 1, size);
      std::memcpy(buffer, value.c_str(), count);
    }
    sim::Count(sim::Answer::EnvironmentZeroAfterWriting);
    return 0;
  }
  // Each name may have its own fill; names without one answer Proper.
  const auto fillFound = machine().environmentFill.find(name);
  const sim::Fill fill =
      fillFound == machine().environmentFill.end() ? sim::Fill::Proper : fillFound->second;
  // Computed up front and used by every fill at the final return, including Stale and Ones.
  const bool fits = buffer != nullptr && value.size() + 1 <= size;
  switch (fill) {
    case sim::Fill::Unterminated:
      // Every byte of the buffer written, and a length that says the value fitted.
      sim::PutText(fill, value, buffer, size);
      // The value "C:\\T" (4 bytes) with size 3 writes "C:\\" and returns 2.
      return static_cast<DWORD>(std::min<std::size_t>(value.size(), size == 0 ? 0 : size - 1));
    case sim::Fill::Extremes:
      sim::PutText(fill, value, buffer, size);
      // All bits set: a length no buffer can hold.
      return static_cast<DWORD>(-1);
    case sim::Fill::Stale:
    case sim::Fill::Ones:
      if (buffer != nullptr) {
        sim::PutText(fill, value, buffer, size);
      }
      break;
    // Proper copies only when the value and its terminator fit, and otherwise leaves the buffer
    // untouched.
    case sim::Fill::Proper:
      if (fits) {
        sim::CopyWhole(value, buffer, size);
      }
      break;
  }
  // The length of the value copied, or the size it needs.
  return static_cast<DWORD>(fits ? value.size() : value.size() + 1);
}

DWORD GetTickCount() {
  sim::Log("GetTickCount");
  return machine().tickCount;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  sim::Calls& c = calls();
  const sim::Machine& m = machine();
  ++c.allocations;
  // Calls are counted from 1. allocationFailsAt N fails the Nth call; with memoryStaysOut every
  // later call fails too. With N = 3 and memoryStaysOut off, only the third call fails.
  if (m.allocationFailsAt != 0 && (c.allocations == m.allocationFailsAt ||
                                   (m.memoryStaysOut && c.allocations > m.allocationFailsAt))) {
    ++c.failedAllocations;
    sim::Count(sim::Answer::AllocationFails);
    return nullptr;
  }
  // A zero-byte request still gets a distinct block, so the result is not null.
  const std::size_t size = bytes == 0 ? 1 : bytes;
  return (flags & LMEM_ZEROINIT) != 0 ? std::calloc(size, 1) : std::malloc(size);
}

// Always returns null, the success value, freeing the block with the C library.
HLOCAL LocalFree(HLOCAL block) {
  std::free(block);
  return nullptr;
}

namespace {

// A text of a fixed-buffer call (GetComputerNameA, GetUserNameA): false
// when the call fails. *size is the buffer's size on the way in, and on
// the way out the text's length plus `terminator` (0 or 1), or the size it
// needs when it does not fit.
BOOL PutName(const std::string& text, bool fails, sim::Fill fill, sim::Answer failure,
             sim::Answer unterminated, LPSTR buffer, LPDWORD size, DWORD terminator) {
  // A null size fails before anything is counted or written.
  if (size == nullptr) {
    return FALSE;
  }
  sim::NoteText(text);
  // A scripted failure leaves *size as the caller set it.
  if (fails) {
    sim::Count(failure);
    return FALSE;
  }
  // Proper or Extremes with too small a buffer report the size needed, terminator included.
  if (!sim::PutText(fill, text, buffer, *size)) {
    *size = static_cast<DWORD>(text.size() + 1);
    return FALSE;
  }
  if (fill == sim::Fill::Unterminated) {
    sim::Count(unterminated);
  }
  // With "WORKSTATION01" (13 bytes) and *size 16, the machine name reports 13 (terminator 0) and
  // the user name 14 (terminator 1).
  const DWORD length = static_cast<DWORD>(std::min<std::size_t>(text.size(), *size - 1));
  *size = length + terminator;
  return TRUE;
}

}  // namespace

// The computer name's length excludes the terminator.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
  sim::Log("GetComputerNameA");
  const sim::Machine& m = machine();
  return PutName(m.machineName, m.machineNameFails, m.machineNameFill,
                 sim::Answer::ComputerNameFails, sim::Answer::ComputerNameUnterminated, buffer,
                 size, 0);
}

// The user name's length includes the terminator.
BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
  sim::Log("GetUserNameA");
  const sim::Machine& m = machine();
  return PutName(m.userName, m.userNameFails, m.userNameFill, sim::Answer::UserNameFails,
                 sim::Answer::UserNameUnterminated, buffer, size, 1);
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  sim::Log("GetSystemDirectoryA");
  const sim::Machine& m = machine();
  const std::string& path = m.systemDirectory;
  sim::NoteText(path);
  if (m.systemDirectoryFails) {
    sim::Count(sim::Answer::SystemDirectoryFails);
    return 0;
  }
  // Too small a buffer is not a failure here: the call returns the size needed, terminator
  // included, and 0 alone means failure.
  if (!sim::PutText(m.systemDirectoryFill, path, buffer, size)) {
    return static_cast<UINT>(path.size() + 1);  // the size it needs
  }
  if (m.systemDirectoryFill == sim::Fill::Unterminated) {
    sim::Count(sim::Answer::SystemDirectoryUnterminated);
  }
  // On success, the length without the terminator, never more than size minus 1.
  return static_cast<UINT>(std::min<std::size_t>(path.size(), size == 0 ? 0 : size - 1));
}

// Lead-byte ranges for the listed code pages only. Any other code page has no lead bytes.
BOOL IsDBCSLeadByte(BYTE character) {
  switch (machine().codePage) {
    case 932:
      return (character >= 0x81 && character <= 0x9F) || (character >= 0xE0 && character <= 0xFC);
    case 936:
    case 949:
    case 950:
      return character >= 0x81 && character <= 0xFE;
    default:
      return FALSE;
  }
}

namespace {

// The key path of a handle that RegOpenKeyExA gave, or null.
const std::string* KeyOf(HKEY key) {
  // Handles are 1-based indexes into the list of opened paths, so a null handle or one past the
  // end resolves to nothing.
  const std::size_t index = reinterpret_cast<std::uintptr_t>(key);
  const auto& keys = calls().keys;
  // Closing never removes a path, so a closed handle still resolves.
  return index >= 1 && index <= keys.size() ? &keys[index - 1] : nullptr;
}

// Whether a value is stored under the key path.
bool KeyExists(const std::string& path) {
  // A key exists when some stored value lies anywhere under it, compared case-blind.
  // "HARDWARE\\DESCRIPTION" exists through the System values; a key path with no values under it
  // does not.
  const std::string prefix = path + "\\";
  const auto sameLetter = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  for (const auto& value : machine().registry) {
    const std::string& name = value.first;
    if (name.size() > prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), name.begin(), sameLetter)) {
      return true;
    }
  }
  return false;
}

// Whether a text, read from its first byte, has a double-byte character
// whose lead byte stands at 1022, the last byte before the 1,023 bytes a
// caller's buffer holds.
bool DoubleByteAtTheCut(const std::string& bytes) {
  // The cut lies two bytes before the buffer constant's end, at the last byte a terminated copy
  // can keep before its final one.
  constexpr std::size_t kCut = win32::kRegistryValueBufferSize - 2;
  std::size_t i = 0;
  // Steps by whole characters, two bytes for a lead byte, stopping at the cut, the end or a zero
  // byte.
  while (i < kCut && i < bytes.size() && bytes[i] != '\0') {
    i += IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) ? 2 : 1;
  }
  // True only when a character starts exactly at the cut with a lead byte and its trail byte
  // exists and is nonzero. A character that spans the cut moves i past it and gives false.
  return i == kCut && i + 1 < bytes.size() && bytes[i + 1] != '\0' &&
         IsDBCSLeadByte(static_cast<BYTE>(bytes[i]));
}

}  // namespace

// Access and options are ignored.
LONG RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD, REGSAM, PHKEY key) {
  sim::Log("RegOpenKeyExA");
  // Only keys under HKEY_LOCAL_MACHINE that hold some value open.
  if (root != HKEY_LOCAL_MACHINE || subKey == nullptr || key == nullptr || !KeyExists(subKey)) {
    return ERROR_FILE_NOT_FOUND;
  }
  // Each open appends its path, so opening one path twice gives two handles; keysOpen counts opens
  // minus closes.
  auto& keys = calls().keys;
  keys.emplace_back(subKey);
  ++calls().keysOpen;
  *key = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(keys.size()));
  return ERROR_SUCCESS;
}

// The read yields the value as it is now, grown by earlier queries when the value is set to grow.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD size) {
  sim::Log("RegQueryValueExA");
  const std::string* path = KeyOf(key);
  if (path == nullptr || valueName == nullptr) {
    return ERROR_FILE_NOT_FOUND;
  }
  const std::string name = sim::Join(path->c_str(), valueName);
  const auto found = machine().registry.find(name);
  if (found == machine().registry.end()) {
    return ERROR_FILE_NOT_FOUND;
  }
  const sim::RegistryValue& value = found->second;
  // The value's type and bytes as stored now.
  DWORD valueType = REG_SZ;
  std::string bytes;
  switch (value.kind) {
    case sim::RegistryValue::Kind::String:
      bytes = value.text + std::string(1, '\0');
      break;
    case sim::RegistryValue::Kind::Dword:
      valueType = REG_DWORD;
      // A Dword value gives its four bytes in host byte order.
      bytes.assign(reinterpret_cast<const char*>(&value.number), sizeof value.number);
      break;
    case sim::RegistryValue::Kind::Raw:
      valueType = value.type;
      bytes = value.text;
      break;
  }
  // Counted per full value name from 0, before this query. growths 2 gives queries 0, 1, 2, 3
  // extra bytes of 0, 64, 128 and 128.
  const int query = calls().valueQueries[name]++;
  const int grown = std::min(query, value.growths);
  if (grown > 0) {
    const std::string more(64 * static_cast<std::size_t>(grown), 'g');
    const bool terminated = value.kind == sim::RegistryValue::Kind::String;
    // For text the extra bytes go before the terminator, so the string itself grows longer.
    bytes.insert(terminated ? bytes.size() - 1 : bytes.size(), more);
  }
  if (type != nullptr) {
    *type = valueType;
  }
  // The type is written even when size is null. A null size succeeds only as a pure type query
  // with no data.
  if (size == nullptr) {
    return data == nullptr ? ERROR_SUCCESS : 87L;  // ERROR_INVALID_PARAMETER
  }
  const DWORD needed = static_cast<DWORD>(bytes.size());
  // A null data pointer asks only for the size needed.
  if (data == nullptr) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  // A buffer that fit the size from an earlier query may be short now that the value has grown.
  if (*size < needed) {
    // RegistryGrew counts only when this query was one on which the value had grown.
    if (query >= 1 && query <= value.growths) {
      sim::Count(sim::Answer::RegistryGrew);
    }
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  *size = needed;
  sim::NoteText(bytes);
  // At most one odd answer is counted per read, checked in this order; a Raw REG_DWORD that is not
  // four bytes counts as the wrong size.
  if (valueType == REG_BINARY) {
    sim::Count(sim::Answer::RegistryBinary);
  } else if (valueType == REG_MULTI_SZ) {
    sim::Count(sim::Answer::RegistryMultiString);
  } else if (valueType == REG_DWORD && needed != sizeof(DWORD)) {
    sim::Count(sim::Answer::RegistryNumberSize);
  } else if ((valueType == REG_SZ || valueType == REG_EXPAND_SZ) && DoubleByteAtTheCut(bytes)) {
    sim::Count(sim::Answer::RegistryDoubleByteCut);
  }
  return ERROR_SUCCESS;
}

// Only a handle that never resolved fails; closing lowers keysOpen, and a closed handle still
// resolves.
LONG RegCloseKey(HKEY key) {
  sim::Log("RegCloseKey");
  if (KeyOf(key) == nullptr) {
    return 6L;  // ERROR_INVALID_HANDLE
  }
  --calls().keysOpen;
  return ERROR_SUCCESS;
}

// A root that is not a letter and a colon gives DRIVE_NO_ROOT_DIR.
UINT GetDriveTypeA(LPCSTR root) {
  sim::Log(std::string("GetDriveTypeA ") + (root != nullptr ? root : ""));
  calls().driveTypeQueries.emplace_back(root);
  const sim::Drive* drive = sim::DriveOf(root);
  return drive == nullptr ? DRIVE_NO_ROOT_DIR : drive->type;
}

BOOL GetVolumeInformationA(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize,
                           LPDWORD serialNumber, LPDWORD maximumComponentLength,
                           LPDWORD fileSystemFlags, LPSTR fileSystemName,
                           DWORD fileSystemNameSize) {
  sim::Log(std::string("GetVolumeInformationA ") + (root != nullptr ? root : ""));
  calls().volumeQueries.emplace_back(root);
  const sim::Drive* drive = sim::DriveOf(root);
  // A drive whose volume does not answer fails with no output written.
  if (drive == nullptr || !drive->volume.answers) {
    return FALSE;
  }
  const sim::Volume& volume = drive->volume;
  // The volume name is written first; if it fails, the file system name and the numbers are left
  // alone.
  if (!sim::PutText(volume.nameFill, volume.name, volumeName, volumeNameSize) ||
      !sim::PutText(volume.fileSystemFill, volume.fileSystem, fileSystemName, fileSystemNameSize)) {
    return FALSE;
  }
  // All three numbers share one fill.
  sim::PutNumber(volume.numbersFill, serialNumber, volume.serialNumber);
  sim::PutNumber(volume.numbersFill, maximumComponentLength, volume.maximumComponentLength);
  sim::PutNumber(volume.numbersFill, fileSystemFlags, volume.flags);
  return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER freeBytesAvailableToCaller,
                         PULARGE_INTEGER totalNumberOfBytes,
                         PULARGE_INTEGER totalNumberOfFreeBytes) {
  sim::Log(std::string("GetDiskFreeSpaceExA ") + (directory != nullptr ? directory : ""));
  calls().spaceQueries.emplace_back(directory);
  const sim::Drive* drive = sim::DriveOf(directory);
  if (drive == nullptr || !drive->space.answers) {
    return FALSE;
  }
  // One fill covers all three sizes, and a drive whose space does not answer fails.
  const sim::Fill fill = drive->space.fill;
  sim::PutNumber(fill, &freeBytesAvailableToCaller->QuadPart, drive->space.available);
  sim::PutNumber(fill, &totalNumberOfBytes->QuadPart, drive->space.total);
  sim::PutNumber(fill, &totalNumberOfFreeBytes->QuadPart, drive->space.free);
  return TRUE;
}

// Returns the mode set by the previous call, 0 before any; every mode is kept in order.
UINT SetErrorMode(UINT mode) {
  sim::Log("SetErrorMode");
  auto& modes = calls().errorModes;
  const UINT previous = modes.empty() ? 0 : modes.back();
  modes.push_back(mode);
  return previous;
}

// Each index asked is recorded in order.
int GetSystemMetrics(int index) {
  sim::Log("GetSystemMetrics");
  calls().metricQueries.push_back(index);
  const auto& metrics = machine().metrics;
  const auto found = metrics.find(index);
  return found == metrics.end() ? 0 : found->second;
}

int WSAStartup(WORD versionRequested, LPWSADATA data) {
  sim::Log("WSAStartup");
  calls().startups.push_back(versionRequested);
  const sim::Machine& m = machine();
  // A scripted nonzero result is returned with the record untouched.
  if (m.startupResult != 0) {
    return m.startupResult;
  }
  const sim::Fill fill = m.startupFill;
  if (!sim::WritesFields(fill, data)) {
    return 0;
  }
  // Clears the record before filling it, so description bytes past the text are zero unless the
  // fill is Unterminated.
  std::memset(data, 0, sizeof *data);
  sim::PutNumber(fill, &data->wVersion, m.wsVersion);
  sim::PutNumber(fill, &data->wHighVersion, m.wsHighVersion);
  sim::FillField(data->szDescription, sizeof data->szDescription, m.wsDescription, fill);
  sim::FillField(data->szSystemStatus, sizeof data->szSystemStatus, m.wsSystemStatus, fill);
  sim::PutNumber(fill, &data->iMaxSockets, m.wsMaxSockets);
  sim::PutNumber(fill, &data->iMaxUdpDg, m.wsMaxUdpDg);
  data->lpVendorInfo = nullptr;
  return 0;
}

int WSACleanup() {
  sim::Log("WSACleanup");
  ++calls().cleanups;
  return machine().cleanupResult;
}

// Each lookup is recorded, and an unknown name gives null.
hostent* gethostbyname(const char* name) {
  sim::Log("gethostbyname");
  calls().hostLookups.emplace_back(name);
  const auto& hosts = machine().hosts;
  const auto found = hosts.find(name);
  // A failed lookup returns null and leaves the previous entry as it was.
  if (found == hosts.end()) {
    return nullptr;
  }
  // Like Winsock's, the entry lives until the next lookup replaces it.
  // Each address is a heap block of its own, of exactly its bytes, so that a
  // read past one shows under AddressSanitizer.
  static std::string entryName;
  // The entry is rebuilt in place on every successful lookup, so pointers from an earlier lookup
  // then point into cleared storage.
  static std::vector<std::unique_ptr<char[]>> addresses;
  static std::vector<char*> list;
  static hostent entry;
  entryName = found->second.name;
  addresses.clear();
  list.clear();
  for (const std::string& address : found->second.addresses) {
    // Each block holds exactly the address's stored bytes, even when h_length says more.
    addresses.emplace_back(new char[address.size()]);
    std::memcpy(addresses.back().get(), address.data(), address.size());
    list.push_back(addresses.back().get());
  }
  list.push_back(nullptr);
  static char* noAliases[] = {nullptr};
  // nullName and nullList give a null name or a null address list.
  entry.h_name = found->second.nullName ? nullptr : &entryName[0];
  entry.h_aliases = noAliases;
  entry.h_addrtype = 2;  // AF_INET
  entry.h_length = found->second.length;
  entry.h_addr_list = found->second.nullList ? nullptr : list.data();
  return &entry;
}

// Each length asked is recorded; a machine with no host name fails.
int gethostname(char* name, int length) {
  sim::Log("gethostname");
  calls().hostNameLengths.push_back(length);
  const auto& hostName = machine().hostName;
  // A negative length fails before any byte is written.
  if (!hostName || length < 0 ||
      !sim::PutText(machine().hostNameFill, *hostName, name, static_cast<std::size_t>(length))) {
    return SOCKET_ERROR;
  }
  return 0;
}

char* inet_ntoa(in_addr address) {
  static char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address.S_un.S_un_b.s_b1,
                address.S_un.S_un_b.s_b2, address.S_un.S_un_b.s_b3, address.S_un.S_un_b.s_b4);
  return text;
}

// The utility library.

BOOL Get_StringRegistryValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPSTR buffer,
                             LPDWORD length) {
  // This and the calls below stand for the utility library; under Utility::Project each defers to
  // the project's own code after logging.
  sim::Log("Get_StringRegistryValue");
  // Reads *length before anything else, so the length passed in is recorded even when the read
  // fails.
  calls().registryReads.push_back({keyPath, valueName, *length});
  const sim::Machine& m = machine();
  // Reached before the root check, so the project's code sees every root.
  if (m.utility == sim::Utility::Project) {
    return project::Get_StringRegistryValue(root, keyPath, valueName, buffer, length);
  }
  if (root != HKEY_LOCAL_MACHINE) {
    return FALSE;
  }
  const auto found = m.registry.find(sim::Join(keyPath, valueName));
  // Only String values answer; Dword and Raw values fail here.
  if (found == m.registry.end() || found->second.kind != sim::RegistryValue::Kind::String) {
    return FALSE;
  }
  const std::string& text = found->second.text;
  sim::NoteText(text);
  // With this option the call fails when the length cell is too small, and otherwise stores the
  // size needed, terminator included, back into it.
  if (m.registryShrinksLengthCell) {
    const DWORD needed = static_cast<DWORD>(text.size() + 1);
    if (*length < needed) {
      return FALSE;
    }
    *length = needed;
  }
  // The copy is capped by the buffer constant minus one and then terminated, whatever *length
  // said.
  const std::size_t count = std::min<std::size_t>(text.size(), kRegistryValueBufferSize - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return TRUE;
}

// Only Dword values answer, and *value is left alone on failure.
BOOL Get_DWORDRegistryValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPDWORD value) {
  sim::Log("Get_DWORDRegistryValue");
  const sim::Machine& m = machine();
  if (m.utility == sim::Utility::Project) {
    return project::Get_DWORDRegistryValue(root, keyPath, valueName, value);
  }
  if (root != HKEY_LOCAL_MACHINE) {
    return FALSE;
  }
  const auto found = m.registry.find(sim::Join(keyPath, valueName));
  if (found == m.registry.end() || found->second.kind != sim::RegistryValue::Kind::Dword) {
    return FALSE;
  }
  *value = found->second.number;
  return TRUE;
}

// Returns a pointer into the machine's own string, which lasts until that string changes or Reset
// runs.
LPCSTR Get_MachineName() {
  sim::Log("Get_MachineName");
  if (machine().utility == sim::Utility::Project) {
    return project::Get_MachineName();
  }
  sim::NoteText(machine().machineName);
  return machine().machineName.c_str();
}

LPCSTR Get_UserName() {
  sim::Log("Get_UserName");
  if (machine().utility == sim::Utility::Project) {
    return project::Get_UserName();
  }
  sim::NoteText(machine().userName);
  return machine().userName.c_str();
}

LPCSTR Get_SystemDirectory() {
  sim::Log("Get_SystemDirectory");
  if (machine().utility == sim::Utility::Project) {
    return project::Get_SystemDirectory();
  }
  sim::NoteText(machine().systemDirectory);
  return machine().systemDirectory.c_str();
}

LPCSTR IntChar(int value) {
  sim::Log("IntChar");
  if (machine().utility == sim::Utility::Project) {
    return project::IntChar(value);
  }
  static char text[32];
  // Right-aligns to intCharWidth: width 5 and value 42 give "   42", and a negative width
  // left-aligns instead. The text lives in one static buffer that the next call overwrites.
  std::snprintf(text, sizeof text, "%*d", machine().intCharWidth, value);
  return text;
}

// Files.

DWORD GetFileAttributesA(LPCSTR name) {
  sim::Log(std::string("GetFileAttributesA ") + name);
  return sim::files::Attributes(name);
}

DWORD GetFileAttributesW(LPCWSTR name) {
  const std::string narrow = sim::files::Narrow(name);
  sim::Log("GetFileAttributesW " + narrow);
  return sim::files::Attributes(narrow);
}

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD, HANDLE) {
  sim::Log(std::string("CreateFileA ") + name);
  return sim::files::Create(name, access, disposition);
}

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD, HANDLE) {
  const std::string narrow = sim::files::Narrow(name);
  sim::Log("CreateFileW " + narrow);
  return sim::files::Create(narrow, access, disposition);
}

// Host files answer FILE_TYPE_DISK, and devices answer their own type.
DWORD GetFileType(HANDLE file) {
  sim::Log("GetFileType " + sim::files::NameOf(file));
  const sim::Device* device = sim::files::OpenOf(file)->device;
  return device != nullptr ? device->type : FILE_TYPE_DISK;
}

// *written is cleared first, so every failure reports 0 bytes written.
BOOL WriteFile(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, LPOVERLAPPED) {
  sim::files::Open& open = *sim::files::OpenOf(file);
  sim::Log("WriteFile " + open.name);
  *written = 0;
  // Scripted failures match the handle's name as it was opened.
  if (sim::files::Scripted("WriteFile", open.name)) {
    return FALSE;
  }
  const char* bytes = static_cast<const char*>(data);
  // Devices collect their bytes per name and ignore the disk cap; a device that takes nothing
  // fails as full.
  if (open.device != nullptr) {
    if (!open.device->takes) {
      return sim::files::Fail(ERROR_DISK_FULL);
    }
    calls().deviceBytes[open.name].append(bytes, count);
    *written = count;
    return TRUE;
  }
  // A write past the disk cap is counted and refused, but the bytes that fit are still written.
  const std::size_t take = sim::files::Room(count);
  if (take < count) {
    sim::Count(sim::Answer::WriteFailsPartWay);
    ++calls().diskRefusals;
  }
  std::string content = sim::files::Content(open.name);
  // Writing past the end pads the gap with zero bytes first.
  content.resize(std::max(content.size(), open.position));
  // Overwrites in place and extends past the end. "abcdef" at position 4 with "XYZ" becomes
  // "abcdXYZ".
  content.replace(open.position, std::min(take, content.size() - open.position), bytes, take);
  if (!sim::files::Store(open.name, content)) {
    return sim::files::Fail(ERROR_ACCESS_DENIED);
  }
  open.position += take;
  calls().diskBytes += take;
  *written = static_cast<DWORD>(take);
  // A partial write reports the bytes taken and fails as a full disk.
  return take == count ? TRUE : sim::files::Fail(ERROR_DISK_FULL);
}

// With commitFails set, every flush fails and is counted.
BOOL FlushFileBuffers(HANDLE file) {
  sim::Log("FlushFileBuffers " + sim::files::NameOf(file));
  if (machine().commitFails) {
    sim::Count(sim::Answer::CommitFails);
    ++calls().failedCommits;
    return sim::files::Fail(ERROR_DISK_FULL);
  }
  return TRUE;
}

// Sets an absolute position from the low part only; the high part and the move method are ignored.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG, DWORD) {
  sim::files::Open& open = *sim::files::OpenOf(file);
  sim::Log("SetFilePointer " + open.name);
  open.position = static_cast<std::size_t>(distance);
  return static_cast<DWORD>(distance);
}

// Devices cannot be cut.
BOOL SetEndOfFile(HANDLE file) {
  sim::files::Open& open = *sim::files::OpenOf(file);
  sim::Log("SetEndOfFile " + open.name);
  if (open.device != nullptr) {
    return sim::files::Fail(ERROR_INVALID_FUNCTION);
  }
  std::string content = sim::files::Content(open.name);
  // Cuts the file at the position, or pads it with zero bytes up to it.
  content.resize(open.position);
  return sim::files::Store(open.name, content) ? TRUE : sim::files::Fail(ERROR_ACCESS_DENIED);
}

// Frees the handle. Any later use of it reads freed memory.
BOOL CloseHandle(HANDLE handle) {
  sim::Log("CloseHandle " + sim::files::NameOf(handle));
  --calls().openFiles;
  delete sim::files::OpenOf(handle);
  return TRUE;
}

// A scripted failure keeps the file; otherwise only a regular file can be deleted, and anything
// else fails as not found.
BOOL DeleteFileW(LPCWSTR name) {
  const std::string narrow = sim::files::Narrow(name);
  sim::Log("DeleteFileW " + narrow);
  if (sim::files::Scripted("DeleteFileW", narrow)) {
    return FALSE;
  }
  return sim::files::Remove(narrow) ? TRUE : sim::files::Fail(ERROR_FILE_NOT_FOUND);
}

// Scripted failures match the source name.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  const std::string source = sim::files::Narrow(from);
  const std::string target = sim::files::Narrow(to);
  sim::Log("MoveFileExW " + source + " " + target);
  if (sim::files::Scripted("MoveFileExW", source)) {
    return FALSE;
  }
  // Without MOVEFILE_REPLACE_EXISTING, an existing file at the target stops the move. Other flags
  // are ignored.
  if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 &&
      sim::files::KindOf(target) == sim::files::Kind::File) {
    return sim::files::Fail(ERROR_ALREADY_EXISTS);
  }
  return sim::files::Rename(source, target) ? TRUE : FALSE;
}

// Returns the one error value that every simulated call shares.
DWORD GetLastError() {
  return sim::files::lastError;
}

// Does not wait: it only adds the time asked to the total slept, so tests of retries run at once.
void Sleep(DWORD milliseconds) {
  sim::Log("Sleep");
  calls().slept += milliseconds;
}

DWORD GetCurrentProcessId() {
  sim::Log("GetCurrentProcessId");
  return machine().processId;
}

// Names are compared exactly, case included, and any other module gives null.
HMODULE GetModuleHandleA(LPCSTR name) {
  sim::Log(std::string("GetModuleHandleA ") + name);
  const std::string module = name;
  if (module == "kernel32.dll") {
    return reinterpret_cast<HMODULE>(&sim::files::kernel32);
  }
  return module == "advapi32.dll" ? reinterpret_cast<HMODULE>(&sim::files::advapi32) : nullptr;
}

// Each function is found only when the machine says it exists; otherwise null, as if the system
// lacked it.
FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  sim::Log(std::string("GetProcAddress ") + name);
  const std::string function = name;
  void (*found)() = nullptr;
  if (module == reinterpret_cast<HMODULE>(&sim::files::kernel32) && function == "ReplaceFileW" &&
      machine().hasReplaceFile) {
    found = reinterpret_cast<void (*)()>(sim::files::ReplaceFile);
  } else if (module == reinterpret_cast<HMODULE>(&sim::files::advapi32) &&
             function == "SystemFunction036" && machine().hasRandomSource) {
    found = reinterpret_cast<void (*)()>(sim::files::RandomSource);
  }
  return reinterpret_cast<FARPROC>(found);
}

}  // namespace win32
