// The report file on the simulated machine: the check before the run, the
// calls of the save after it, and the reasons that take a save another way.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/report_run.h"
#include "tests/support/read_file.h"
#include "tests/unit/sim_test.h"

namespace {

namespace fs = std::filesystem;
using sim_test::CaptureConsole;
using test_support::ReadFile;

class ReportFileTest : public sim_test::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    folder_ = sim_test::ScratchPath("files");
    fs::remove_all(folder_);
    fs::create_directory(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A name in the test's own folder, as the program is given it.
  std::string In(const std::string& name) const { return folder_ + "/" + name; }

  // Every file of the folder with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found[entry.path().filename().string()] = ReadFile(entry.path().string());
    }
    return found;
  }

  static std::string Saved(const std::string& path) {
    return "Information successfully saved as : \n \"" + path + "\"\n";
  }
  static std::string Failed(const std::string& path) {
    return "An error occured saving to file : \n \"" + path + "\"\n";
  }

  std::string folder_;
};

bool IsFileCall(const std::string& call) {
  for (const char* name : {"GetFileAttributes", "CreateFile", "GetFileType", "WriteFile",
                           "FlushFileBuffers", "SetFilePointer", "SetEndOfFile", "CloseHandle",
                           "DeleteFile", "MoveFileEx", "ReplaceFile"}) {
    if (call.compare(0, std::char_traits<char>::length(name), name) == 0) {
      return true;
    }
  }
  return false;
}

// A run's calls: before the sections' first query, the check of the name
// alone; after their last (the mouse metrics), the save's calls alone, the
// temporary file existing only from its creation to its new name, with
// nothing but the calls that write it in between.
TEST_F(ReportFileTest, TheFileIsTouchedOnlyAfterTheLastSection) {
  const std::string path = In("report.txt");
  const std::string temporary = In("~tessary-5eed0000.tmp");
  const std::vector<std::string> written = {"CreateFileW " + temporary, "WriteFile " + temporary,
                                            "FlushFileBuffers " + temporary,
                                            "CloseHandle " + temporary};
  struct Case {
    const char* what;
    bool exists;
    std::vector<std::string> before;  // the save's calls before the temporary file
    std::string after;                // and after it is written
  };
  const Case cases[] = {
      {"a new file",
       false,
       {"CreateFileW " + path, "GetModuleHandleA advapi32.dll", "GetProcAddress SystemFunction036",
        "SystemFunction036"},
       "MoveFileExW " + temporary + " " + path},
      {"an existing file",
       true,
       {"CreateFileW " + path, "GetFileType " + path, "CloseHandle " + path,
        "GetModuleHandleA kernel32.dll", "GetProcAddress ReplaceFileW",
        "GetModuleHandleA advapi32.dll", "GetProcAddress SystemFunction036", "SystemFunction036"},
       "ReplaceFileW " + path + " " + temporary},
  };
  for (const Case& c : cases) {
    sim::Reset();
    fs::remove(path);
    if (c.exists) {
      sim_test::WriteFile(path, "the old report\r\n");
    }
    EXPECT_EQ(CaptureConsole([&] { tessary::SaveReport(path.c_str()); }), Saved(path)) << c.what;
    const std::vector<std::string>& log = sim::calls().log;
    const std::vector<std::string> check = {"GetVersion", "SetErrorMode",
                                            "GetFileAttributesW " + path};
    ASSERT_GT(log.size(), check.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3), check) << c.what;
    const auto last = std::find(log.rbegin(), log.rend(), "GetSystemMetrics").base();
    EXPECT_TRUE(std::none_of(log.begin() + 3, last, IsFileCall)) << c.what;
    std::vector<std::string> save = c.before;
    save.insert(save.end(), written.begin(), written.end());
    save.push_back(c.after);
    EXPECT_EQ(std::vector<std::string>(last, log.end()), save) << c.what;
    EXPECT_EQ(sim::calls().openFiles, 0) << c.what;
    EXPECT_EQ(Files().size(), 1u) << c.what;
  }
}

