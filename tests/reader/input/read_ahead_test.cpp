// Files read ahead of their use: the reads handed over in the list's order
// whatever order they finish in, the bytes held within the budget, and a
// file gone between the listing and the reading named at its place.
#include "reader/input/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "reader/input/files.h"
#include "reader/load.h"
#include "reader/outputs/check.h"
#include "tests/reader/golden.h"

namespace {

namespace fs = std::filesystem;

// The threads started before the first file, as a slow share starts them.
constexpr std::chrono::microseconds kAtOnce{0};

// Files that exist only in the test: file i of a list is named "i" and
// holds sizes[i] bytes of 'x'.
class FakeFiles : public reader::Files {
 public:
  explicit FakeFiles(std::vector<std::size_t> sizes) : sizes_(std::move(sizes)) {
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
      paths_.emplace_back(std::to_string(i));
    }
  }
  std::vector<const fs::path*> Paths() const {
    std::vector<const fs::path*> paths;
    for (const fs::path& path : paths_) {
      paths.push_back(&path);
    }
    return paths;
  }
  reader::BytesRead Read(const fs::path& path, std::size_t maxBytes, reader::FileRead* read,
                         reader::ReadBuffer* buffer) const override {
    const std::size_t index = std::stoul(path.string());
    const std::size_t size = std::min(sizes_[index], maxBytes);
    if (buffer->beforeBytes) {
      buffer->beforeBytes(size);
    }
    Opened(index, size);
    read->bytes.assign(size, 'x');
    Done(index);
    return reader::BytesRead::Whole;
  }
  virtual void Opened(std::size_t /*index*/, std::size_t /*size*/) const {}
  virtual void Done(std::size_t /*index*/) const {}

 protected:
  std::vector<std::size_t> sizes_;
  std::vector<fs::path> paths_;
};

// Each file waits until the one after it has been read: they finish last
// first.
class ReverseFiles : public FakeFiles {
 public:
  using FakeFiles::FakeFiles;
  void Opened(std::size_t index, std::size_t /*size*/) const override {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return index + 1 == sizes_.size() || done_[index + 1]; });
  }
  void Done(std::size_t index) const override {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      done_[index] = true;
      order_.push_back(index);
    }
    changed_.notify_all();
  }
  std::vector<std::size_t> Order() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return order_;
  }

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  mutable std::vector<bool> done_ = std::vector<bool>(64);
  mutable std::vector<std::size_t> order_;
};

TEST(ReaderReadAhead, ReadsFinishedOutOfOrderAreTakenInTheListsOrder) {
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < 12; ++i) {
    sizes.push_back(10 + i);
  }
  const ReverseFiles files(sizes);
  reader::ReadAhead ahead(files, files.Paths(), 1000, sizes.size(), reader::kDefaultReadBudget,
                          kAtOnce);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    ASSERT_EQ(ahead.Next()->string(), std::to_string(i));
    reader::FileRead read;
    EXPECT_EQ(ahead.Take(&read), reader::BytesRead::Whole);
    EXPECT_EQ(read.bytes.size(), sizes[i]) << i;
  }
  EXPECT_EQ(ahead.Next(), nullptr);
  const std::vector<std::size_t> order = files.Order();
  ASSERT_EQ(order.size(), sizes.size());
  EXPECT_TRUE(std::is_sorted(order.rbegin(), order.rend()));
}

