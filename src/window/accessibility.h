// What the window shows to assistive technology (screen readers, on-screen keyboards, speech
// input, automation), through the toolkit's accessibility interfaces:
//   - the main window: a frame (role Window) named by its caption, with the action "help"
//     (shown as "帮助"), which opens the help box as the menu item does;
//   - the panel: a plain pane, with the action "ShowMenu", which opens its context menu;
//   - each field: an editable text named by its unit and described, labelled by its unit label
//     (and the label a label for it); its text, caret and selection readable and settable, and
//     every edit (set the whole text, insert, delete, cut, paste) judged by the field exactly as
//     a paste over the same range is: a refused edit leaves the field as it was, an admitted one
//     rewrites the other five.
// The boxes that an action or an edit opens are shown once the call has been answered, so that
// the caller does not wait for the user to close them.
#ifndef RFLEVEL_WINDOW_ACCESSIBILITY_H_
#define RFLEVEL_WINDOW_ACCESSIBILITY_H_

#include <QString>

namespace rflevel_window {

// The name of the main window's action that opens the help box.
inline constexpr char kHelpActionName[] = "help";

// Makes the toolkit build the interfaces above for the window's components. Safe to call more
// than once; it must run before the toolkit first asks for one of them.
void InstallAccessibleInterfaces();

}  // namespace rflevel_window

#endif  // RFLEVEL_WINDOW_ACCESSIBILITY_H_
