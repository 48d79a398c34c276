#include "reader/outputs/json_writer.h"

#include <algorithm>
#include <cstring>

#include "reader/encoding/ascii.h"

namespace reader {

namespace {

void AppendUnicodeEscape(unsigned code, std::string& out) {
  out += "\\u";
  for (const int shift : {12, 8, 4, 0}) {
    out += HexDigit(code >> shift, true);
  }
}

// The bytes that may need an escape: each is looked at closely, every other
// byte stands as it is. The lead bytes 0xC2 and 0xE2 begin the C1 controls
// and the bidirectional controls (and the line separators).
struct Attention {
  bool plain[256] = {};
  bool island[256] = {};
  Attention() {
    for (int u = 0; u < 256; ++u) {
      plain[u] = u < 0x20 || u == '"' || u == '\\' || u == 0x7F || u == 0xC2 || u == 0xE2;
      island[u] = plain[u] || u == '<' || u == '>' || u == '&';
    }
  }
};
const Attention kAttention;

}  // namespace

void AppendJsonString(std::string_view utf8, std::string& out, JsonEscaping escaping) {
  const bool island = escaping == JsonEscaping::Island;
  const bool* attention = island ? kAttention.island : kAttention.plain;
  out.push_back('"');
  std::size_t run = 0;  // the start of the bytes that need no escape
  const auto flush = [&](std::size_t i, std::size_t skip) {
    out.append(utf8.data() + run, i - run);
    run = i + skip;
  };
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    const auto u = static_cast<unsigned char>(c);
    if (!attention[u]) {
      continue;
    }
    if (c == '"' || c == '\\') {
      flush(i, 1);
      out.push_back('\\');
      out.push_back(c);
    } else if (u < 0x20) {
      flush(i, 1);
      const char* named = nullptr;
      switch (c) {
        case '\b':
          named = "\\b";
          break;
        case '\f':
          named = "\\f";
          break;
        case '\n':
          named = "\\n";
          break;
        case '\r':
          named = "\\r";
          break;
        case '\t':
          named = "\\t";
          break;
        default:
          break;
      }
      if (named != nullptr && !island) {
        out.append(named);
      } else {
        AppendUnicodeEscape(u, out);
      }
    } else if ((island && (c == '<' || c == '>' || c == '&')) || u == 0x7F) {
      // Markup within a page's script; DEL, a control.
      flush(i, 1);
      AppendUnicodeEscape(u, out);
    } else if (u == 0xC2 && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xE0) == 0x80) {
      // A C1 control, U+0080 to U+009F.
      flush(i, 2);
      AppendUnicodeEscape(static_cast<unsigned char>(utf8[i + 1]), out);
      i += 1;
    } else if (u == 0xE2 && i + 2 < utf8.size()) {
      // The bidirectional controls, U+202A to U+202E and U+2066 to U+2069,
      // and on the page U+2028 and U+2029, which end a line in a script.
      const unsigned code = 0x2000u | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      const bool bidi = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
      const bool separator = island && (code == 0x2028 || code == 0x2029);
      if ((static_cast<unsigned char>(utf8[i + 1]) & 0xFE) == 0x80 && (bidi || separator)) {
        flush(i, 3);
        AppendUnicodeEscape(code, out);
        i += 2;
      }
    }
  }
  out.append(utf8.data() + run, utf8.size() - run);
  out.push_back('"');
}

JsonWriter::JsonWriter(std::string& out, int indent, JsonEscaping escaping)
    : out_(out), indent_(indent), escaping_(escaping) {}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (counts_.empty()) {
    return;
  }
  if (counts_.back()++ > 0) {
    out_.push_back(',');
  }
  if (indent_ > 0) {
    out_.push_back('\n');
    out_.append(counts_.size() * static_cast<std::size_t>(indent_), ' ');
  }
}

void JsonWriter::Close(char bracket) {
  const bool empty = counts_.back() == 0;
  counts_.pop_back();
  if (indent_ > 0 && !empty) {
    out_.push_back('\n');
    out_.append(counts_.size() * static_cast<std::size_t>(indent_), ' ');
  }
  out_.push_back(bracket);
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  out_.push_back('{');
  counts_.push_back(0);
  return *this;
}

JsonWriter& JsonWriter::ResumeObject() {
  counts_.push_back(1);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  Close('}');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  out_.push_back('[');
  counts_.push_back(0);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  Close(']');
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  BeforeValue();
  // A short key that needs no escape (every key the reader names itself)
  // goes out in one piece with its quotes and colon.
  char piece[64];
  const bool* attention = escaping_ == JsonEscaping::Island ? kAttention.island : kAttention.plain;
  if (key.size() + 4 <= sizeof piece && std::none_of(key.begin(), key.end(), [attention](char c) {
        return attention[static_cast<unsigned char>(c)];
      })) {
    std::size_t n = 0;
    piece[n++] = '"';
    std::memcpy(piece + n, key.data(), key.size());
    n += key.size();
    piece[n++] = '"';
    piece[n++] = ':';
    if (indent_ > 0) {
      piece[n++] = ' ';
    }
    out_.append(piece, n);
  } else {
    AppendJsonString(key, out_, escaping_);
    out_.append(indent_ > 0 ? ": " : ":");
  }
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  AppendJsonString(utf8, out_, escaping_);
  return *this;
}

JsonWriter& JsonWriter::Number(std::string_view text) {
  BeforeValue();
  out_.append(text);
  return *this;
}

JsonWriter& JsonWriter::Integer(long long value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_.append(value ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_.append("null");
  return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
  BeforeValue();
  out_.append(json);
  return *this;
}

}  // namespace reader
