#include "reader/input/listing.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "reader/encoding/ascii.h"
#include "reader/input/system_message.h"

namespace reader {

namespace fs = std::filesystem;

namespace {

// Whether the name begins with start and ends with end, letter case ignored.
bool NameIs(const fs::path& name, std::string_view start, std::string_view end) {
  const auto& native = name.native();
  if (native.size() < start.size() + end.size()) {
    return false;
  }
  const auto same = [](fs::path::value_type c, char want) {
    return LowerAscii(c) == static_cast<fs::path::value_type>(want);
  };
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (!same(native[i], start[i])) {
      return false;
    }
  }
  const std::size_t tail = native.size() - end.size();
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (!same(native[tail + i], end[i])) {
      return false;
    }
  }
  return true;
}

bool IsTextFileName(const fs::path& name) {
  return NameIs(name, "", ".txt");
}

struct Entry {
  fs::path relative;
  Found kind;
  std::string problem;
  int page = -1;  // the code page a .code-page file names for it
};

// A folder still to be listed: its path below the argument, whether the
// listing above it said it was one (or could not tell), for a folder named
// *.txt the index of its entry as a file, and the code page it has from
// above.
struct Pending {
  fs::path relative;
  bool isFolder;
  std::size_t entry;
  int page = -1;
};
constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

// The name of a folder's file that names the code page of its reports.
constexpr std::string_view kCodePageFile = ".code-page";

// The code page a .code-page file names, or why it names none.
bool FolderPage(const fs::path& file, CodePage* page, std::string* problem) {
  std::FILE* in =
#ifdef _WIN32
      _wfopen(file.c_str(), L"rb");
#else
      std::fopen(file.c_str(), "rb");
#endif
  if (in == nullptr) {
    *problem = "cannot be read";
    return false;
  }
  char text[64];
  const std::size_t size = std::fread(text, 1, sizeof text, in);
  std::fclose(in);
  std::string_view name(text, size);
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r' || name.back() == ' ' ||
                           name.back() == '\t')) {
    name.remove_suffix(1);
  }
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) {
    name.remove_prefix(1);
  }
  if (!CodePage::ByName(name, page)) {
    *problem = "names no code page";
    return false;
  }
  return true;
}

// Whether the link at path leads to a file outside the folder whose real
// path is root.
bool LeadsOutside(const fs::path& path, const fs::path& root) {
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  if (error) {
    return false;  // a link to nothing: reading it says so
  }
  const fs::path below = real.lexically_relative(root);
  return below.empty() || *below.begin() == "..";
}

}  // namespace

bool IsLeftoverName(const fs::path& name) {
  return NameIs(name, "~tessary-", ".tmp");
}

Listing ForEachFile(const fs::path& argument, const UseFile& use, std::string* problem,
                    const ListOptions& options) {
  static const std::string kNoProblem;
  std::error_code error;
  const fs::file_status status = fs::status(argument, error);
  if (error || !fs::is_directory(status)) {
    fs::path path = argument;
    fs::path name = argument.filename();
    use(FoundFile{path, name, true, Found::Report, kNoProblem});
    return Listing::Files;
  }
  fs::path root;  // the folder's real path, for links that leave it
  std::vector<Entry> entries;
  std::vector<CodePage> pages;  // those the .code-page files name
  // The folders still to be listed, by their path below the argument.
  std::vector<Pending> pending{Pending{fs::path(), true, kNoEntry}};
  while (!pending.empty()) {
    const Pending folder = std::move(pending.back());
    pending.pop_back();
    int page = folder.page;
    const std::size_t before = entries.size();
    std::vector<Pending> subfolders;
    bool pageFile = false;
    {
      fs::directory_iterator it(argument / folder.relative, error);
      for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path name = it->path().filename();
        // The kind the listing gave, where it gives one: a path too long
        // for the system has no status, yet its folder must be named.
        std::error_code typeError;
        const bool link = it->is_symlink(typeError);
        const bool isFolder = !typeError && !link && it->is_directory(typeError);
        if (options.recursive && (isFolder || (typeError && !IsTextFileName(name)))) {
          // Its entry as a file, if any, is the next one.
          subfolders.push_back(Pending{folder.relative / name, !typeError,
                                       IsTextFileName(name) ? entries.size() : kNoEntry});
        }
        if (IsTextFileName(name)) {
          Found kind = Found::Report;
          if (link && !options.followLinks) {
            if (root.empty()) {
              root = fs::canonical(argument, typeError);
            }
            if (LeadsOutside(it->path(), root)) {
              kind = Found::LinkOutside;
            }
          }
          entries.push_back({folder.relative / name, kind, std::string()});
        } else if (IsLeftoverName(name)) {
          entries.push_back({folder.relative / name, Found::Leftover, std::string()});
        } else if (options.folderPages && name == kCodePageFile) {
          pageFile = true;
        }
      }
    }
    if (error) {
      const std::string reason = AsReason(error.message());
      if (folder.relative.empty()) {
        *problem = "cannot be listed: " + reason;
        return Listing::Failed;
      }
      // A subfolder that cannot be listed, or went while it was: one entry
      // of its own, with the system's reason, in place of what it held. An
      // entry whose kind the system could not tell, and that is no folder,
      // is nothing of the walk's.
      entries.resize(before);
      if (folder.isFolder || error != std::errc::not_a_directory) {
        Entry unlisted{folder.relative, Found::Refused, "cannot be listed: " + reason, page};
        if (folder.entry != kNoEntry) {
          entries[folder.entry] = std::move(unlisted);  // in place of its entry as a file
        } else {
          entries.push_back(std::move(unlisted));
        }
      }
      error.clear();
      continue;
    }
    if (pageFile) {
      CodePage named;
      std::string why;
      if (FolderPage(argument / folder.relative / kCodePageFile, &named, &why)) {
        pages.push_back(named);
        page = static_cast<int>(pages.size()) - 1;
      } else {
        entries.push_back({folder.relative / kCodePageFile, Found::Refused,
                           std::string(kCodePageFile) + " " + why});
      }
    }
    for (std::size_t e = before; e < entries.size(); ++e) {
      entries[e].page = page;
    }
    // In name order, so that the walk's order is the same every time.
    std::sort(subfolders.begin(), subfolders.end(),
              [](const Pending& a, const Pending& b) { return a.relative > b.relative; });
    std::transform(subfolders.begin(), subfolders.end(), std::back_inserter(pending),
                   [page](Pending& subfolder) {
                     subfolder.page = page;
                     return std::move(subfolder);
                   });
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.relative.native() < b.relative.native();
  });
  bool files = false;
  for (Entry& entry : entries) {
    fs::path path = argument / entry.relative;
    use(FoundFile{path, entry.relative, false, entry.kind, entry.problem,
                  entry.page >= 0 ? &pages[static_cast<std::size_t>(entry.page)] : nullptr});
    files = files || entry.kind != Found::Leftover;
  }
  // Leftovers alone are no reports.
  return files ? Listing::Files : Listing::NoFiles;
}

}  // namespace reader
