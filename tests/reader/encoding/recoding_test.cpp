// Copies of a report that a re-encoder made, read back to the report's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/encoding/code_page.h"
#include "reader/input/reading.h"
#include "reader/parse/status.h"

namespace {

using Notes = std::vector<std::string>;

struct RecodeCase {
  const char* what;
  // A null page leaves the page default-constructed, and the cases show that page reads as cp1252:
  // UTF-8 C3 A9 becomes E9, and € (E2 82 AC in UTF-8, AC 20 in UTF-16LE) becomes 80.
  const char* page;  // nullptr: none asked for, re-encoded copies recognised
  std::string file;
  std::string report;  // the bytes the parser is given
  // The texts Words gives for the notes AddNotes adds from the Recoding, in that order; a file
  // passed through unchanged has none.
  Notes notes;
};

// Each file is recoded in place, its notes checked, then restored to the file's exact bytes unless
// the recoding reports a loss.
TEST(ReaderRecode, ReEncodedCopiesGiveTheReportsBytesBack) {
  using std::string_literals::operator""s;
  const RecodeCase cases[] = {
      {"the report's own bytes", nullptr, "\r\n- PC-\xE9\x80\r\n", "\r\n- PC-\xE9\x80\r\n", {}},
      {"UTF-8 with its mark",
       nullptr,
       "\xEF\xBB\xBF\r\n- PC-\xC3\xA9\xE2\x82\xAC\r\n",
       "\r\n- PC-\xE9\x80\r\n",
       {"read from UTF-8 with byte-order mark"}},
      {"UTF-8 without a mark",
       nullptr,
       "\r\n- PC-\xC3\xA9\xE2\x82\xAC\r\n",
       "\r\n- PC-\xE9\x80\r\n",
       {"read from UTF-8"}},
      {"UTF-8 of a byte cp1252 leaves undefined",
       nullptr,
       "\r\n- \xC2\x81\r\n",
       "\r\n- \x81\r\n",
       {"read from UTF-8"}},
      {"UTF-8 and a byte that is none",
       nullptr,
       "\r\n- \xC3\xA9 \xE9\r\n",
       "\r\n- \xC3\xA9 \xE9\r\n",
       {}},
      {"UTF-16LE with its mark",
       nullptr,
       "\xFF\xFE\r\0\n\0-\0 \0\xE9\0\xAC\x20\r\0\n\0"s,
       "\r\n- \xE9\x80\r\n",
       {"read from UTF-16LE with byte-order mark"}},
      {"UTF-16LE without a mark",
       nullptr,
       "\r\0\n\0-\0 \0A\0\r\0\n\0"s,
       "\r\n- A\r\n",
       {"read from UTF-16LE"}},
      {"UTF-16BE without a mark",
       nullptr,
       "\0\r\0\n\0-\0 \0A\0\r\0\n"s,
       "\r\n- A\r\n",
       {"read from UTF-16BE"}},
      {"CR CR LF",
       nullptr,
       "\r\r\n- A\r\r\n- B\r\r\n",
       "\r\n- A\r\n- B\r\n",
       {"line ends: CR CR LF"}},
      {"UTF-16LE and CR CR LF",
       nullptr,
       "\xFF\xFE\r\0\r\0\n\0A\0\r\0\r\0\n\0"s,
       "\r\nA\r\n",
       {"read from UTF-16LE with byte-order mark", "line ends: CR CR LF"}},
      {"the first line's CR lost",
       nullptr,
       "\n- A : \r\n- B\r\n",
       "\r\n- A : \r\n- B\r\n",
       {"line ends: LF on the first line"}},
      {"LF throughout stays for the parser", nullptr, "\n- A : \n- B\n", "\n- A : \n- B\n", {}},
      {"UTF-8, the first line's CR lost",
       nullptr,
       "\n- \xC3\xA9\r\n",
       "\r\n- \xE9\r\n",
       {"read from UTF-8", "line ends: LF on the first line"}},
      {"a character cp1252 lacks",
       nullptr,
       "\r\n- PC-\xCE\xA9\r\n",
       "\r\n- PC-?\r\n",
       {"read from UTF-8", "lossy"}},
      {"CR CR LF, then CR LF",
       nullptr,
       "\r\r\nA\r\n",
       "\r\nA\r\n",
       {"line ends: CR CR LF", "lossy"}},
      {"an explicit page is obeyed",
       "cp1252",
       "\xEF\xBB\xBF\r\n- PC-\xC3\xA9\r\n",
       "\xEF\xBB\xBF\r\n- PC-\xC3\xA9\r\n",
       {}},
      {"an explicit page, UTF-16 stays as it is", "latin1", "\r\0\n\0"s, "\r\0\n\0"s, {}},
      {"utf-8 drops its mark",
       "utf-8",
       "\xEF\xBB\xBF\r\n- PC-\xC3\xA9\r\n",
       "\r\n- PC-\xC3\xA9\r\n",
       {"read from UTF-8 with byte-order mark"}},
      {"CR CR LF whatever the page",
       "cp437",
       "\r\r\n- A\r\r\n",
       "\r\n- A\r\n",
       {"line ends: CR CR LF"}},
  };
  for (const RecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Stays default-constructed when the case names no page; otherwise ByName must know the name,
    // or the test stops.
    reader::CodePage page;
    if (c.page != nullptr) {
      ASSERT_TRUE(reader::CodePage::ByName(c.page, &page));
    }
    std::string bytes = c.file;
    std::string original;
    reader::Recoding how;
    // The third argument turns recognition of re-encoded copies on only when no page was asked
    // for. That is why the explicit cp1252 and latin1 cases keep their mark and their UTF-16
    // bytes. CR CR LF is still mended under cp437, and an explicit utf-8 page still drops its
    // mark.
    reader::Recode(bytes, page, c.page == nullptr, &how, &original);
    EXPECT_EQ(bytes, c.report);
    // AddNotes fills a Verdict from the recoding, and Words turns its notes into the texts the
    // cases list.
    reader::Verdict notes;
    reader::AddNotes(how, notes);
    EXPECT_EQ(reader::Words(notes.notes), c.notes);
    // A lossy recoding can't be undone, so Restore is checked only without one. Examples are Ω
    // written as '?' because cp1252 lacks it, or CR CR LF followed by a plain CR LF.
    if (!how.lossy) {
      EXPECT_EQ(reader::Restore(bytes, page, how), c.file);
    }
    // Only a file that was changed must have left its incoming bytes in original; the report's own
    // bytes and LF throughout are passed on as they came.
    if (how.Changed()) {
      EXPECT_EQ(original, c.file);
    }
  }
}

}  // namespace