// A destination that the system tells at once cannot be written gets its
// message before any query, and nothing is created.
TEST_F(ReportFileTest, ADestinationKnownBadGetsItsMessageBeforeAnyQuery) {
  const std::string readOnly = In("read-only.txt");
  sim_test::WriteFile(readOnly, "kept");
  struct Case {
    const char* what;
    std::string path;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"a folder that does not exist",
       In("missing/report.txt"),
       {"GetVersion", "SetErrorMode", "GetFileAttributesW " + In("missing/report.txt")}},
      {"a path that names a folder",
       folder_,
       {"GetVersion", "SetErrorMode", "GetFileAttributesW " + folder_}},
      {"a read-only file",
       readOnly,
       {"GetVersion", "SetErrorMode", "GetFileAttributesW " + readOnly}},
      {"an empty path", "", {"GetVersion", "SetErrorMode"}},
  };
  for (const Case& c : cases) {
    sim::Reset();
    sim::machine().fileAttributes[readOnly] = FILE_ATTRIBUTE_READONLY;
    EXPECT_EQ(CaptureConsole([&] { tessary::SaveReport(c.path.c_str()); }), Failed(c.path))
        << c.what;
    EXPECT_EQ(sim::calls().log, c.calls) << c.what;
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"read-only.txt", "kept"}})) << c.what;
  }
}

