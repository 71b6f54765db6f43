// The colour-management wizard window: nine toggles drawn as pictures over a background, with the
// toggles' rules between each other and their hints in the status bar. It changes no setting. Its
// pictures are our own files in the program's System folder ("cmwizard0.bmp" .. "cmwizard9.bmp",
// 32-bit with alpha, and "cmwizard.idx", one line "x y" per picture), drawn at build time by
// scripts/generators/cm_wizard_pictures.cpp (see cm_dialogs.h).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "adjust/color/cm_dialogs.h"
#include "app/config/config.h"
#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/status_bar.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/translation.h"

// Shows a window of nine picture toggles and keeps them consistent with each other. The pictures
// are loaded before the window is made and stay in memory until it closes, because painting and
// hit testing both read them. Mouse movement sets the hovered flags by testing picture alpha, a
// click flips the hovered toggles, and painting draws from the on and hovered flags. These flags
// in wizard_toggles are the link between the three steps.
int32_t wizard_window = 0;
twizardtoggle wizard_toggles[10] = {};
int32_t wizard_preset = 1;
wizard_picture wizard_pictures[10] = {};
std::string wizard_picture_folder;

namespace {

tmenurecord* wizard_preset_menu = nullptr;
// These pointers own the bitmaps; wizard_pictures only borrows them, so free_wizard_pictures
// resets both arrays together.
tbmpimage* wizard_bitmaps[10] = {};

const char* const wizard_hints[10] = {
    "",
    "Turns on color management for images opened from disk.",
    "Turns on color management for images saved to disk.",
    "Turns on color management for images acquired from scanner or digital camera.",
    "Turns on color management for images being printed on your desktop printer.",
    "Turns on your monitor compensation.",
    "Turns on color management for images being printed on your separations printer.",
    "When this option is turned on your monitor will simulate output of your desktop printer.",
    "When this option is turned on your monitor will simulate output of your separations printer.",
    "Choose this option to make your desktop printer simulate output of your separations printer."};

// What turning toggle n on also does: the toggles turned on, then those turned off (0 ends a list).
struct twizardrule {
  int32_t on[2], off[3];
};
// Turning on 7, for instance, also turns on 4 and turns off 5 and 8. The zeros that fill unused
// places are skipped, which works because no toggle has the number 0.
const twizardrule wizard_rules[10] = {{},           {},           {},           {},
                                      {{}, {9}},    {{}, {7, 8}}, {},           {{4}, {5, 8}},
                                      {{6}, {5, 7}}, {{6}, {4}}};

// The window goes first, since its paint handler draws from the pictures freed here. The status
// text is emptied so that the last hint does not linger.
void wizard_close() {
  close_window(wizard_window);
  free_menu(wizard_preset_menu);
  free_wizard_pictures();
  show_status_text("");
}

// The pictures' origin on the screen: two pixels inside the paint area at object (1, 3).
void wizard_origin(int32_t& x, int32_t& y) {
  // The offsets must match the paint area's corner (1, 3) in colormgmt_wizard and the 2-pixel
  // inset in wizard_paint; otherwise the hit test drifts away from what is drawn.
  const tpixelrect a = object_area(wizard_window);
  x = a.x1 + 1 + 2, y = a.y1 + 3 + 2;
}

void wizard_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  draw_bitmap(x1 + 2 + wizard_pictures[0].x, y1 + 2 + wizard_pictures[0].y, wizard_pictures[0].bitmap);
  for (int32_t n = 1; n <= 9; ++n) {
    // A toggle that is neither on nor hovered is not drawn, so the background shows in its place.
    // One that is only hovered looks the same as one that is on; both together give the
    // highlighted form.
    const twizardtoggle& t = wizard_toggles[n];
    const wizard_picture& p = wizard_pictures[n];
    if (t.on && t.hovered) draw_bitmap_highlighted(x1 + 2 + p.x, y1 + 2 + p.y, p.bitmap);
    else if (t.on || t.hovered) draw_bitmap(x1 + 2 + p.x, y1 + 2 + p.y, p.bitmap);
  }
  // The face is a shared drawing setting, so it is put back after the caption.
  const int32_t face = current_face;
  current_face = 0;
  draw_text_centered(x1 + 465, y1 + 385, tr("Apply"), text_color);
  current_face = face;
}

