/*
 * Decides from four environment values whether X11 should be tried ahead of Wayland, and writes
 * the answer back to the environment, where the toolkit reads it when the application object is
 * built.
 */
#include "platform_choice.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>

namespace rflevel_window {

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

const char* PreferredPlatform(const char* qt_qpa_platform, const char* display,
                              const char* wayland_display, const char* xdg_session_type) {
  if (IsSet(qt_qpa_platform) || !IsSet(display)) return nullptr;
  // Either sign of Wayland is enough; strcmp needs the null check because an unset variable
  // arrives as nullptr.
  const bool wayland = IsSet(wayland_display) || (xdg_session_type != nullptr &&
                                                  std::strcmp(xdg_session_type, "wayland") == 0);
  return wayland ? "xcb;wayland" : nullptr;
}

void PreferX11Platform() {
  const char* platform =
      PreferredPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                        std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
  if (platform != nullptr) qputenv("QT_QPA_PLATFORM", QByteArray(platform));
}

}  // namespace rflevel_window
