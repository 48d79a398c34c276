/*
 * Builds the exit-status table printed with the help. kExitRows gives each command group's meaning
 * for statuses 0, 1 and 2. Wrapped breaks each cell into lines no wider than its column, and
 * ExitStatusHelp sets the cells of a row side by side, padded to fixed widths.
 */
#include "app/read/exit_status.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace read_app {

const ExitRow kExitRows[4] = {
    {"json, csv, check",
     {"every file whole", "a file not whole, or a folder held no report",
      "no file selected, an argument missing or unreadable, an unknown option, output not "
      "written"}},
    {"diff",
     {"both whole and they agree", "they differ, or one is not whole",
      "a report missing or unreadable, an unknown option, output not written"}},
    {"changes",
     {"nothing changed, all whole", "a machine changed, added or removed, or a report not whole",
      "a fleet missing, without a report or changed while read, an unknown option, output not "
      "written"}},
    {"html",
     {"every report whole", "the page written, some file not whole, skipped or changed while read",
      "no page written"}},
};

namespace {

// text in lines of at most width characters, broken between words.
std::vector<std::string> Wrapped(std::string_view text, std::size_t width) {
  // Wraps greedily, and a word longer than width stays whole on a line of its own. Empty text
  // gives one empty line. With width 13, "json, csv, check" becomes "json, csv," and "check",
  // because 10+1+5 > 13.
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += line.empty() ? "" : " ";
    line += word;
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

std::string ExitStatusHelp() {
  // The widths of the command column and then the 0, 1 and 2 columns. Each column is followed by
  // two spaces of gap.
  static constexpr std::size_t kWidths[] = {13, 20, 30, 24};
  std::string out = "Exit status:\n";
  // A row is as tall as its tallest cell, and shorter cells are left blank below. Trailing spaces
  // are removed from each line.
  const auto row = [&out](const std::vector<std::vector<std::string>>& cells) {
    std::size_t height = 0;
    for (const auto& cell : cells) {
      height = std::max(height, cell.size());
    }
    for (std::size_t i = 0; i < height; ++i) {
      std::string line = "  ";
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string text = i < cells[c].size() ? cells[c][i] : std::string();
        line += text;
        if (c + 1 < cells.size()) {
          line.append(kWidths[c] - text.size() + 2, ' ');
        }
      }
      while (!line.empty() && line.back() == ' ') {
        line.pop_back();
      }
      out += line + "\n";
    }
  };
  row({{"command"}, {"0"}, {"1"}, {"2"}});
  for (const ExitRow& r : kExitRows) {
    // A blank line separates the groups.
    out += "\n";
    std::vector<std::vector<std::string>> cells;
    cells.push_back(Wrapped(r.commands, kWidths[0]));
    for (std::size_t s = 0; s < 3; ++s) {
      cells.push_back(Wrapped(r.meanings[s], kWidths[s + 1]));
    }
    row(cells);
  }
  return out;
}

}  // namespace read_app