// Ignores the click position and relies on the flags left by the last wizard_hover. Where pictures
// overlap, more than one toggle can flip.
void wizard_click(int32_t, int32_t) {
  bool flipped = false;
  for (int32_t n = 1; n <= 9; ++n)
    if (wizard_toggles[n].hovered) wizard_flip(n), flipped = true;
  if (flipped && window_in_use(wizard_window)) redraw_window(wizard_window);
  wait_seen_button_up(1);
}

void wizard_window_hover(int32_t x, int32_t y) { wizard_hover(x, y); }

}  // namespace

// Starts by dropping earlier pictures, so it can be called repeatedly. Each failure also frees
// what was loaded so far, so the caller finds either all ten pictures or none.
int32_t load_wizard_pictures() {
  free_wizard_pictures();
  const std::string folder = wizard_picture_folder.empty() ? std::string(system_folder.view()) : wizard_picture_folder;
  std::ifstream index(folder + "/cmwizard.idx");
  if (!index) return 1;
  for (int32_t n = 0; n < 10; ++n) {
    const std::string file = folder + "/cmwizard" + std::to_string(n) + ".bmp";
    // Tested apart from loading, so that a missing file (1) can be told from one that cannot be
    // read as a picture (2).
    if (!std::ifstream(file)) {
      free_wizard_pictures();
      return 1;
    }
    std::string line;
    int32_t x = 0, y = 0;
    char rest = 0;
    wizard_bitmaps[n] = load_bmp_image(file);
    // Line n of the index belongs to picture n. The final %c catches surplus text: "12 40"
    // converts two values and passes, "12 40 7" converts three and is refused. Blanks or a
    // carriage return at the end do no harm.
    const bool placed = std::getline(index, line) && std::sscanf(line.c_str(), "%d %d %c", &x, &y, &rest) == 2;
    const tbmpimage* b = wizard_bitmaps[n];
    // Only 32-bit pictures carry the alpha the toggles are tested against.
    if (!placed || !b || b->header[28] != 32 || x < 0 || y < 0 || x > 16000 || y > 16000) {
      free_wizard_pictures();
      return 2;
    }
    int32_t w = 0, h = 0;
    // BMP keeps width and height at offsets 18 and 22, which are not aligned for a 32-bit read,
    // hence the copy.
    std::memcpy(&w, b->header + 18, 4);
    std::memcpy(&h, b->header + 22, 4);
    wizard_pictures[n] = {x, y, w, h, b};
  }
  return 0;
}

void free_wizard_pictures() {
  for (tbmpimage*& b : wizard_bitmaps) free_bmp_image(b);
  for (wizard_picture& p : wizard_pictures) p = wizard_picture{};
}

bool wizard_check(int32_t n, int32_t x, int32_t y) {
  if (n < 0 || n > 9) return false;
  const wizard_picture& p = wizard_pictures[n];
  if (!p.bitmap) return false;
  // The rows are stored bottom-up, so y is mirrored: in a picture 10 high placed at y = 5, the
  // point y = 5 gives dy = 9, the last stored row, which is the top one.
  const int32_t dx = x - p.x, dy = (p.height - 1) - (y - p.y);
  if (dx < 0 || dx >= p.width || dy < 0 || dy >= p.height) return false;
  // At 4 bytes a pixel the rows need no padding, and the fourth byte is the alpha. With width 20,
  // dx = 3 and dy = 9 the index is 183 * 4 + 3 = 735.
  return p.bitmap->pixels()[(size_t(dy) * p.width + dx) * 4 + 3] > 0;
}