// The table of reasons (platform/report_file.cpp), each row with the
// system's answer that leads to it: the message, what the file holds after,
// and no temporary file left.
TEST_F(ReportFileTest, EachReasonForAnotherWay) {
  const std::string old = "the old report\r\n";
  const std::string report = sim_test::SavedReport();
  ASSERT_GT(report.size(), 2000u);
  enum class After { kReport, kOld, kEmpty, kNone };
  struct Case {
    const char* what;
    bool exists;
    std::function<void(sim::Machine&)> answer;
    bool saved;
    After file;
    const char* calls;  // a call the row takes, by the start of its log entry
  };
  const auto fails = [](const char* call, const char* name, sim::DWORD error, int times = -1) {
    return [=](sim::Machine& m) { m.fileFailures.push_back({call, name, error, times}); };
  };
  const Case cases[] = {
      // Access denied creating the temporary file: the file itself is written.
      {"no temporary file may be made", true, fails("CreateFile", "~tessary-", ERROR_ACCESS_DENIED),
       true, After::kReport, "SetEndOfFile"},
      {"no temporary file may be made, the file new", false,
       fails("CreateFile", "~tessary-", ERROR_ACCESS_DENIED), true, After::kReport, "SetEndOfFile"},
      {"a temporary name too long for the system", true,
       fails("CreateFile", "~tessary-", ERROR_FILENAME_EXCED_RANGE), true, After::kReport,
       "SetEndOfFile"},
      {"a path error for the temporary name", true,
       fails("CreateFile", "~tessary-", ERROR_PATH_NOT_FOUND), true, After::kReport,
       "SetEndOfFile"},
      // Access denied replacing or renaming: the temporary file goes, and the
      // file itself is written.
      {"the file may be written, not replaced", true,
       fails("ReplaceFileW", "report.txt", ERROR_ACCESS_DENIED), true, After::kReport,
       "DeleteFileW"},
      {"the old file cannot be taken away", true,
       fails("ReplaceFileW", "report.txt", ERROR_UNABLE_TO_REMOVE_REPLACED), true, After::kReport,
       "DeleteFileW"},
      {"the name may not be given", false, fails("MoveFileExW", "~tessary-", ERROR_ACCESS_DENIED),
       true, After::kReport, "DeleteFileW"},
      {"a system without rename", false,
       fails("MoveFileExW", "~tessary-", ERROR_CALL_NOT_IMPLEMENTED), true, After::kReport,
       "DeleteFileW"},
      // ReplaceFileW took the old file away and left the report under the
      // temporary name, or is not there: the temporary file is renamed.
      {"the replace took the old file away only", true,
       fails("ReplaceFileW", "report.txt", ERROR_UNABLE_TO_MOVE_REPLACEMENT), true, After::kReport,
       "MoveFileExW"},
      {"a ReplaceFileW that is only a stub", true,
       fails("ReplaceFileW", "report.txt", ERROR_CALL_NOT_IMPLEMENTED), true, After::kReport,
       "MoveFileExW"},
      {"the old file gone meanwhile", true,
       fails("ReplaceFileW", "report.txt", ERROR_FILE_NOT_FOUND), true, After::kReport,
       "MoveFileExW"},
      {"a temporary name open in another program", true,
       fails("CreateFile", "~tessary-", ERROR_SHARING_VIOLATION, 1), true, After::kReport,
       "CreateFileW ReportFileTest.EachReasonForAnotherWay.files/~tessary-5eed0001.tmp"},
      {"a system without ReplaceFileW", true, [](sim::Machine& m) { m.hasReplaceFile = false; },
       true, After::kReport, "MoveFileExW"},
      // A sharing violation: retried over about a second, then a failed save.
      {"another program lets go of the file", true,
       fails("ReplaceFileW", "report.txt", ERROR_SHARING_VIOLATION, 3), true, After::kReport,
       "Sleep"},
      {"another program holds the file", true,
       fails("ReplaceFileW", "report.txt", ERROR_SHARING_VIOLATION), false, After::kOld, "Sleep"},
      {"another program holds the file when it is opened", true,
       fails("CreateFile", "report.txt", ERROR_SHARING_VIOLATION), false, After::kOld, "Sleep"},
      {"another program holds the file when it is written directly", true,
       [](sim::Machine& m) {
         m.fileFailures.push_back({"CreateFile", "~tessary-", ERROR_ACCESS_DENIED, -1});
         m.fileFailures.push_back({"CreateFile", "report.txt", ERROR_SHARING_VIOLATION, -1});
       },
       false, After::kOld, "Sleep"},
      // Anything else: a failed save, and the old file as it was.
      {"another error making the temporary file", true,
       fails("CreateFile", "~tessary-", ERROR_INVALID_NAME), false, After::kOld, "CreateFileW"},
      {"another error replacing", true, fails("ReplaceFileW", "report.txt", ERROR_INVALID_NAME),
       false, After::kOld, "DeleteFileW"},
      {"another error renaming", false, fails("MoveFileExW", "~tessary-", ERROR_INVALID_NAME),
       false, After::kNone, "DeleteFileW"},
      {"another error opening the file", true,
       fails("CreateFile", "report.txt", ERROR_INVALID_NAME), false, After::kOld, "CreateFileW"},
      {"every temporary name is taken", true, fails("CreateFile", "~tessary-", ERROR_FILE_EXISTS),
       false, After::kOld, "CreateFileW"},
      {"the disk fills while the report is written", true,
       [](sim::Machine& m) { m.diskTakes = 1000; }, false, After::kOld, "DeleteFileW"},
      {"the commit fails", false, [](sim::Machine& m) { m.commitFails = true; }, false,
       After::kNone, "DeleteFileW"},
      // A direct write that fails leaves the file empty.
      {"a direct write that fills the disk", true,
       [](sim::Machine& m) {
         m.fileFailures.push_back({"CreateFile", "~tessary-", ERROR_ACCESS_DENIED, -1});
         m.diskTakes = 1000;
       },
       false, After::kEmpty, "SetEndOfFile"},
      {"a direct write whose commit fails", true,
       [](sim::Machine& m) {
         m.fileFailures.push_back({"CreateFile", "~tessary-", ERROR_ACCESS_DENIED, -1});
         m.commitFails = true;
       },
       false, After::kEmpty, "SetEndOfFile"},
  };
  const std::string path = In("report.txt");
  for (const Case& c : cases) {
    sim::Reset();
    fs::remove(path);
    if (c.exists) {
      sim_test::WriteFile(path, old);
    }
    c.answer(sim::machine());
    EXPECT_EQ(CaptureConsole([&] { tessary::SaveReport(path.c_str()); }),
              c.saved ? Saved(path) : Failed(path))
        << c.what;
    std::map<std::string, std::string> expected;
    switch (c.file) {
      case After::kReport:
        expected["report.txt"] = report;
        break;
      case After::kOld:
        expected["report.txt"] = old;
        break;
      case After::kEmpty:
        expected["report.txt"] = "";
        break;
      case After::kNone:
        break;
    }
    EXPECT_EQ(Files(), expected) << c.what;
    const std::vector<std::string>& log = sim::calls().log;
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [&](const std::string& call) { return call.rfind(c.calls, 0) == 0; }))
        << c.what << ": no " << c.calls;
    EXPECT_EQ(sim::calls().openFiles, 0) << c.what;
  }
  // The sharing violation's retries: ten tries, nine pauses of 100 ms.
  sim::Reset();
  sim_test::WriteFile(path, old);
  sim::machine().fileFailures.push_back(
      {"ReplaceFileW", "report.txt", ERROR_SHARING_VIOLATION, -1});
  CaptureConsole([&] { tessary::SaveReport(path.c_str()); });
  EXPECT_EQ(sim::calls().slept, 900u);
}

