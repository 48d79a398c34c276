/*
 * Loader turns a path, standard input, bytes already read, or a file it will not read into the
 * single LoadedReport it holds, reusing that object and its byte buffer from one load to the next.
 * Each entry point sets the report's path, name and stdin flag, fills read_ through a reading
 * function, then calls Finish. Finish resets every per-file field, moves in the reading's verdict,
 * recoding and original bytes, and on success parses and assesses the bytes. The returned
 * reference holds only until the next load; Take moves the report out.
 */
#include "reader/load.h"

#include <utility>

namespace reader {

// The facts are computed on the first call and cached in the mutable optional. Finish resets that
// cache, so each load computes its facts at most once. A non-report caches an empty vector instead
// of extracting facts from its empty document.
const std::vector<Fact>& LoadedReport::Facts() const {
  if (!facts_) {
    facts_ = isReport ? reader::Facts(doc, page, &verdict) : std::vector<Fact>();
  }
  return *facts_;
}

// Otherwise the parsed document must render back to its own bytes. When original is empty or the
// recoding was lossy, that check alone decides; otherwise the bytes restored through page and
// recoding must also equal the file's original bytes.
bool LoadedReport::RoundTrips() const {
  if (!isReport) {
    return true;
  }
  // The report's own bytes; and where they were recoded without loss, the
  // file's bytes through the encoding they were read from.
  return RendersBack(doc) &&
         (original.empty() || recoding.lossy || Restore(doc.bytes, page, recoding) == original);
}

// folder_ is rebuilt only when it still holds the default page or a different page number. Files
// of one folder therefore share one copy: pages 850, 850, then 437 cause two rebuilds. The
// reference returned to the caller changes whenever folder_ is rebuilt.
const ReadOptions& Loader::OptionsFor(const CodePage* page) {
  if (page == nullptr || options_.pageNamed) {
    return options_;
  }
  // The folder's page, chosen for these reports: no longer a default.
  if (folder_.pageByDefault || folder_.page.Number() != page->Number()) {
    folder_ = options_;
    folder_.page = *page;
    folder_.pageByDefault = false;
  }
  return folder_;
}

// read_ takes over the FileRead, so Finish finds its verdict, recoding and original bytes there.
// ExamineBytes' result is the ok flag that decides whether Finish parses.
const LoadedReport& Loader::LoadRead(const std::filesystem::path& path, std::string name,
                                     BytesRead outcome, FileRead read, const CodePage* page) {
  const ReadOptions& options = OptionsFor(page);
  report_.path = path;
  report_.name = std::move(name);
  report_.fromStdin = false;
  read_ = std::move(read);
  return Finish(ExamineBytes(outcome, options, &read_), options.page);
}

const LoadedReport& Loader::Load(const std::filesystem::path& path, std::string name,
                                 bool fromStdin, const CodePage* page) {
  const ReadOptions* options = &OptionsFor(page);
  LoadedReport& report = report_;
  // The last report's buffer serves this one.
  read_.bytes = std::move(report.doc.bytes);
  report.path = path;
  report.name = std::move(name);
  report.fromStdin = fromStdin;
  bool ok = false;
  // Standard input is consumed at most once per loader. A second request fails as unreadable
  // without reading, and stdinRead_ stays set from then on.
  if (fromStdin && stdinRead_) {
    read_ = FileRead();
    read_.verdict.Fail(Status::Unreadable, ReasonKind::StdinTwice);
  } else {
    ok = fromStdin ? ReadReportStdin(*options, &read_)
                   : ReadReportFile(files_, path, *options, &read_, &buffer_);
  }
  stdinRead_ = stdinRead_ || fromStdin;
  return Finish(ok, options->page);
}

// Each field of read_ that Finish consumes is cleared by hand, so nothing from the previous file
// carries over. Setting modified to -1 leaves written unknown. The page is always the options'
// page, never a folder's.
const LoadedReport& Loader::Unread(const std::filesystem::path& path, std::string name,
                                   Reason reason) {
  report_.path = path;
  report_.name = std::move(name);
  report_.fromStdin = false;
  read_.bytes.clear();
  read_.original.clear();
  read_.recoding = Recoding();
  read_.verdict = Verdict();
  read_.modified = -1;
  read_.verdict.Fail(Status::Unreadable, std::move(reason));
  return Finish(false, options_.page);
}

const LoadedReport& Loader::Leftover(const std::filesystem::path& path, std::string name) {
  // Finish inside Unread clears leftover and modified, so these assignments must follow it. The
  // verdict is replaced with a default one so the unreadable status is not kept.
  const LoadedReport& report = Unread(path, std::move(name), Reason());
  report_.verdict = Verdict();
  report_.leftover = true;
  report_.modified = FileTime(path);
  return report;
}

const LoadedReport& Loader::LoadBytes(std::string bytes, std::string name) {
  report_.path = std::filesystem::path();
  report_.name = std::move(name);
  report_.fromStdin = false;
  // Without a path there is no folder page, so options_ is used directly.
  return Finish(ReadReportBytes(std::move(bytes), options_, &read_), options_.page);
}

LoadedReport LoadReport(std::string bytes, std::string name, const ReadOptions& options) {
  // A fresh loader per call, so the returned report shares no buffer with any other load.
  Loader loader(options);
  loader.LoadBytes(std::move(bytes), std::move(name));
  return loader.Take();
}

const LoadedReport& Loader::Finish(bool ok, const CodePage& page) {
  // report_ is reused, so every per-file field is reset before anything else. Without this, a
  // failed load would keep the previous document, facts, or leftover flag.
  LoadedReport& report = report_;
  report.isReport = false;
  report.leftover = false;
  report.modified = -1;
  report.written = read_.modified;
  report.doc = Document();
  report.facts_.reset();
  report.page = page;
  report.recoding = read_.recoding;
  report.original = std::move(read_.original);
  report.verdict = std::move(read_.verdict);
  if (!ok) {
    return report;
  }
  report.isReport = true;
  report.doc = Parse(std::move(read_.bytes));
  // The reading's notes first, then the parse's; the sections are the parse's.
  Verdict parsed = Assess(report.doc);
  Verdict& verdict = report.verdict;
  // std::max keeps the greater Status value of the two. partial is taken from the parse alone.
  verdict.status = std::max(verdict.status, parsed.status);
  for (Reason& reason : parsed.reasons) {
    verdict.reasons.push_back(std::move(reason));
  }
  for (Note& note : parsed.notes) {
    verdict.notes.push_back(std::move(note));
  }
  verdict.partial = std::move(parsed.partial);
  return report;
}

}  // namespace reader
