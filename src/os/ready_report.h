// The readiness report, for tests that drive the real program from outside as a user does, through
// the window system. A test cannot see when the program has taken its input and drawn the answer;
// guessing it with pauses fails on a busy machine and hides lost input behind retries. So, when the
// environment names a descriptor open for writing in GAVRO_READY_FD (a socket or a pipe), the event
// pump writes one line there each time it goes to sleep with every event taken: the loop that
// pumped has then handled all input that came before and drawn what it draws. The line:
//
//   ready pass=<n> mark=<m> loop=<name> modal=<0|1> image=<n> window=<n> rect=<x1>,<y1>,<x2>,<y2> title=<caption>
//
// pass counts the reports from 1; mark is the newest mark taken; loop names the loop that pumped
// (below; a name may hold blanks, so a field runs up to the next field's " key=") and modal is 1
// unless that is the main loop; image is the current image and window the focused window (0 =
// none) with its rectangle on the screen, frame included (all 0 without a window), and its caption,
// which runs to the end of the line.
//
// A mark is a number a test puts in the property "GAVRO_READY_MARK" (INTEGER, 32 bits) of the
// program's top-level window after its input. The pump reads the property before each report; the
// window system answers behind every event that came before the change, so when no event came in
// with the answer, a report whose mark is that number or later says the input was taken and drawn.
// (A client message would be simpler, but SDL 1.2 mixes up the window-system messages of its queue
// when it takes an event out of the queue's middle, as it does with exposures and resizes.)
//
// Without the variable the report is off: the pump's sleep tests one flag. GUI thread only.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// Names the loop that pumps for the reports while the record lives. Loops nest and the innermost
// name counts. The main loop names only its own call of the pump "main"; a pump that sleeps outside
// every named loop belongs to a loop that pumps while a mouse button is held ("held": painting and
// dragging) or to another modal loop ("modal").
struct tpumploop {
  explicit tpumploop(const char* name);
  ~tpumploop();
  tpumploop(const tpumploop&) = delete;
  tpumploop& operator=(const tpumploop&) = delete;
  const char* outer;
};
constexpr const char* main_pump_loop = "main";

// The current image for the reports (0 = none). Filled by the image unit's set-up (image_init,
// image/documents/image_setup.cpp).
extern int32_t (*ready_image_hook)();
// A window's rectangle on the screen, edges included.
struct treadyrect {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The focused window for the reports (0 = none), its caption into caption and its rectangle into
// rect. Filled by the GUI library's set-up (gui_setup, gui/dialogs/gui_setup.cpp).
extern int32_t (*ready_window_hook)(string255& caption, treadyrect& rect);

// True when a test asked for the reports. The environment is read once, at the first call.
bool ready_report_on();
// Writes one report when they are on: called by the pump as it goes to sleep with nothing left to
// take. Reading the mark may bring events in; the pump must look at the window system's queue again
// before it sleeps (no report is written then).
void report_ready();
// The name of the loop that pumps now, as the next report would give it.
const char* pump_loop_name();
