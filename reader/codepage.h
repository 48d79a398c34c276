// The 8-bit code pages a report's texts can be read in, and their decoding
// into UTF-8. Every byte value has its own character in each of them, so no
// byte is lost and the UTF-8 text can be encoded back to the same bytes.
#ifndef TESSARY_READER_CODEPAGE_H
#define TESSARY_READER_CODEPAGE_H

#include <string>
#include <string_view>
#include <vector>

namespace reader {

class CodePage {
 public:
  // "cp1252" (also "windows-1252", the default of Western Windows systems),
  // "latin1" ("iso-8859-1"), "cp437", "cp850". Letter case is ignored.
  // Returns false for a name it does not know.
  static bool ByName(std::string_view name, CodePage* page);
  static std::vector<std::string> Names();

  CodePage();  // Windows-1252

  const std::string& Name() const { return name_; }

  // Appends text decoded to UTF-8.
  void Decode(std::string_view text, std::string& out) const;
  std::string Decode(std::string_view text) const {
    std::string out;
    Decode(text, out);
    return out;
  }

 private:
  std::string name_;
  const unsigned short* high_ = nullptr;  // code points of 0x80 to 0xFF; nullptr: the same numbers
};

}  // namespace reader

#endif  // TESSARY_READER_CODEPAGE_H
