// The few pieces of plain XCB that the X11 test's probe and the start-up probe share: the
// connection to $DISPLAY with its root window, and atoms by name.
#ifndef RFLEVEL_TESTS_X11_XCB_CLIENT_H_
#define RFLEVEL_TESTS_X11_XCB_CLIENT_H_

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace xcb_client {

struct Display {
  xcb_connection_t* connection;
  xcb_window_t root;
};

// The connection to the X server of $DISPLAY and the root window of its default screen; on
// failure, a message naming `program` and nothing (the connection is null).
inline Display Connect(const char* program) {
  int screen_number = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(c) != 0) {
    std::fprintf(stderr, "%s: cannot open the display\n", program);
    xcb_disconnect(c);
    return {nullptr, XCB_WINDOW_NONE};
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&it);
  return {c, it.data->root};
}

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace xcb_client

#endif  // RFLEVEL_TESTS_X11_XCB_CLIENT_H_
