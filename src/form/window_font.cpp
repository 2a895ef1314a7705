#include "rflevel/form/window_font.h"

#include <cstdint>
#include <utility>

namespace rflevel::form {

std::vector<std::string> WidestDisplayTexts(char separator) {
  std::vector<std::string> texts;
  for (char digit = '0'; digit <= '9'; ++digit) {
    std::string text = "-";
    text += digit;
    text += separator;
    text.append(14, digit);
    text += "E-";
    text.append(4, digit);
    texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<std::string> WidestDisplayTextsOfEverySeparator(char in_force) {
  std::vector<std::string> texts;
  std::vector<char> separators = {'.', ','};
  if (in_force != '.' && in_force != ',') separators.push_back(in_force);
  for (const char s : separators) {
    for (std::string& text : WidestDisplayTexts(s)) texts.push_back(std::move(text));
  }
  return texts;
}

std::optional<FontChoice> ChooseWindowFont(FontProbe& probe,
                                           std::span<const std::string_view> faces,
                                           int pixel_height, int smallest) {
  enum class Installed : std::uint8_t { kUnknown, kYes, kNo };
  std::vector<Installed> installed(faces.size(), Installed::kUnknown);
  std::optional<FontChoice> narrowest;
  double narrowest_spare = 0;
  for (int height = pixel_height; height >= smallest; --height) {
    for (std::size_t i = 0; i < faces.size(); ++i) {
      if (installed[i] == Installed::kUnknown) {
        installed[i] = probe.Installed(faces[i]) ? Installed::kYes : Installed::kNo;
      }
      if (installed[i] == Installed::kNo) continue;
      const double spare = probe.Spare(faces[i], height);
      if (spare >= 0) return FontChoice{faces[i], height};
      if (height == smallest && (!narrowest || spare > narrowest_spare)) {
        narrowest = FontChoice{faces[i], height};
        narrowest_spare = spare;
      }
    }
  }
  return narrowest;
}

}  // namespace rflevel::form
