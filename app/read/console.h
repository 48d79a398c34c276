// Where the reader's output and messages go: standard output and standard
// error, a console (as wide text on Windows) or a pipe or file (as UTF-8
// bytes); every write checked.
#ifndef TESSARY_APP_READ_CONSOLE_H
#define TESSARY_APP_READ_CONSOLE_H

#include <string>
#include <string_view>

namespace read_app {

// Standard output could not take the output. quiet: its reader has gone (a
// closed pipe), which ends the command without a word.
struct OutputFailed {
  bool quiet;
  std::string reason;
};

// A message on standard error, after the program's name: "tessary-read: TEXT".
void Message(const std::string& text);

// Output gathered and written in large pieces, each piece ending at the end
// of a record; every write checked (OutputFailed).
class Output {
 public:
  std::string& text() { return text_; }
  void MaybeFlush() {
    if (text_.size() >= (64u << 10)) {
      Flush();
    }
  }
  void Flush();
  // The last piece written, and standard output closed: where a file system
  // reports a write that failed late.
  void Close();

 private:
  std::string text_;
};

// Lets a closed pipe show as a failed write rather than end the process.
void PrepareConsole();

}  // namespace read_app

#endif  // TESSARY_APP_READ_CONSOLE_H
