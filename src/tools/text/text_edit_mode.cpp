// The text tool's edit mode: its start, its loop, the canvas clicks and the two ways it ends (see
// text_edit_mode.h).
#include "tools/text/text_edit_mode.h"

#include <algorithm>
#include <vector>

#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "app/resources/fonts.h"
#include "app/resources/keyboard_layouts.h"
#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "app/ui/message.h"
#include "gui/draw/rubber_shapes.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/hover.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "render/canvas/image_window.h"
#include "render/canvas/image_window_edittarget.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/undo_history.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_zoom.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "tools/text/glyph_cache.h"
#include "tools/text/text_edit_internal.h"
#include "tools/text/text_faces.h"
#include "tools/text/text_input.h"
#include "tools/text/text_keymap.h"
#include "tools/text/text_layer.h"
#include "tools/text/text_layout.h"
#include "tools/text/text_spellmarks.h"
#include "tools/text/text_state.h"

int32_t charmap_window = 0;
int32_t edit_image = 0, edit_window = 0, edit_layer = 0;

namespace {

constexpr int32_t title_buttons = wf_close | wf_minimize | wf_maximize;
constexpr int32_t blink_ms = 500;
int32_t saved_title_buttons = 0;

// The topmost visible text layer whose box (moved by the layer's position) holds the point; 0 none.
int32_t text_layer_at(const timagerecord& r, int32_t x, int32_t y) {
  int32_t hit = 0;
  for (int32_t i = 1; i <= r.layer_count; ++i) {
    const tlayerrecord& l = r.layers[i - 1];
    if (!l.visible || l.kind != layer_kind_text || !l.text_record) continue;
    const ttextlayerrecord& t = *l.text_record;
    if (t.box_x1 + l.x <= x && x <= t.box_x2 + l.x && t.box_y1 + l.y <= y && y <= t.box_y2 + l.y) hit = i;
  }
  return hit;
}

// The rubber band of a new text box from the press point; the box in image pixels. The band stays
// in the window's canvas area, and each showing and its hiding is one drawing step inside it
// (show_rubber_box): the drag pumps events between them, where a window repainted through the back
// buffer empties the clip stack.
void drag_new_box(int32_t image, int32_t window) {
  const int32_t px = mouse_x, py = mouse_y;
  const tpixelrect canvas = canvas_area_rect(window);
  int32_t ex = px, ey = py, seen_x = px, seen_y = py;
  bool shown = false;
  while (mouse_left && !quit_requested) {
    processmessages_for_pointer();
    if (mouse_x == seen_x && mouse_y == seen_y) continue;
    seen_x = ex = mouse_x, seen_y = ey = mouse_y;
    set_cursor(5);
    int32_t x1, y1, x2, y2;
    snap_screenrect(image, std::min(px, ex), std::min(py, ey), std::max(px, ex), std::max(py, ey), x1, y1, x2, y2);
    show_rubber_box(canvas, x1, y1, x2, y2);
    shown = true;
  }
  if (shown) {
    hide_rubber_box(canvas);
    set_cursor(1);
  }
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (px != ex || py != ey) {
    int32_t sx1, sy1, sx2, sy2;
    snap_screenrect(image, std::min(px, ex), std::min(py, ey), std::max(px, ex), std::max(py, ey), sx1, sy1, sx2, sy2);
    screen_to_image(image, sx1, sy1, x1, y1);
    screen_to_image(image, sx2, sy2, x2, y2);
  } else {
    screen_to_image(image, px, py, x1, y1);
    x2 = x1, y2 = y1;
  }
  // A click without a drag makes a box of 321 x 201 pixels at the clicked pixel.
  if (x1 == x2 && y1 == y2) x2 = x1 + 320, y2 = y1 + 200;
  text_box = {x1, y1, x2, y2};
  text_frame_flag = 0;
}

// A new text layer above the current one; false when the history step could not be recorded.
bool start_new_text(int32_t image, int32_t window) {
  text_caret = 0;
  text_charcount = 0;
  text_fontcount = 0;
  text_chars = nullptr;
  text_fonts = nullptr;
  drag_new_box(image, window);
  timagerecord& r = *image_record(image);
  const int32_t layer = add_layer(image, r.width, r.height, 255, 255, 255, 255);
  tlayerrecord* l = image_layer(image, layer);
  if (!l) return false;
  l->kind = layer_kind_text;
  l->locks = layer_lock_pixels;
  l->name = tr("Text");
  if (!undo_add(image, layer, undo_kind_layer_added, tr("text"))) {
    free_layer(image, layer);
    return false;
  }
  edit_layer = layer;
  text_state = 1;
  return true;
}

// Opens the text layer; false when its record is of a newer format (the history step stays).
bool open_text(int32_t image, int32_t layer, int32_t x, int32_t y) {
  timagerecord& r = *image_record(image);
  r.current_layer = layer;
  if (!undo_add(image, layer, undo_kind_text, tr("text"))) return false;
  if (tundostep* step = undo_newest_step(image)) step->after_undo = rerender_textlayer;
  const tlayerrecord& l = *image_layer(image, layer);
  if (l.text_record->version > text_record_version) {
    message(tr("You cannot edit this layer as it was created in a newer format."));
    return false;
  }
  edit_layer = layer;
  textlayer_take_over(image, layer);
  text_caret = text_pick_caret(image, x, y);
  text_state = 2;
  if (text_caret > 0) {
    // The character before the caret gives the attributes new characters are set in.
    const ttextchar& c = text_chars[text_caret - 1];
    text_ink[0] = c.red, text_ink[1] = c.green, text_ink[2] = c.blue;
    if (const ttextfont* f = text_font_entry(c.font)) {
      text_font = f->family.view();
      text_font_size = f->size / 64;
      text_style = f->style_index;
    }
    if (tooloptions_window != 0) redraw_window(tooloptions_window);
  }
  return true;
}

void redraw_bar() {
  if (infobar_window != 0) redraw_window(infobar_window);
}

void give_buttons_back() {
  if (window_in_use(edit_window)) window_table[edit_window].flags |= saved_title_buttons;
}

// What both ends do: the faces closed, the word list and the glyph cache freed.
void leave_edit_state() {
  text_editing = 0;
  text_caret_hide();
  textfonts_close();
  text_spelling_end();
  text_charcount = 0;
  glyphcache_free();
  set_layers_changed();
}

void accept_edit() {
  text_record_follow();
  tlayerrecord* l = image_layer(edit_image, edit_layer);
  if (l) {
    if (!l->text_record) {
      mem_alloc(l->text_record, int64_t{sizeof(ttextlayerrecord)});
      *l->text_record = ttextlayerrecord{};
    }
    ttextlayerrecord& t = *l->text_record;
    t.version = text_record_version;
    t.font_count = text_fontcount;
    t.char_count = text_charcount;
    t.fonts = text_fonts;
    t.chars = text_chars;
    t.fonts_size = text_fontcount * 256;
    t.chars_size = text_charcount * static_cast<int32_t>(sizeof(ttextchar));
    t.box_x1 = text_box.x1 - l->x, t.box_y1 = text_box.y1 - l->y;
    t.box_x2 = text_box.x2 - l->x, t.box_y2 = text_box.y2 - l->y;
    t.frame_flag = text_frame_flag;
    t.thumb_size = text_thumbnail_size;
    l->text_record_size = static_cast<int32_t>(sizeof(ttextlayerrecord));
  } else {
    mem_free(text_chars);
    mem_free(text_fonts);
  }
  leave_edit_state();
  text_fonts = nullptr;
  text_chars = nullptr;
  if (timagerecord* r = image_record(edit_image)) {
    r->modified = -1;
    stamp_image_change(*r);
  }
  give_buttons_back();
  invalidate_image(edit_image);
  waitwhilerender(edit_image);
  text_state = 0;
  redraw_bar();
}

void cancel_edit() {
  give_buttons_back();
  const tlayerrecord* l = image_layer(edit_image, edit_layer);
  const bool owned_by_record = l && l->text_record;
  text_record_follow();
  leave_edit_state();
  // An opened layer's record holds the live blocks, which the undo frees with it; the blocks of a
  // new text belong to nobody else.
  if (!owned_by_record) {
    mem_free(text_chars);
    mem_free(text_fonts);
  }
  text_chars = nullptr;
  text_fonts = nullptr;
  image_undo(edit_image);
  text_state = 0;
  redraw_bar();
}

// The screen corners of the text box; at magnifying zooms the far corner covers its last pixel.
void box_on_screen(int32_t image, int32_t& sx1, int32_t& sy1, int32_t& sx2, int32_t& sy2) {
  image_to_screen(image, text_box.x1, text_box.y1, sx1, sy1);
  image_to_screen(image, text_box.x2, text_box.y2, sx2, sy2);
  const timagerecord* r = image_record(image);
  if (r && r->zoom > 0) sx2 += r->zoom - 1, sy2 += r->zoom - 1;
}

// Which edges each handle moves: x1, y1, x2, y2.
constexpr bool handle_edges[8][4] = {{true, true, false, false}, {false, true, true, false},
                                     {true, false, false, true}, {false, false, true, true},
                                     {false, true, false, false}, {false, false, false, true},
                                     {true, false, false, false}, {false, false, true, false}};

void redraw_all_characters() {
  textchars_clear(edit_image, edit_layer, 1, text_charcount);
  text_render(edit_image, edit_layer, 1, text_charcount);
}

void canvas_click(int32_t u, int32_t v) {
  int32_t x = 0, y = 0;
  if (const int32_t h = textbox_handle_at(edit_image, u, v)) {
    const bool* e = handle_edges[h - 1];
    textbox_drag_handle(edit_image, edit_layer, e[0], e[1], e[2], e[3]);
    return;
  }
  int32_t sx1, sy1, sx2, sy2;
  box_on_screen(edit_image, sx1, sy1, sx2, sy2);
  text_caret_hide();
  screen_to_image(edit_image, u, v, x, y);
  if (u < sx1 || u > sx2 || v < sy1 || v > sy2) {
    redraw_window(edit_window);
    const tlayerrecord* l = image_layer(edit_image, edit_layer);
    const int32_t old_x = l ? l->x : 0, old_y = l ? l->y : 0;
    call_hook(movelayer_hook, edit_image, x, y, 0, 0);
    if (l) {
      const int32_t dx = l->x - old_x, dy = l->y - old_y;
      text_box = {text_box.x1 + dx, text_box.y1 + dy, text_box.x2 + dx, text_box.y2 + dy};
    }
    redraw_all_characters();
    redraw_window(edit_window);
    return;
  }
  text_caret = text_pick_caret(edit_image, x, y);
  text_update_caret();
}

// The windows that work during edit mode besides the image's own.
bool works_in_edit_mode(int32_t window) {
  if (window == 0) return false;
  if (window == tooloptions_window || window == charmap_window || window == infobar_window) return true;
  return window_table[window].close_proc == message_ok;
}

// A left press at the pointer position read in this pass; false when it ends edit mode.
bool left_press(int32_t px, int32_t py) {
  const int32_t window = window_at(px, py);
  if (window == 0 || window == tools_window) {
    text_state = 3;
    return false;
  }
  if (works_in_edit_mode(window)) {
    text_caret_hide();
    click_window(window);
    if (text_state == 0 || text_state == 3) return false;
    text_apply_changed_font();
    return true;
  }
  if (window != edit_window) {
    flash_window(edit_image != 0 ? edit_window : window);
    return true;
  }
  const tpixelrect canvas = canvas_area_rect(window);
  if (px < canvas.x1 || px > canvas.x2 || py < canvas.y1 || py > canvas.y2) {
    text_caret_hide();
    click_window(window);
    text_update_caret();
    return true;
  }
  canvas_click(px, py);
  return true;
}

// The edit loop; returns when the edit is to be accepted (text_state other than 0) or cancelled.
void edit_loop() {
  uint32_t last_blink = get_ticks();
  bool show = true;
  forget_unseen_clicks();
  for (;;) {
    if (show && !text_caret_shown()) text_caret_show();
    show = true;
    track_hover(-1);
    processmessages();
    // The position of this pass: asking for the button below may pump further moves already.
    const int32_t px = mouse_x, py = mouse_y;
    if (quit_requested) {
      text_state = 3;
      return;
    }
    if (timer_tick) {
      timer_tick = 0;
      if (get_ticks() - last_blink > blink_ms) {
        if (text_caret_shown()) text_caret_hide();
        else text_caret_show();
        last_blink = get_ticks();
      }
      show = false;
      continue;
    }
    if (key_pending()) {
      text_caret_hide();
      int32_t symbol = 0, unicode = 0, modifiers = 0;
      uint8_t character = 0;
      pop_key(symbol, unicode, modifiers, character);
      if (!text_edit_key(symbol, unicode, modifiers)) {
        text_state = 3;
        return;
      }
      continue;
    }
    if (take_click(1)) {
      if (!left_press(px, py)) return;
    } else if (mouse_middle) {
      text_caret_hide();
      image_pan(edit_image, true, true, 1.0f);
      text_update_caret();
    } else if (mouse_wheel != 0) {
      const int32_t step = mouse_wheel;
      mouse_wheel = 0;
      text_caret_hide();
      const timagerecord* r = image_record(edit_image);
      if (r) image_setzoom(edit_image, mouse_x, mouse_y, r->zoom + (step > 0 ? 2 : -2), false, zoom_fit_window != 0);
      text_caret_valid = 0;
      text_update_caret();
    } else if (mouse_right) {
      text_caret_hide();
      text_edit_context_menu();
    }
  }
}

}  // namespace