// A disk that takes the report's bytes up to a limit: a report of exactly
// that size is saved; one byte less, or none at all, and the save fails
// with the old file as it was and no temporary file, whether the file is
// written under the temporary name or directly (then left empty).
TEST_F(ReportFileTest, ADiskThatFillsIsAFailedSave) {
  const std::string report = sim_test::SavedReport();
  const std::string path = In("report.txt");
  const std::string old = "the old report\r\n";
  for (const bool directly : {false, true}) {
    for (const std::size_t takes :
         {std::size_t{0}, std::size_t{1}, report.size() - 1, report.size()}) {
      sim::Reset();
      sim_test::WriteFile(path, old);
      sim::machine().diskTakes = takes;
      if (directly) {
        sim::machine().fileFailures.push_back({"CreateFile", "~tessary-", ERROR_ACCESS_DENIED, -1});
      }
      const bool whole = takes == report.size();
      EXPECT_EQ(CaptureConsole([&] { tessary::SaveReport(path.c_str()); }),
                whole ? Saved(path) : Failed(path))
          << takes << (directly ? " directly" : "");
      EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"report.txt", whole      ? report
                                                                            : directly ? ""
                                                                                       : old}}))
          << takes << (directly ? " directly" : "");
    }
  }
}

// A system without wide file functions (Windows 9x) has no rename over a
// file either: the file is written directly, by its ANSI name.
TEST_F(ReportFileTest, Windows9xWritesTheFileDirectly) {
  sim::machine().packedVersion = 0xC0000A04;  // Windows 98
  const std::string report = sim_test::SavedReport();
  const std::string path = In("report.txt");
  sim_test::WriteFile(path, std::string(5000, 'o'));
  sim::calls() = sim::Calls();
  EXPECT_EQ(CaptureConsole([&] { tessary::SaveReport(path.c_str()); }), Saved(path));
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"report.txt", report}}));
  const std::vector<std::string>& log = sim::calls().log;
  const auto last = std::find(log.rbegin(), log.rend(), "GetSystemMetrics").base();
  EXPECT_EQ(std::vector<std::string>(last, log.end()),
            (std::vector<std::string>{"CreateFileA " + path, "GetFileType " + path,
                                      "SetFilePointer " + path, "SetEndOfFile " + path,
                                      "WriteFile " + path, "FlushFileBuffers " + path,
                                      "CloseHandle " + path}));
}

// Devices and pipes take the report through the handle that found them, and
// a device that takes nothing is a failed save.
TEST_F(ReportFileTest, DevicesAndPipesAreWrittenAsTheyAre) {
  const std::string report = sim_test::SavedReport();
  struct Case {
    const char* name;
    sim::Device device;
    bool saved;
  };
  const Case cases[] = {
      {"NUL", {FILE_TYPE_CHAR, true}, true},
      {"\\\\.\\pipe\\reports", {FILE_TYPE_PIPE, true}, true},
      {"FULL", {FILE_TYPE_CHAR, false}, false},
  };
  for (const Case& c : cases) {
    sim::Reset();
    sim::machine().devices[c.name] = c.device;
    EXPECT_EQ(CaptureConsole([&] { tessary::SaveReport(c.name); }),
              c.saved ? Saved(c.name) : Failed(c.name));
    EXPECT_EQ(sim::calls().deviceBytes[c.name], c.saved ? report : "") << c.name;
    const std::vector<std::string>& log = sim::calls().log;
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& call) { return call.rfind("CreateFile", 0) == 0; }),
        1)
        << c.name;
    EXPECT_EQ(sim::calls().openFiles, 0) << c.name;
  }
}

// The temporary name comes from the system's random source, a new one for
// each name that is taken; without that source, from the process and the
// moment.
TEST_F(ReportFileTest, TemporaryNamesNobodyCanForce) {
  const std::string path = In("report.txt");
  sim_test::WriteFile(In("~tessary-0000002a.tmp"), "someone else's");
  sim::machine().randomNumbers = {0x2a, 0xc0ffee};
  CaptureConsole([&] { tessary::SaveReport(path.c_str()); });
  const std::vector<std::string>& log = sim::calls().log;
  EXPECT_NE(std::find(log.begin(), log.end(), "CreateFileW " + In("~tessary-00c0ffee.tmp")),
            log.end());
  EXPECT_EQ(Files().size(), 2u);
  EXPECT_EQ(Files()["~tessary-0000002a.tmp"], "someone else's");

  sim::Reset();
  sim::machine().hasRandomSource = false;
  sim::machine().processId = 1;
  sim::machine().tickCount = 0;
  CaptureConsole([&] { tessary::SaveReport(path.c_str()); });
  const std::vector<std::string>& fallback = sim::calls().log;
  // 1 * 2654435761 ^ 0
  EXPECT_NE(
      std::find(fallback.begin(), fallback.end(), "CreateFileW " + In("~tessary-9e3779b1.tmp")),
      fallback.end());
}

}  // namespace
