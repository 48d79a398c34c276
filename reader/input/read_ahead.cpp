#include "reader/input/read_ahead.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace reader {

ReadAhead::ReadAhead(const Files& files, std::vector<const std::filesystem::path*> paths,
                     std::size_t maxBytes, std::size_t jobs, std::size_t budget,
                     std::chrono::microseconds startAfter)
    : files_(files),
      paths_(std::move(paths)),
      maxBytes_(maxBytes),
      budget_(budget),
      jobs_(jobs),
      startAfter_(startAfter) {
  window_ = std::max<std::size_t>(jobs, 1);
  if (startAfter_.count() <= 0) {
    Start();
  }
}

void ReadAhead::Start() {
  // No thread runs yet: the files from the caller's next one on are theirs.
  started_ = true;
  claimed_ = taken_;
  turn_ = taken_;
  slots_.resize(paths_.size());
  const std::size_t threads = std::min(jobs_, paths_.size() - taken_);
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // the threads there are serve; with none, Take reads itself
    }
  }
}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
    room_.notify_all();
    for (Slot& slot : slots_) {
      if (slot.waiter != nullptr) {
        slot.waiter->notify_one();
      }
    }
  }
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

const std::filesystem::path* ReadAhead::Next() const {
  return taken_ < paths_.size() ? paths_[taken_] : nullptr;
}

void ReadAhead::WakeTurn() {
  if (turn_ < slots_.size() && slots_[turn_].waiter != nullptr) {
    slots_[turn_].waiter->notify_one();
  }
}

void ReadAhead::Pass(std::size_t index) {
  slots_[index].passed = true;
  while (turn_ < slots_.size() && slots_[turn_].passed) {
    ++turn_;
  }
  WakeTurn();
}

void ReadAhead::Reserve(std::size_t index, std::size_t bytes, std::condition_variable* wake) {
  std::unique_lock<std::mutex> hold(lock_);
  // In the list's order: the file the caller waits for counts its bytes
  // before any after it, and finds the budget free of all but its own.
  Slot& slot = slots_[index];
  while (!stop_ && !(turn_ == index && (held_ + bytes <= budget_ || held_ == 0))) {
    slot.waiter = wake;
    wake->wait(hold);
  }
  slot.waiter = nullptr;
  slot.held = bytes;
  held_ += bytes;
  Pass(index);
}

BytesRead ReadAhead::ReadOne(std::size_t index, FileRead* read, ReadBuffer* buffer) {
  ClearRead(read);
  try {
    return files_.Read(*paths_[index], maxBytes_, read, buffer);
  } catch (const std::bad_alloc&) {
    ClearRead(read);
    Reason reason;
    reason.kind = ReasonKind::System;
    reason.text = "out of memory";
    read->verdict.Fail(Status::Unreadable, std::move(reason));
    return BytesRead::Failed;
  }
}

void ReadAhead::Work() {
  ReadBuffer buffer;
  std::size_t index = 0;
  std::condition_variable wake;
  buffer.beforeBytes = [this, &index, &wake](std::size_t bytes) { Reserve(index, bytes, &wake); };
  std::unique_lock<std::mutex> hold(lock_);
  while (!stop_ && claimed_ < paths_.size()) {
    if (claimed_ >= taken_ + window_) {
      // The window is full: woken once the caller has taken half of it.
      ++waiting_;
      room_.wait(hold);
      --waiting_;
      continue;
    }
    index = claimed_++;
    hold.unlock();
    FileRead read;
    const BytesRead outcome = ReadOne(index, &read, &buffer);
    hold.lock();
    Slot& slot = slots_[index];
    if (!slot.passed) {
      Pass(index);
    }
    // A file that grew since its size was taken counts what it brought.
    if (read.bytes.size() > slot.held) {
      held_ += read.bytes.size() - slot.held;
      slot.held = read.bytes.size();
    }
    slot.read = std::move(read);
    slot.outcome = outcome;
    slot.done = true;
    if (index == taken_) {
      ready_.notify_one();
    }
  }
}

BytesRead ReadAhead::Take(FileRead* read) {
  const std::size_t index = taken_;
  if (threads_.empty()) {
    // Before the threads start, or where none could: the caller reads
    // each file itself, and a slow read starts them for the files after.
    ++taken_;
    if (started_) {
      return ReadOne(index, read, &buffer_);
    }
    const auto begun = std::chrono::steady_clock::now();
    const BytesRead outcome = ReadOne(index, read, &buffer_);
    if (std::chrono::steady_clock::now() - begun >= startAfter_ && taken_ < paths_.size()) {
      Start();
    }
    return outcome;
  }
  std::unique_lock<std::mutex> hold(lock_);
  ready_.wait(hold, [&] { return slots_[index].done; });
  Slot& slot = slots_[index];
  // The file was read into a block of the thread's: the caller's block goes
  // (moved into *read, it would stay behind in the slot for the whole run).
  const FileRead unused = std::move(*read);
  *read = std::move(slot.read);
  slot.read = FileRead();
  if (slot.held > 0) {
    held_ -= slot.held;
    WakeTurn();  // the bytes freed may let the next file count its own
  }
  ++taken_;
  // One thread at a time is woken while the window is half empty: on a
  // local disk one keeps ahead of the caller, and the others sleep; where
  // each file waits for a server, more are woken as the window empties.
  if (waiting_ > 0 && claimed_ <= taken_ + window_ / 2) {
    room_.notify_one();
  }
  return slot.outcome;
}

}  // namespace reader