int32_t textbox_handle_at(int32_t image, int32_t sx, int32_t sy) {
  int32_t sx1, sy1, sx2, sy2;
  box_on_screen(image, sx1, sy1, sx2, sy2);
  const int32_t mx = sx1 + (sx2 - sx1) / 2, my = sy1 + (sy2 - sy1) / 2;
  const int32_t points[8][2] = {{sx1, sy1}, {sx2, sy1}, {sx1, sy2}, {sx2, sy2},
                                {mx, sy1},  {mx, sy2},  {sx1, my},  {sx2, my}};
  for (int32_t h = 0; h < 8; ++h)
    if (std::abs(sx - points[h][0]) <= 2 && std::abs(sy - points[h][1]) <= 2) return h + 1;
  return 0;
}

void textbox_drag_handle(int32_t image, int32_t layer, bool fx1, bool fy1, bool fx2, bool fy2) {
  const timagerecord* r = image_record(image);
  while (mouse_left && !quit_requested) {
    processmessages_for_pointer();
    int32_t x = 0, y = 0;
    screen_to_image(image, mouse_x, mouse_y, x, y);
    if (fx1) text_box.x1 = x;
    if (fx2) text_box.x2 = x;
    if (fy1) text_box.y1 = y;
    if (fy2) text_box.y2 = y;
    if (text_box.x2 < text_box.x1) std::swap(text_box.x1, text_box.x2), std::swap(fx1, fx2);
    if (text_box.y2 < text_box.y1) std::swap(text_box.y1, text_box.y2), std::swap(fy1, fy2);
    if (r && r->window != 0) redraw_window_client(r->window);
  }
  textlayer_clear_pixels(image, layer);
  textchars_clear(image, layer, 1, text_charcount);
  text_render(image, layer, 1, text_charcount);
}

