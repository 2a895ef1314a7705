// A small X client for the X11 test: asks the window manager, the way a pager or a task bar
// would, to maximise or to close a window, which xdotool cannot do.
//
//   rflevel-x11-probe maximize WINDOW
//   rflevel-x11-probe close WINDOW
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "xcb_client.h"

namespace {

using xcb_client::Atom;

// Sends a window manager request about `window` to the root window, as the EWMH has it.
void SendRequest(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                 uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  event.data.data32[0] = d0;
  event.data.data32[1] = d1;
  event.data.data32[2] = d2;
  event.data.data32[3] = d3;
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  // A round trip, so that the request has reached the server before we disconnect.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

constexpr uint32_t kAdd = 1;          // _NET_WM_STATE action
constexpr uint32_t kFromPager = 2;    // source indication: a pager or task bar
constexpr uint32_t kCurrentTime = 0;  // XCB_CURRENT_TIME

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc == 3 ? argv[1] : "";
  if (command != "maximize" && command != "close") {
    std::fprintf(stderr, "usage: %s maximize|close WINDOW\n", argv[0]);
    return 2;
  }
  const xcb_client::Display display = xcb_client::Connect(argv[0]);
  if (display.connection == nullptr) return 1;
  xcb_connection_t* c = display.connection;
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
  const xcb_window_t root = display.root;
  if (command == "maximize") {
    SendRequest(c, root, window, Atom(c, "_NET_WM_STATE"), kAdd,
                Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                kFromPager);
  } else {
    SendRequest(c, root, window, Atom(c, "_NET_CLOSE_WINDOW"), kCurrentTime, kFromPager, 0, 0);
  }
  xcb_disconnect(c);
  return 0;
}