// Records the thread that read each file; file slow takes 300 ms.
class TimedFiles : public FakeFiles {
 public:
  TimedFiles(std::size_t count, std::size_t slow)
      : FakeFiles(std::vector<std::size_t>(count, 10)), slow_(slow), readers_(count) {}
  void Opened(std::size_t index, std::size_t /*size*/) const override {
    if (index == slow_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const std::lock_guard<std::mutex> hold(lock_);
    readers_[index] = std::this_thread::get_id();
  }
  std::thread::id Reader(std::size_t index) const {
    const std::lock_guard<std::mutex> hold(lock_);
    return readers_[index];
  }

 private:
  std::size_t slow_;
  mutable std::mutex lock_;
  mutable std::vector<std::thread::id> readers_;
};

TEST(ReaderReadAhead, TheCallerReadsItselfUntilOneReadIsSlow) {
  // Reads far quicker than 200 ms are the caller's own; the slow one
  // starts the threads, which read every file after it.
  for (const std::size_t slow : {std::size_t{3}, std::size_t{99}}) {
    const TimedFiles files(10, slow);
    reader::ReadAhead ahead(files, files.Paths(), 1000, 4, reader::kDefaultReadBudget,
                            std::chrono::milliseconds(200));
    for (std::size_t i = 0; i < 10; ++i) {
      EXPECT_EQ(ahead.Started(), i > slow) << i;
      reader::FileRead read;
      ahead.Take(&read);
      EXPECT_EQ(read.bytes.size(), 10u);
      EXPECT_EQ(files.Reader(i) == std::this_thread::get_id(), i <= slow) << slow << " " << i;
    }
  }
}

// Counts the bytes given to files and not yet taken back by the test.
class CountingFiles : public FakeFiles {
 public:
  using FakeFiles::FakeFiles;
  void Opened(std::size_t /*index*/, std::size_t size) const override {
    const long long now = held_ += static_cast<long long>(size);
    long long most = most_.load();
    while (now > most && !most_.compare_exchange_weak(most, now)) {
    }
    if (size > budget_ && now > static_cast<long long>(size)) {
      alone_ = false;  // a file larger than the budget beside others
    }
  }
  void Taken(std::size_t size) const { held_ -= static_cast<long long>(size); }
  std::size_t budget_ = 0;
  mutable std::atomic<long long> held_{0};
  mutable std::atomic<long long> most_{0};
  mutable std::atomic<bool> alone_{true};
};

TEST(ReaderReadAhead, TheBytesHeldStayWithinTheBudget) {
  struct Case {
    std::vector<std::size_t> sizes;
    std::size_t budget;
    std::size_t jobs;
  };
  const Case cases[] = {
      {std::vector<std::size_t>(40, 30), 100, 8},
      {{60, 60, 60, 250, 10, 10, 10, 90, 5, 300, 1, 1}, 100, 32},
      {{0, 0, 0, 0, 0, 0}, 1, 4},
      {{500, 500, 500}, 100, 3},
  };
  for (const Case& c : cases) {
    CountingFiles files(c.sizes);
    files.budget_ = c.budget;
    reader::ReadAhead ahead(files, files.Paths(), 1000, c.jobs, c.budget, kAtOnce);
    for (const std::size_t size : c.sizes) {
      // The test takes its files slowly, so that the threads run ahead as
      // far as the budget lets them. Its count is lowered before each take,
      // so that it never counts more than the pool holds.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      files.Taken(size);
      reader::FileRead read;
      ahead.Take(&read);
      EXPECT_EQ(read.bytes.size(), size);
    }
    const std::size_t largest = *std::max_element(c.sizes.begin(), c.sizes.end());
    EXPECT_LE(files.most_.load(), static_cast<long long>(std::max(c.budget, largest))) << c.budget;
    EXPECT_TRUE(files.alone_.load()) << c.budget;
  }
}

// The system's files, but one of them is removed once the listing is made.
class VanishingFiles : public reader::Files {
 public:
  explicit VanishingFiles(fs::path gone) : gone_(std::move(gone)) {}
  reader::Listing List(const fs::path& argument, const reader::UseFile& use, std::string* problem,
                       const reader::ListOptions& options) const override {
    std::vector<std::pair<fs::path, fs::path>> found;
    const reader::Listing listing = reader::SystemFiles().List(
        argument,
        [&](const reader::FoundFile& file) { found.emplace_back(file.path, file.relative); },
        problem, options);
    fs::remove(gone_);
    for (auto& [path, relative] : found) {
      use(reader::FoundFile{path, relative, false, reader::Found::Report, kNone});
    }
    return listing;
  }

 private:
  fs::path gone_;
  const std::string kNone;
};

TEST(ReaderReadAhead, AFileGoneAfterTheListingIsUnreadableInItsPlace) {
  const fs::path folder = fs::temp_directory_path() / "tessary-read-ahead-test";
  const std::string report = reader_test::Golden("xp-workstation.txt");
  for (const std::size_t jobs : {1, 32}) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
      std::ofstream(folder / name, std::ios::binary) << report;
    }
    const VanishingFiles files(folder / "b.txt");
    std::vector<fs::path> paths;
    std::string problem;
    files.List(
        folder, [&](const reader::FoundFile& file) { paths.push_back(file.path); }, &problem,
        reader::ListOptions());
    reader::Loader loader(reader::ReadOptions(), files);
    std::vector<std::string> lines;
    if (jobs == 1) {
      for (const fs::path& path : paths) {
        const reader::LoadedReport& loaded = loader.Load(path, path.filename().string());
        lines.push_back(reader::CheckLine(loaded.name, loaded.verdict));
      }
    } else {
      std::vector<const fs::path*> list;
      for (const fs::path& path : paths) {
        list.push_back(&path);
      }
      reader::ReadAhead ahead(files, list, loader.Options().maxBytes, jobs,
                              reader::kDefaultReadBudget, kAtOnce);
      for (const fs::path& path : paths) {
        reader::FileRead read;
        const reader::BytesRead outcome = ahead.Take(&read);
        const reader::LoadedReport& loaded =
            loader.LoadRead(path, path.filename().string(), outcome, std::move(read));
        lines.push_back(reader::CheckLine(loaded.name, loaded.verdict));
      }
    }
    ASSERT_EQ(lines.size(), 4u) << jobs;
    EXPECT_EQ(lines[0], "a.txt: whole");
    EXPECT_EQ(lines[1].rfind("b.txt: unreadable: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "c.txt: whole");
    EXPECT_EQ(lines[3], "d.txt: whole");
  }
  fs::remove_all(folder);
}

}  // namespace