bool textedit_state(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  if (text_editing != -1) return false;
  x1 = text_box.x1, y1 = text_box.y1, x2 = text_box.x2, y2 = text_box.y2;
  return true;
}

void text_accept_button() { text_state = 3; }
void text_cancel_button() { text_state = 0; }

void edit_textlayer(int32_t image, int32_t x, int32_t y) {
  if (font_family_count <= 0) {
    message(tr("As there are no fonts installed on this computer it is not possible to edit text."));
    return;
  }
  if (keyboard_layout_count <= 0) {
    message(format_ansi(tr("You are missing keyboard definitions in your %s/System directory."), "Gavro Atelier"));
    return;
  }
  timagerecord* r = image_record(image);
  if (!r) return;
  // Until the user picks one on the Tool options window, keys go through the default layout.
  if (keyboard_current < 1 || keyboard_current > keyboard_layout_count) keyboard_current = default_keyboard_layout;
  glyphcache_reset(int64_t{glyphcache_kb} * 1024);
  if (r->has_selection) call_hook(deselect_hook, image);
  image_set_edittarget(image, 0);
  edit_image = image;
  edit_window = r->window;
  const int32_t hit = text_layer_at(*r, x, y);
  text_sel_start = text_sel_end = -1;
  if (hit == 0 ? !start_new_text(image, edit_window) : !open_text(image, hit, x, y)) {
    glyphcache_free();
    return;
  }
  text_editing = -1;
  text_applied_family = text_font.view();
  text_applied_style = text_style;
  text_applied_size = text_font_size;
  std::copy(text_ink, text_ink + 3, text_applied_ink);
  text_update_caret();
  if (window_in_use(edit_window)) {
    saved_title_buttons = window_table[edit_window].flags & title_buttons;
    window_table[edit_window].flags &= ~title_buttons;
    redraw_window(edit_window);
  }
  if (layers_window != 0) redraw_window(layers_window);
  redraw_bar();
  text_caret_valid = 0;
  edit_loop();
  if (text_state == 0) cancel_edit();
  else accept_edit();
}
