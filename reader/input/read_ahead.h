// Files read ahead of their use: a small pool of threads opens and reads
// the files of a list while the caller parses the ones before, so that on
// a share many requests are in flight rather than one. The caller takes
// the reads strictly in the list's order, whatever order they finish in.
#ifndef TESSARY_READER_INPUT_READ_AHEAD_H
#define TESSARY_READER_INPUT_READ_AHEAD_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "reader/input/files.h"
#include "reader/input/reading.h"

namespace reader {

// The files read at once by default, and the most a command takes.
constexpr std::size_t kDefaultJobs = 32;
constexpr std::size_t kMaxJobs = 256;
// The bytes read and not yet taken, at most, by default.
constexpr std::size_t kDefaultReadBudget = 32u << 20;
// How long the caller's own read of one file may take before the threads
// start: a report on a local disk is read in tens of microseconds, less
// than handing it from one thread to another costs; on a share each of its
// requests waits for the server, and its read takes a millisecond or more.
constexpr std::chrono::microseconds kDefaultStartAfter{1000};

class ReadAhead {
 public:
  // Reads the files at paths (at most maxBytes of each; the paths stay
  // where they are while the reads last) through files on up to jobs
  // threads, at most jobs files begun and not yet taken (so that a file is
  // still in the processor's cache when it is taken). The bytes read and
  // not yet taken stay within budget: a file begins to take its bytes in
  // only when they fit, in the list's order, or when nothing else is held
  // (a file larger than the budget goes alone). The caller reads the files
  // itself, one after another, until one of them takes startAfter or
  // longer; the threads read the rest (with startAfter 0, all of them).
  ReadAhead(const Files& files, std::vector<const std::filesystem::path*> paths,
            std::size_t maxBytes, std::size_t jobs, std::size_t budget = kDefaultReadBudget,
            std::chrono::microseconds startAfter = kDefaultStartAfter);
  // Stops the threads: each ends after the file it is reading.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next file of the list, in its order: waits until it is read, and
  // hands its read over (read's fields are replaced; the block of its bytes
  // serves a read by the caller's thread, before the threads start).
  BytesRead Take(FileRead* read);
  // The path of the file that Take hands over next (none after the last).
  const std::filesystem::path* Next() const;
  // Whether the threads were started (after a slow read, or at once).
  bool Started() const { return started_; }

 private:
  struct Slot {
    FileRead read;
    BytesRead outcome = BytesRead::Failed;
    std::size_t held = 0;  // the bytes it counts against the budget
    bool passed = false;   // it took its turn to count its bytes, or needed none
    bool done = false;
    // The thread waiting to count its bytes, woken alone when they may be.
    std::condition_variable* waiter = nullptr;
  };
  void Start();
  void Work();
  void Reserve(std::size_t index, std::size_t bytes, std::condition_variable* wake);
  void Pass(std::size_t index);  // under lock_
  void WakeTurn();               // under lock_
  BytesRead ReadOne(std::size_t index, FileRead* read, ReadBuffer* buffer);

  const Files& files_;
  const std::vector<const std::filesystem::path*> paths_;
  const std::size_t maxBytes_;
  const std::size_t budget_;
  const std::size_t jobs_;
  const std::chrono::microseconds startAfter_;
  bool started_ = false;
  std::mutex lock_;
  std::condition_variable ready_;  // the caller's: the file it waits for is read
  std::condition_variable room_;   // the threads': files may be begun again
  std::size_t window_ = 0;         // the files begun and not yet taken, at most
  std::size_t waiting_ = 0;        // the threads waiting for room
  std::vector<Slot> slots_;
  std::size_t claimed_ = 0;  // the files handed to a thread
  std::size_t turn_ = 0;     // the file whose bytes are counted next
  std::size_t taken_ = 0;    // the files taken by the caller
  std::size_t held_ = 0;     // the bytes counted and not yet taken
  bool stop_ = false;
  ReadBuffer buffer_;  // the caller's, for the files it reads itself
  std::vector<std::thread> threads_;
};

}  // namespace reader

#endif  // TESSARY_READER_INPUT_READ_AHEAD_H
