// Which windowing platform the program asks the toolkit for.
#ifndef RFLEVEL_WINDOW_PLATFORM_CHOICE_H_
#define RFLEVEL_WINDOW_PLATFORM_CHOICE_H_

namespace rflevel_window {

// The platform list to ask for, or nullptr to leave the toolkit's own choice, from the values of
// QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY and XDG_SESSION_TYPE (nullptr when unset). Only on
// X11 can a window ask to stay on top and to be translucent, so a Wayland session that also
// offers X11 gets X11, with Wayland as the fallback; a platform the user chose is kept.
const char* PreferredPlatform(const char* qt_qpa_platform, const char* display,
                              const char* wayland_display, const char* xdg_session_type);

// Applies PreferredPlatform to this process's environment. Call before the application object.
void PreferX11Platform();

}  // namespace rflevel_window

#endif  // RFLEVEL_WINDOW_PLATFORM_CHOICE_H_
