// The one JSON writer of the reader: objects, arrays and scalars streamed
// into a string, on one line or indented, with the escaping of plain JSON or
// of a data island inside an HTML page.
#ifndef TESSARY_READER_OUTPUTS_JSON_WRITER_H
#define TESSARY_READER_OUTPUTS_JSON_WRITER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reader {

// Either way, every control character (C0, DEL, C1) and every
// bidirectional control (U+202A to U+202E, U+2066 to U+2069) is a \u
// escape: a string holds the text exactly, and shows none of them raw.
enum class JsonEscaping : std::uint8_t {
  Plain,   // JSON's own escapes for \b \f \n \r \t, the rest as \u escapes
  Island,  // also <, >, &, U+2028 and U+2029 as \u escapes, and \b \f \n \r \t
           // as \u escapes too: the text may stand inside a <script> element
};

// utf8 as a JSON string, appended to out.
void AppendJsonString(std::string_view utf8, std::string& out,
                      JsonEscaping escaping = JsonEscaping::Plain);

class JsonWriter {
 public:
  // indent 0: one line, no blanks; otherwise each member on a line of its
  // own, indented by that many blanks a level, a blank after each colon.
  explicit JsonWriter(std::string& out, int indent = 0,
                      JsonEscaping escaping = JsonEscaping::Plain);

  JsonWriter& BeginObject();
  // Goes on with an object that an earlier writer began in the same string
  // and left open, with members in it.
  JsonWriter& ResumeObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The key of the object's next member.
  JsonWriter& Key(std::string_view key);

  JsonWriter& String(std::string_view utf8);
  // A number written as its text gives it: the report's own digits ("2.50").
  JsonWriter& Number(std::string_view text);
  JsonWriter& Integer(long long value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  // A value that a writer of the same style wrote before.
  JsonWriter& Raw(std::string_view json);

  std::string& out() { return out_; }

 private:
  void BeforeValue();
  void Close(char bracket);

  std::string& out_;
  int indent_;
  JsonEscaping escaping_;
  std::vector<std::uint32_t> counts_;  // members so far, per open object or array
  bool afterKey_ = false;
};

}  // namespace reader

#endif  // TESSARY_READER_OUTPUTS_JSON_WRITER_H
