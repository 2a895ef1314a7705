// Drives a running rflevel through the X server of $DISPLAY as a user at the keyboard would
// (XTEST key presses into the focused window) and reports the program's memory as it goes.
//
//   rflevel-soak-driver PID WM_PID KEYS KEY_STEP BOXES BOX_STEP
//
// The window must be shown with the focus in Edit1. Then:
//   1. KEYS keys typed into Edit1, "12345" and five backspaces over and over, so that every key
//      rewrites the other five fields; RSS after every KEY_STEP keys;
//   2. Tab, "1" typed into Edit2, which writes Edit1 anew; RSS;
//   3. Shift+Tab back to Edit1, "4942" typed over its selected text, and BOXES times "8" typed
//      (49428 dBμV: the mW level overflows, the error box opens and the key is not applied) and
//      the box closed by Escape; RSS after every BOX_STEP boxes.
// Each RSS is taken once the program and the window manager have gone idle: keys sent at this
// pace leave the window manager far behind (each key press changes the window's user time,
// which it is told of), and a box would be framed only when it has caught up. Prints one line
// per figure: "PHASE COUNT RSS_KIB".
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "xcb_client.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFocusTimeout = std::chrono::seconds(10);
constexpr auto kIdleInterval = std::chrono::milliseconds(200);

constexpr xcb_keysym_t kBackSpace = 0xff08;
constexpr xcb_keysym_t kTab = 0xff09;
constexpr xcb_keysym_t kEscape = 0xff1b;
constexpr xcb_keysym_t kShift = 0xffe1;

struct Driver {
  xcb_connection_t* c;
  xcb_window_t root;
  pid_t pid;
  pid_t wm_pid;
  std::vector<xcb_keysym_t> keysyms;
  std::size_t per_keycode = 0;
  xcb_keycode_t min_keycode = 0;

  void LoadKeyboardMapping() {
    const xcb_setup_t* setup = xcb_get_setup(c);
    min_keycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (reply == nullptr) return;
    per_keycode = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
    std::free(reply);
  }

  // The keycode whose unshifted keysym is `sym`; 0 when the keyboard has none.
  xcb_keycode_t Keycode(xcb_keysym_t sym) const {
    for (std::size_t i = 0; per_keycode > 0 && i < keysyms.size(); i += per_keycode) {
      if (keysyms[i] == sym) return static_cast<xcb_keycode_t>(min_keycode + i / per_keycode);
    }
    return 0;
  }

  void Press(xcb_keycode_t code) {
    xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root, 0, 0, 0);
  }

  xcb_window_t Focus() {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus =
        reply != nullptr ? reply->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    std::free(reply);
    return focus;
  }

  // Waits until the input focus is (`is` true) or is not `window`.
  bool WaitForFocus(xcb_window_t window, bool is) {
    const auto start = Clock::now();
    while (Clock::now() - start < kFocusTimeout) {
      if ((Focus() == window) == is) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }

  // The processor time of `process` so far, in clock ticks.
  static long CpuTicks(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t paren = text.rfind(')');
    if (paren == std::string::npos) return -1;
    std::istringstream fields(text.substr(paren + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state ... cmajflt
    long utime = 0;
    long stime = 0;
    fields >> utime >> stime;
    return utime + stime;
  }

  // Once the server has taken every key sent and the program and the window manager have
  // stopped working on them.
  void WaitIdle() {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    long before = CpuTicks(pid) + CpuTicks(wm_pid);
    for (;;) {
      std::this_thread::sleep_for(kIdleInterval);
      const long now = CpuTicks(pid) + CpuTicks(wm_pid);
      if (now == before) return;
      before = now;
    }
  }

  long RssKib() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.compare(0, 6, "VmRSS:") == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
  }

  void Report(const char* phase, long count) {
    WaitIdle();
    std::printf("%s %ld %ld\n", phase, count, RssKib());
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s PID WM_PID KEYS KEY_STEP BOXES BOX_STEP\n", argv[0]);
    return 2;
  }
  const xcb_client::Display display = xcb_client::Connect(argv[0]);
  if (display.connection == nullptr) return 1;
  Driver d{display.connection,
           display.root,
           static_cast<pid_t>(std::atol(argv[1])),
           static_cast<pid_t>(std::atol(argv[2])),
           {},
           0,
           0};
  const long keys = std::atol(argv[3]);
  const long key_step = std::max(1L, std::atol(argv[4]));
  const long boxes = std::atol(argv[5]);
  const long box_step = std::max(1L, std::atol(argv[6]));
  d.LoadKeyboardMapping();
  std::vector<xcb_keycode_t> digits;
  for (char ch = '0'; ch <= '9'; ++ch) digits.push_back(d.Keycode(static_cast<xcb_keysym_t>(ch)));
  const xcb_keycode_t backspace = d.Keycode(kBackSpace);
  const xcb_keycode_t tab = d.Keycode(kTab);
  const xcb_keycode_t escape = d.Keycode(kEscape);
  for (const xcb_keycode_t code :
       {digits[1], digits[2], digits[4], digits[8], d.Keycode(kShift), backspace, tab, escape}) {
    if (code == 0) {
      std::fprintf(stderr, "%s: the keyboard lacks a key the run needs\n", argv[0]);
      return 1;
    }
  }
  const xcb_window_t main_window = d.Focus();

  d.Report("start", 0);
  // 1. Typing into one field.
  const xcb_keycode_t cycle[10] = {digits[1], digits[2], digits[3], digits[4], digits[5],
                                   backspace, backspace, backspace, backspace, backspace};
  for (long i = 0; i < keys;) {
    const long end = std::min(keys, i + key_step);
    for (; i < end; ++i) {
      d.Press(cycle[i % 10]);
      // Now and then a round trip, so that the requests do not pile up unread.
      if (i % 500 == 499)
        std::free(xcb_get_input_focus_reply(d.c, xcb_get_input_focus(d.c), nullptr));
    }
    d.Report("keys", i);
  }
  // 2. Another field typed into, which writes Edit1 anew.
  d.Press(tab);
  d.Press(digits[1]);
  d.Report("edit2", 1);
  // 3. Error boxes.
  const xcb_keycode_t shift = d.Keycode(kShift);
  xcb_test_fake_input(d.c, XCB_KEY_PRESS, shift, XCB_CURRENT_TIME, d.root, 0, 0, 0);
  d.Press(tab);
  xcb_test_fake_input(d.c, XCB_KEY_RELEASE, shift, XCB_CURRENT_TIME, d.root, 0, 0, 0);
  for (const int digit : {4, 9, 4, 2}) d.Press(digits[static_cast<std::size_t>(digit)]);
  d.WaitIdle();
  for (long i = 0; i < boxes;) {
    const long end = std::min(boxes, i + box_step);
    for (; i < end; ++i) {
      d.Press(digits[8]);
      xcb_flush(d.c);
      if (!d.WaitForFocus(main_window, false)) {
        std::fprintf(stderr, "%s: box %ld did not take the focus\n", argv[0], i + 1);
        return 1;
      }
      d.Press(escape);
      xcb_flush(d.c);
      if (!d.WaitForFocus(main_window, true)) {
        std::fprintf(stderr, "%s: box %ld did not give the focus back\n", argv[0], i + 1);
        return 1;
      }
    }
    d.Report("boxes", i);
  }
  xcb_disconnect(d.c);
  return 0;
}
