/*
 * Writes conversion results as rows, piece by piece, straight into an Output; no method here
 * reports a failed write, which Output keeps. The format is fixed at construction and the public
 * methods branch on it: json builds one object with commas between members, while the other
 * formats end each column but the last, the error, with a separator. Outside json, every row of a
 * writer thus has the same number of value columns, whether it holds values, an error or nothing.
 */
#include "row_format.h"

#include <utility>

#include "unit_argument.h"

namespace rflevel::cli {

namespace {

constexpr std::string_view kErrorName = "error";

bool NeedsCsvQuotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// A JSON string's contents: the text with quotes, backslashes and control characters escaped.
void WriteJsonString(Output& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would compare below 0x20 and be escaped; as
    // unsigned they pass through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.Write('\\');
      out.Write(c);
    } else if (byte < 0x20) {
      out.Write("\\u00");
      out.Write(kHex[byte >> 4]);
      out.Write(kHex[byte & 0xF]);
    } else {
      out.Write(c);
    }
  }
}

}  // namespace

RowWriter::RowWriter(Format format, std::vector<RfUnit> columns, Output& out)
    : format_(format), columns_(std::move(columns)), out_(out) {
  // Each key includes the value's opening quote, so Row adds just the text and the closing one.
  for (RfUnit u : columns_) json_keys_.push_back("\"" + std::string(AsciiRfUnitName(u)) + "\":\"");
}

std::string_view RowWriter::Name(RfUnit u) const {
  return format_ == Format::kText ? RfUnitName(u) : AsciiRfUnitName(u);
}

void RowWriter::Field(std::string_view text) {
  if (format_ == Format::kCsv && NeedsCsvQuotes(text)) {
    out_.Write('"');
    for (char c : text) {
      // A quote is written twice: a"b comes out as "a""b".
      if (c == '"') out_.Write('"');
      out_.Write(c);
    }
    out_.Write('"');
    return;
  }
  out_.Write(text);
}

void RowWriter::Input(const InputFields& input) {
  // The json form ends without a comma; a caller that writes more members adds it.
  if (format_ == Format::kJson) return JsonArray("fields", input);
  for (std::string_view field : input) {
    Field(field);
    Separator();
  }
}

void RowWriter::JsonArray(std::string_view key, const InputFields& input) {
  out_.Write('"');
  out_.Write(key);
  out_.Write("\":[");
  for (std::size_t i = 0; i < input.size(); ++i) {
    out_.Write(i == 0 ? "\"" : ",\"");
    WriteJsonString(out_, input[i]);
    out_.Write('"');
  }
  out_.Write(']');
}

void RowWriter::Names() {
  for (RfUnit u : columns_) {
    Field(Name(u));
    Separator();
  }
  Field(kErrorName);
  out_.Write('\n');
}

void RowWriter::Header() {
  if (format_ == Format::kJson) return;
  Names();
}

void RowWriter::HeaderLine(const InputFields* input, std::string_view line, bool names) {
  if (format_ == Format::kJson) {
    out_.Write('{');
    // A line that comes without split fields stands as the array's one element.
    JsonArray("header", input ? *input : InputFields{line});
    out_.Write("}\n");
    return;
  }
  if (input) Input(*input);
  if (names) return Names();
  // Two columns give two separators, hence three empty columns with the error one.
  for (std::size_t i = 0; i < columns_.size(); ++i) Separator();
  out_.Write('\n');
}

void RowWriter::Row(const StringFields& fields, const InputFields* input) {
  if (format_ == Format::kJson) {
    out_.Write('{');
    if (input) Input(*input);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      // The first value needs a comma only when the fields came before it.
      if (i > 0 || input) out_.Write(',');
      out_.Write(json_keys_[i]);
      WriteJsonString(out_, fields.Text(columns_[i]));
      out_.Write('"');
    }
    out_.Write("}\n");
    return;
  }
  if (input) Input(*input);
  for (RfUnit u : columns_) {
    Field(fields.Text(u));
    Separator();
  }
  out_.Write('\n');  // the error column is empty
}

void RowWriter::ErrorRow(std::string_view error, const InputFields* input) {
  if (format_ == Format::kJson) {
    out_.Write('{');
    if (input) {
      Input(*input);
      out_.Write(',');
    }
    out_.Write("\"error\":\"");
    WriteJsonString(out_, error);
    out_.Write("\"}\n");
    return;
  }
  if (input) Input(*input);
  // The separators move the error into the last column, past the empty values.
  for (std::size_t i = 0; i < columns_.size(); ++i) Separator();
  Field(error);
  out_.Write('\n');
}

void RowWriter::EmptyRow(const InputFields* input) {
  if (format_ == Format::kJson) {
    out_.Write('{');
    if (input) Input(*input);
    out_.Write("}\n");
    return;
  }
  if (input) Input(*input);
  for (std::size_t i = 0; i < columns_.size(); ++i) Separator();
  out_.Write('\n');
}

}  // namespace rflevel::cli
