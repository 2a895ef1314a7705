// Writes the form's values that the tests from outside the program check a window against (the
// X11, wine and AT-SPI tests), as a shell file to source and a Python module to import, so that
// those tests read them from the form instead of copying them:
//
//   rflevel-form-values SHELL_FILE PYTHON_FILE
//
// The shell file sets form_caption, form_units (an array), form_client_width and so on; the
// Python module the same names in capitals without the prefix (CAPTION, UNITS, CLIENT_WIDTH).
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "rflevel/fault.h"
#include "rflevel/form/fault_report.h"
#include "rflevel/form/form.h"
#include "rflevel/unit.h"

namespace {

using Value = std::variant<std::string, int, std::vector<std::string>>;
struct Entry {
  const char* name;  // lower case, words joined by '_'
  Value value;
};

std::string OverflowText() {
  try {
    throw rflevel::ArithmeticFault(rflevel::Fault::kOverflow);
  } catch (...) {
    return rflevel::form::FailureText();
  }
}

std::vector<Entry> Entries() {
  namespace form = rflevel::form;
  std::vector<std::string> units;
  for (const rflevel::Unit u : rflevel::kUnits) units.emplace_back(rflevel::UnitName(u));
  return {
      {"caption", std::string(form::kMainCaption)},
      {"title", std::string(form::CreditText())},
      {"help_item", std::string(form::kHelpItem)},
      {"help_text", std::string(form::kHelpText)},
      {"overflow_text", OverflowText()},
      {"units", units},
      {"client_width", form::kClientWidth},
      {"client_height", form::kClientHeight},
      {"opacity", form::kOpacity},
      {"field_left", form::kFieldLeft},
      {"field_top", form::kFieldTop},
      {"field_pitch", form::kFieldPitch},
      {"field_width", form::kFieldWidth},
      {"field_height", form::kFieldHeight},
  };
}

// 'text' for the shell: every byte as it is but the single quote.
std::string ShellQuoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// "text" for Python, UTF-8 as it is.
std::string PythonQuoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Upper(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

template <typename Quote>
std::string Written(const Value& value, Quote quote, const char* open, const char* separator,
                    const char* close) {
  if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
  if (const std::string* text = std::get_if<std::string>(&value)) return quote(*text);
  std::string out = open;
  const auto& items = std::get<std::vector<std::string>>(value);
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + quote(items[i]);
  return out + close;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SHELL_FILE PYTHON_FILE\n", argv[0]);
    return 2;
  }
  std::ofstream shell(argv[1], std::ios::binary);
  std::ofstream python(argv[2], std::ios::binary);
  const char* header = "# The form's values, written by rflevel-form-values from src/form.\n";
  shell << header;
  python << header;
  for (const Entry& e : Entries()) {
    shell << "form_" << e.name << '=' << Written(e.value, ShellQuoted, "(", " ", ")") << '\n';
    python << Upper(e.name) << " = " << Written(e.value, PythonQuoted, "[", ", ", "]") << '\n';
  }
  shell.close();
  python.close();
  if (!shell || !python) {
    std::fprintf(stderr, "%s: cannot write %s and %s\n", argv[0], argv[1], argv[2]);
    return 1;
  }
  return 0;
}
