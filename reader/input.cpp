/*
 * Lists the report files one argument names and reads one file, deciding whether it holds a
 * report. A folder's .txt entries are collected by name and sorted before use sees any of them.
 * Reading goes in 64 KiB chunks and stops early on a NUL byte, on passing maxBytes, or once 32
 * bytes or more fail LooksLikeReport. The outcome is then ranked: read error, then binary, then
 * too large, then the report check.
 */
#include "reader/input.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "reader/report.h"

namespace reader {

namespace fs = std::filesystem;

namespace {

bool IsTextFileName(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    // ASCII only: 'A' (65) plus 32 gives 'a' (97), so ".TXT" matches; every other byte stays as it
    // is.
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return ext == ".txt";
}

}  // namespace

bool ForEachFile(const std::string& argument, const std::function<void(const std::string&)>& use,
                 std::string* problem) {
  std::error_code error;
  const fs::path path(argument);
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) {
    *problem = "no such file or folder";
    return false;
  }
  // Anything that is not a folder, a FIFO or a device too, goes to use as it is, and reading it
  // tells what it is.
  if (!fs::is_directory(status)) {
    use(argument);
    return true;
  }
  std::vector<std::string> names;
  fs::directory_iterator it(path, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code typeError;
    // An entry whose kind cannot be told counts as no directory here, so it is kept.
    if (IsTextFileName(it->path()) && !it->is_directory(typeError)) {
      names.push_back(it->path().filename().string());
    }
  }
  if (error) {
    *problem = "the folder cannot be listed (" + error.message() + ")";
    return false;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    use((path / name).string());
  }
  return true;
}

ReadStatus ReadReportFile(const std::string& path, std::size_t maxBytes, std::string* bytes,
                          std::string* why) {
  bytes->clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *why = std::string("cannot be opened (") + std::strerror(errno) + ")";
    return ReadStatus::Unreadable;
  }
  char chunk[65536];
  bool tooLarge = false;
  bool binary = false;
  bool failed = false;
  bool checked = false;
  while (true) {
    const std::size_t count = std::fread(chunk, 1, sizeof chunk, file);
    if (count == 0) {
      failed = std::ferror(file) != 0;
      break;
    }
    // No report holds a zero byte: its texts are zero-terminated.
    if (std::memchr(chunk, '\0', count) != nullptr) {
      binary = true;
      break;
    }
    // The check comes before appending, so bytes never exceeds maxBytes; a file of exactly
    // maxBytes ends on the next, empty read.
    if (bytes->size() + count > maxBytes) {
      tooLarge = true;
      break;
    }
    bytes->append(chunk, count);
    if (!checked && bytes->size() >= 32) {
      checked = true;
      if (!LooksLikeReport(*bytes, why)) {
        break;  // no need to read the rest of a file that is no report
      }
    }
  }
  std::fclose(file);
  if (failed) {
    *why = "a read error";
    return ReadStatus::Unreadable;
  }
  if (binary) {
    *why = "binary: holds NUL bytes";
    return ReadStatus::NotReport;
  }
  if (tooLarge) {
    *why = "larger than " + std::to_string(maxBytes) + " bytes, far more than any report";
    return ReadStatus::NotReport;
  }
  // This runs again because a file shorter than 32 bytes is never checked in the loop, and it sets
  // why for the others.
  if (!LooksLikeReport(*bytes, why)) {
    return ReadStatus::NotReport;
  }
  return ReadStatus::Report;
}

}  // namespace reader
