// The reader's one pipeline: a file, or standard input, to a loaded report.
// Its bytes are read, recoded where a re-encoder changed them, parsed and
// assessed; the loaded report carries one status with its reasons and notes
// and, on demand, the facts. Every command loads its files here and only
// chooses what to print.
#ifndef TESSARY_READER_LOAD_H
#define TESSARY_READER_LOAD_H

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reader/encoding/code_page.h"
#include "reader/input/files.h"
#include "reader/input/reading.h"
#include "reader/parse/document.h"
#include "reader/parse/facts.h"
#include "reader/parse/status.h"

namespace reader {

class LoadedReport {
 public:
  std::filesystem::path path;  // as found (standard input: "-")
  std::string name;            // as shown
  bool fromStdin = false;
  // A leftover of a report writer's unfinished save, found among the
  // reports: no report, and not read; when it was last written.
  bool leftover = false;
  long long modified = -1;
  // When a file read was last written, where its reading learnt it; -1
  // otherwise.
  long long written = -1;
  // The status with its reasons and notes: the reading's, then the parse's.
  Verdict verdict;
  // Whether the bytes were parsed as a report (whole or partial); doc holds
  // them then.
  bool isReport = false;
  Document doc;
  // How the file's bytes became the report's, and the file's own bytes
  // where they differ.
  Recoding recoding;
  std::string original;
  CodePage page;

  // The report's facts (none for a file that is not one): computed once,
  // at the first call.
  const std::vector<Fact>& Facts() const;
  // Whether the parsed report gives the file's bytes back (check's round trip).
  bool RoundTrips() const;

 private:
  friend class Loader;
  mutable std::optional<std::vector<Fact>> facts_;
};

class Loader {
 public:
  // The files are the system's unless a test gives its own.
  explicit Loader(ReadOptions options, const Files& files = SystemFiles())
      : options_(std::move(options)), files_(files) {}

  // Loads the file at path, or standard input when fromStdin (read once: a
  // second time it is unreadable). name is how the file is shown. page, when
  // given, is the page its folder names for it, in place of the options'
  // page unless that was named itself (ReadOptions::pageNamed). The report
  // stays valid until the next Load.
  const LoadedReport& Load(const std::filesystem::path& path, std::string name,
                           bool fromStdin = false, const CodePage* page = nullptr);

  // Loads a file whose bytes were read already (outcome and read, as
  // Files::Read gave them: ReadAhead), as Load would have read it.
  const LoadedReport& LoadRead(const std::filesystem::path& path, std::string name,
                               BytesRead outcome, FileRead read, const CodePage* page = nullptr);

  // The last report loaded, taken out of the loader.
  LoadedReport Take() { return std::move(report_); }
  // The last report's bytes, for the next read to take its bytes into the
  // same block (as Load does itself); that report is not used again.
  std::string SpareBytes() { return std::move(report_.doc.bytes); }

  // A file that is not read: unreadable for reason (a folder that cannot be
  // listed, a link that leaves the folder), or a leftover of a save.
  const LoadedReport& Unread(const std::filesystem::path& path, std::string name, Reason reason);
  const LoadedReport& Leftover(const std::filesystem::path& path, std::string name);

  // Loads bytes already read, named name.
  const LoadedReport& LoadBytes(std::string bytes, std::string name);

  const ReadOptions& Options() const { return options_; }
  const Files& FilesRead() const { return files_; }

 private:
  const LoadedReport& Finish(bool read, const CodePage& page);
  // The options for a file whose folder names page (or none).
  const ReadOptions& OptionsFor(const CodePage* page);

  ReadOptions options_;
  ReadOptions folder_;  // the options with a folder's page
  const Files& files_;
  ReadBuffer buffer_;
  LoadedReport report_;
  FileRead read_;
  bool stdinRead_ = false;
};

// Loads one report from its bytes (tests, the fuzzer): a loaded report of its own.
LoadedReport LoadReport(std::string bytes, std::string name = "r.txt",
                        const ReadOptions& options = ReadOptions());

}  // namespace reader

#endif  // TESSARY_READER_LOAD_H
