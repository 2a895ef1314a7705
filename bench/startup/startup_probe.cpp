// Measures one start of a windowed program on the X server of $DISPLAY: the time from exec
// until its window is mapped, then its memory one second later.
//
//   rflevel-startup-probe PROGRAM [ARGS...]
//
// Prints one line, "map_ms rss_kib pss_kib", and ends the program. "Mapped" is the MapNotify
// the server sends for the program's top-level window (under a reparenting window manager, for
// the frame that holds it); the window is told apart from others by its _NET_WM_PID.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "xcb_client.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kMapTimeout = std::chrono::seconds(30);
constexpr auto kSettleTime = std::chrono::seconds(1);

using xcb_client::Atom;

bool HasPid(xcb_connection_t* c, xcb_window_t window, xcb_atom_t net_wm_pid, pid_t pid) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, net_wm_pid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  if (reply == nullptr) return false;
  bool match = false;
  if (reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
    uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
    match = value == static_cast<uint32_t>(pid);
  }
  std::free(reply);
  return match;
}

// Whether `window`, or a window up to two levels below it (a frame's client), is the program's.
bool BelongsTo(xcb_connection_t* c, xcb_window_t window, xcb_atom_t net_wm_pid, pid_t pid,
               int depth = 2) {
  if (HasPid(c, window, net_wm_pid, pid)) return true;
  if (depth == 0) return false;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
  if (tree == nullptr) return false;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int count = xcb_query_tree_children_length(tree);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    found = BelongsTo(c, children[i], net_wm_pid, pid, depth - 1);
  }
  std::free(tree);
  return found;
}

// A field of /proc/PID/smaps_rollup ("Rss", "Pss"), in KiB; -1 when absent.
long MemoryField(pid_t pid, const std::string& field) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  const std::string prefix = field + ":";
  for (std::string line; std::getline(rollup, line);) {
    if (line.compare(0, prefix.size(), prefix) == 0) {
      return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
  }
  return -1;
}

// Waits for the MapNotify of the program's window; returns false on timeout or on its exit.
bool WaitForMap(xcb_connection_t* c, pid_t pid, Clock::time_point start,
                Clock::time_point& mapped) {
  const xcb_atom_t net_wm_pid = Atom(c, "_NET_WM_PID");
  pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
  while (Clock::now() - start < kMapTimeout) {
    xcb_generic_event_t* event = xcb_poll_for_event(c);
    if (event == nullptr) {
      if (xcb_connection_has_error(c) != 0) return false;
      if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
      poll(&fd, 1, 100);
      continue;
    }
    const auto now = Clock::now();
    if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
      const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
      if (BelongsTo(c, map->window, net_wm_pid, pid)) {
        mapped = now;
        std::free(event);
        return true;
      }
    }
    std::free(event);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const xcb_client::Display display = xcb_client::Connect(argv[0]);
  if (display.connection == nullptr) return 1;
  xcb_connection_t* c = display.connection;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, display.root, XCB_CW_EVENT_MASK, &mask);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(xcb_get_file_descriptor(c));
    // The program's own chatter would break up the figures.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  if (pid < 0) {
    std::perror("fork");
    return 1;
  }

  Clock::time_point mapped;
  const bool ok = WaitForMap(c, pid, start, mapped);
  long rss = -1;
  long pss = -1;
  if (ok) {
    std::this_thread::sleep_for(kSettleTime);
    rss = MemoryField(pid, "Rss");
    pss = MemoryField(pid, "Pss");
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  xcb_disconnect(c);
  if (!ok) {
    std::fprintf(stderr, "%s: no window of %s was mapped\n", argv[0], argv[1]);
    return 1;
  }
  const double ms = std::chrono::duration<double, std::milli>(mapped - start).count();
  std::printf("%.2f %ld %ld\n", ms, rss, pss);
  return 0;
}
