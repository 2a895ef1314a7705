// rflevel: converts one RF signal level between six units, as the user types.
#include <QApplication>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Unit1.h"
#include "platform_choice.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/floating_point.h"

namespace {

constexpr const char* kHelp =
    "Usage: rflevel [--help | --version]\n"
    "\n"
    "Opens a small window that converts one signal level on 50-ohm equipment\n"
    "between dB\u03BCV, dBmV, dBm, dBW, \u03BCV and mW: type a level into any of the six\n"
    "fields and the other five show it at once. Right-click the window outside the\n"
    "fields for help. The window needs a display (DISPLAY or WAYLAND_DISPLAY);\n"
    "rflevel-cli gives the same conversions without one. Other arguments are\n"
    "ignored, apart from Qt's own options such as -platform.\n"
    "\n"
    "--help       shows this text.\n"
    "--version    shows the version.\n"
    "\n"
    "Exit status: 0 when the window is closed; 1 when no display can be opened.\n";

constexpr const char* kVersion = "rflevel " RFLEVEL_VERSION
                                 "\n"
                                 "License: MIT\n";

// Writes a text that answers an option and ends the program, with status 1 when it could not
// be written (a full disk, a closed pipe).
[[noreturn]] void Answer(const char* text) {
  const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
  std::exit(written ? 0 : 1);
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

std::string Variable(const char* name) { return std::string(name) + "=" + std::getenv(name); }

// A platform the user chose is named as the user set it, before the program chose its own.
std::string user_platform;

// The one line that says why no window can open, naming the variable that chose the display.
std::string NoDisplayLine() {
  std::string line = "rflevel: cannot open a display";
  if (!user_platform.empty()) return line + " with QT_QPA_PLATFORM=" + user_platform + "\n";
  const bool x11 = IsSet("DISPLAY");
  const bool wayland = IsSet("WAYLAND_DISPLAY");
  if (!x11 && !wayland) return line + ": neither DISPLAY nor WAYLAND_DISPLAY is set\n";
  line += " at ";
  if (x11) line += Variable("DISPLAY");
  if (x11 && wayland) line += " or ";
  if (wayland) line += Variable("WAYLAND_DISPLAY");
  return line + "\n";
}

// While the application object connects to the display, the toolkit's messages wait here: when
// no display opens, the toolkit ends the program with a fatal message after several lines of
// its own; the program says why in one line instead and ends with status 1, not an abort.
// When the display opens, the messages are passed on as they came.
struct HeldMessage {
  QtMsgType type;
  QString text;
  const char* category;
};
std::vector<HeldMessage>* held_messages = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const std::string line =
        text.contains(QLatin1String("platform plugin"))
            ? NoDisplayLine()
            : "rflevel: " + text.section(QLatin1Char('\n'), 0, 0).toStdString() + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  held_messages->push_back({type, text, context.category});
}

void PassOnHeldMessages() {
  for (const HeldMessage& message : *held_messages) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category);
    qt_message_output(message.type, context, message.text);
  }
  held_messages->clear();
}

}  // namespace

int main(int argc, char* argv[]) {
  // The two options answer without a display; every other argument is left to the toolkit,
  // which ignores what it does not know.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) Answer(kHelp);
    if (std::strcmp(argv[i], "--version") == 0) Answer(kVersion);
  }
  rflevel::InitFloatingPoint();
  rflevel::LoadDecimalSeparator();
  if (IsSet("QT_QPA_PLATFORM")) user_platform = std::getenv("QT_QPA_PLATFORM");
  rflevel_window::PreferX11Platform();
  std::vector<HeldMessage> messages;
  held_messages = &messages;
  const QtMessageHandler previous_handler = qInstallMessageHandler(HoldMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(previous_handler);
  PassOnHeldMessages();
  TForm1 form;
  Form1 = &form;
  form.show();
  // The loop ends when the window closes, in whatever way; that is a normal end.
  app.exec();
  return 0;
}