void wizard_flip(int32_t n) {
  if (n < 1 || n > 9) return;
  twizardtoggle& t = wizard_toggles[n];
  t.on = t.on ? 0 : -1;
  if (t.on) {
    for (int32_t k : wizard_rules[n].on)
      if (k) wizard_toggles[k].on = -1;
    for (int32_t k : wizard_rules[n].off)
      if (k) wizard_toggles[k].on = 0;
  } else if (n == 4) {
    // Toggle 7 depends on 4, which its own rule turns on, so it cannot stay on once 4 is off.
    wizard_toggles[7].on = 0;
  } else if (n == 6) {
    // Toggles 8 and 9 both depend on 6 in the same way.
    wizard_toggles[8].on = wizard_toggles[9].on = 0;
  }
  // After a flip by hand no ready-made preset is claimed any more: item 1 is "Custom settings...".
  wizard_preset = 1;
}

void wizard_hover(int32_t x, int32_t y) {
  if (!window_in_use(wizard_window)) return;
  // x, y are relative to the window's outer corner; the pictures' origin lies inside its objects.
  int32_t ox = 0, oy = 0;
  wizard_origin(ox, oy);
  const twinrecord& w = window_table[wizard_window];
  // Goes through screen coordinates: with the window at x1 = 100 and the pictures' origin at 110,
  // x = 30 becomes 20.
  const int32_t px = x + w.x1 - ox, py = y + w.y1 - oy;
  bool changed = false;
  std::string hint;
  for (int32_t n = 1; n <= 9; ++n) {
    const int32_t hovered = wizard_check(n, px, py) ? -1 : 0;
    // Where pictures overlap, the highest number supplies the hint.
    if (hovered) hint = tr(wizard_hints[n]);
    changed = changed || hovered != wizard_toggles[n].hovered;
    wizard_toggles[n].hovered = hovered;
  }
  // Compared first, so the status bar is written only on a change; leaving all toggles gives an
  // empty hint, which clears it.
  if (hint != status_text.view()) show_status_text(hint);
  // Moving about within the same picture changes no flag and so causes no repaint.
  if (changed) redraw_window(wizard_window);
}

void colormgmt_wizard() {
  if (window_in_use(wizard_window)) return;
  // An open settings dialog is closed as if cancelled, which also frees its lists.
  if (window_in_use(cm_window)) colormgmt_cancel();
  // On failure the loader has already released its pictures, so these cases can return at once.
  switch (load_wizard_pictures()) {
    case 1:
      message(tr("Error loading color management wizard library."));
      return;
    case 2:
      message(tr("Color management wizard library corrupt."));
      return;
    default:
      break;
  }
  // The toggles live at file level, so the state of an earlier session must be cleared, hover
  // flags included.
  for (twizardtoggle& t : wizard_toggles) t = twizardtoggle{};
  new_menu();
  for (const char* p : {"Custom settings...", "Color management off", "Optimized for desktop printing",
                        "Optimized for the web design", "Optimized for professional output"})
    add_menu_item(tr(p), 0);
  wizard_preset_menu = get_current_menu();
  wizard_preset = 1;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(524, 435, x1, y1, x2, y2);
  wizard_window = create_window(x1, y1, x2, y2, tr("Color management wizard"),
                                wf_close | wf_modal | wf_size_grip | wf_no_focus);
  if (!wizard_window) {
    free_menu(wizard_preset_menu);
    free_wizard_pictures();
    return;
  }
  window_table[wizard_window].close_proc = wizard_close;
  window_table[wizard_window].hover_proc = wizard_window_hover;
  begin_objects();
  // The paint and mouse areas cover the same rectangle, so clicks are taken wherever the pictures
  // are drawn.
  add_paint_area(1, 3, 516, 410, wizard_paint);
  add_mouse_area(1, 3, 516, 410, wizard_click);
  add_dropdown(10, 385, 250, 402, wizard_preset_menu, &wizard_preset);
  add_plain_button(253, 385, 280, 402, "+", 0);
  add_plain_button(283, 385, 310, 402, "-", 0);
  end_objects(wizard_window);
  show_window(wizard_window);
}
