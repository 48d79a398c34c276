#include "reader/input/listing.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "reader/encoding/ascii.h"
#include "reader/input/system_message.h"

namespace reader {

namespace fs = std::filesystem;

namespace {

bool IsTextFileName(const fs::path& name) {
  static constexpr std::string_view kExtension = ".txt";
  const auto& native = name.native();
  if (native.size() < kExtension.size()) {
    return false;
  }
  const std::size_t start = native.size() - kExtension.size();
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    if (LowerAscii(native[start + i]) != static_cast<fs::path::value_type>(kExtension[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

Listing ForEachFile(const fs::path& argument, const UseFile& use, std::string* problem,
                    bool recursive) {
  std::error_code error;
  const fs::file_status status = fs::status(argument, error);
  if (error || !fs::is_directory(status)) {
    use(argument, argument.filename(), true);
    return Listing::Files;
  }
  // Paths below the folder, relative to it.
  std::vector<fs::path> names;
  if (recursive) {
    // Links to folders are listed, never followed: no cycle can be entered.
    fs::recursive_directory_iterator it(argument, fs::directory_options::none, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (IsTextFileName(it->path().filename())) {
        names.push_back(it->path().lexically_relative(argument));
      }
    }
  } else {
    fs::directory_iterator it(argument, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      fs::path name = it->path().filename();
      if (IsTextFileName(name)) {
        names.push_back(std::move(name));
      }
    }
  }
  if (error) {
    *problem = "cannot be listed: " + AsReason(error.message());
    return Listing::Failed;
  }
  if (names.empty()) {
    return Listing::NoFiles;
  }
  std::sort(names.begin(), names.end(),
            [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  for (const fs::path& name : names) {
    use(argument / name, name, false);
  }
  return Listing::Files;
}

}  // namespace reader
