// The clicks and drags of the Layers window's layer list and the Layer tab's buttons (see
// layer_list_click.h).
#include "layers/window/layer_list_click.h"

#include <algorithm>
#include <string>
#include <utility>

#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/selection/layer_masks.h"
#include "layers/stack/layer_commands.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/layers_hooks.h"
#include "layers/window/layers_window.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "render/canvas/image_window_edittarget.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "app/config/tool_numbers.h"
#include "app/config/settings_tools.h"
#include "app/run/main_loop.h"

namespace {

// Turns clicks in the layer list into changes of the image, runs layer drags and serves the menus
// of the Layer tab's buttons. click_layerlist walks the rows from the last layer, drawn on top,
// down to layer 1 and tests the zones of each row. A press on a row's name area can pass on to
// drag_layer, which pumps messages itself until the button is released and then does what the last
// drag pass decided. Each button menu has a build function and a choose function that must agree
// on item positions. Changes are announced through layers_changed, the image's change stamp and
// invalidate_image.
constexpr int32_t row_height = 30, effect_line_height = 17;
// The eye column, both ends included. The name area of a row lies to the left of it.
constexpr int32_t eye_x1 = 158, eye_x2 = 170;
// The size of the drag ghost, including the two pixels of shadow at its right and bottom.
constexpr int32_t ghost_w = 160, ghost_h = 30;

void redraw_layers_window() {
  if (window_in_use(layers_window)) redraw_window(layers_window);
}

// Called after a change that shows in the rendered image, such as visibility or an enabled mask.
// Making another layer current or expanding a row does not go through here.
void image_changed(timagerecord& rec, int32_t image) {
  rec.modified = -1;
  stamp_image_change(rec);
  invalidate_image(image);
}

// The layer's visibility toggled; a set's members take the set's new visibility.
void toggle_visibility(timagerecord& rec, int32_t j) {
  tlayerrecord& l = rec.layers[j - 1];
  // Flags in these records are 0 or -1, so they are switched by a test and not by a bit operation
  // on 1.
  l.visible = l.visible ? 0 : -1;
  if (l.kind != layer_kind_set) return;
  // The members receive the set's new value instead of being toggled one by one, so a set with
  // mixed members ends up uniform.
  for (int32_t n = 1; n <= rec.layer_count; ++n)
    if (n != j && rec.layers[n - 1].set == l.set_id) rec.layers[n - 1].visible = l.visible;
}

void make_current(timagerecord& rec, int32_t layer) { rec.current_layer = layer; }

bool is_effect_layer(const tlayerrecord& l) { return l.kind == layer_kind_raster || l.kind == layer_kind_text; }

// ---- The drag ----

enum class tdropaction { none, remove, reorder, drop, duplicate };

// The state of one drag, kept on the stack of drag_layer. Each pass rewrites action, status and
// the targets, and the values of the last pass decide what the release does.
struct tdrag {
  int32_t source_image = 0, source_layer = 0;
  string255 name;
  int32_t press_x = 0, press_y = 0;
  int32_t last_x = 0, last_y = 0;  // the mouse at the last pass
  // Set once the pointer has left the place where the button went down: only then does the ghost
  // name a reorder target, so a press held in place and let go never moves the layer.
  bool moved = false;
  // Starts as an empty rectangle and means something only once a ghost has been shown.
  tpixelrect ghost{0, 0, -1, -1};
  bool shown = false;
  // The screen pixels beneath the ghost. They go back to the screen before the ghost moves or
  // disappears.
  timagebuffer* saved = nullptr;
  std::string status;
  tdropaction action = tdropaction::none;
  // target is the 1-based layer position for a reorder, and target_image is the document for a
  // drop.
  int32_t target = 0, target_image = 0;
};

// Screen coordinates of a client place of the Layers window (negative from the right or bottom).
int32_t client_x(const tpixelrect& a, int32_t v) { return v < 0 ? a.x2 + 1 + v : a.x1 + v; }
// With an area from y 50 to 349, 43 gives 93, -2 gives 348 and -19 gives 331.
int32_t client_y(const tpixelrect& a, int32_t v) { return v < 0 ? a.y2 + 1 + v : a.y1 + v; }
// All four edges count as inside, so neighbouring zones must not share an edge coordinate.
bool inside(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// Puts the saved pixels back and frees them. Callers pass false for update when they redraw that
// part of the screen themselves straight afterwards.
void hide_drag_ghost(tdrag& d, bool update) {
  if (!d.shown) return;
  put_image(d.ghost.x1, d.ghost.y1, d.saved);
  if (update) update_rect(d.ghost.x1, d.ghost.y1, d.ghost.x2, d.ghost.y2);
  free_image_buffer(d.saved);
  d.shown = false;
}

// The ghost's rectangle for the mouse where it is now.
tpixelrect ghost_at_mouse() {
  // Keeps the whole ghost on the screen. At a width of 1920, a mouse at 1900 gives 1760 instead of
  // 1820, and a mouse at 10 gives 0 instead of -70.
  const int32_t x1 = std::max(0, std::min(mouse_x - 80, screen_width - ghost_w));
  const int32_t y1 = std::max(0, std::min(mouse_y - 26, screen_height - ghost_h));
  return {x1, y1, x1 + ghost_w - 1, y1 + ghost_h - 1};
}

void show_drag_ghost(tdrag& d) {
  const tpixelrect before = d.ghost;
  const bool was_shown = d.shown;
  // The old ghost must be taken off before the new pixels are saved. Where the two places overlap,
  // the buffer would otherwise hold a piece of the ghost and leave it on the screen later.
  if (d.shown) put_image(d.ghost.x1, d.ghost.y1, d.saved);
  d.ghost = ghost_at_mouse();
  if (!d.saved) d.saved = new_image_buffer(ghost_w, ghost_h);
  // Without a buffer the drag goes on with no ghost. The reorder target then stays at its starting
  // value, since drag_pass updates it only while a ghost is shown.
  if (!d.saved) return;
  get_image(d.ghost.x1, d.ghost.y1, d.ghost.x2, d.ghost.y2, d.saved);
  d.shown = true;
  // The body ends two pixels before the right and bottom edges of the ghost, which leaves room for
  // the shadow.
  const int32_t bx2 = d.ghost.x2 - 2, by2 = d.ghost.y2 - 2;
  // Long names and status texts must not run past the ghost, because only the pixels inside its
  // rectangle are saved and restored.
  push_clip(d.ghost.x1, d.ghost.y1, d.ghost.x2, d.ghost.y2);
  for (int32_t y = d.ghost.y1; y <= by2; ++y)
    for (int32_t x = d.ghost.x1; x <= bx2; ++x) {
      // Mixes light grey into what is already on the screen, so the contents beneath stay visible
      // through the ghost.
      int32_t r = 0, g = 0, b = 0;
      unpack_color(get_pixel(x, y), r, g, b);
      alpha_blend_rgb(r, g, b, 240, 240, 240, 64, r, g, b);
      put_pixel(x, y, pack_color(uint8_t(r), uint8_t(g), uint8_t(b)));
    }
  const int32_t black = pack_color(0, 0, 0);
  hline_clipped(d.ghost.x1, bx2, d.ghost.y1, black);
  hline_clipped(d.ghost.x1, bx2, by2, black);
  vline_clipped(d.ghost.x1, d.ghost.y1, by2, black);
  vline_clipped(bx2, d.ghost.y1, by2, black);
  draw_raised_bevel(d.ghost.x1 + 1, d.ghost.y1 + 1, bx2 - 1, by2 - 1);
  darken_rect(d.ghost.x1 + 2, by2 + 1, d.ghost.x2, d.ghost.y2, bevel_amounts[2]);
  // This strip stops at by2, since the bottom strip already covers the corner and darkening it
  // twice would show.
  darken_rect(bx2 + 1, d.ghost.y1 + 2, d.ghost.x2, by2, bevel_amounts[2]);
  current_face = 6;
  draw_text_clipped(d.ghost.x1 + 12, d.ghost.y1 + 15, d.status, pack_color(128, 128, 128));
  // current_face is shared state, so it goes back to 0 for the name and for whatever is drawn
  // later.
  current_face = 0;
  draw_text_clipped(d.ghost.x1 + 6, d.ghost.y1 + 4, d.name.view(), text_color);
  pop_clip();
  // Updates the old and the new place in one rectangle, so the erased and the redrawn ghost reach
  // the screen together. A move from x 100 to 120 updates x 100 to 279.
  const tpixelrect u = was_shown ? tpixelrect{std::min(before.x1, d.ghost.x1), std::min(before.y1, d.ghost.y1),
                                              std::max(before.x2, d.ghost.x2), std::max(before.y2, d.ghost.y2)}
                                 : d.ghost;
  update_rect(u.x1, u.y1, u.x2, u.y2);
  if (window_in_use(layers_window)) {
    const tpixelrect w = window_rect(layers_window);
    update_rect(w.x1, w.y1, w.x2, w.y2);
  }
}

// The reorder target under the vertical centre of the ghost that this pass shows, at the mouse:
// the ghost of the pass before stood where the mouse was before the last pump, which may have
// taken many moves at once, so the row named and the drop would lag behind the ghost in view.
int32_t reorder_target(const timagerecord& rec, int32_t image, int32_t list_top) {
  const tpixelrect ghost = ghost_at_mouse();
  const int32_t centre = (ghost.y1 + ghost.y2) / 2;
  // Turns the screen position into an offset within the scrolled list. Anything above the list
  // counts as its first row.
  const int32_t p = std::max(0, centre - list_top + layerlist_scroll);
  int32_t a = 0;
  // Rows are stacked from the last layer downwards, and each is taller by its expansion. With
  // three collapsed rows and no scrolling, offset 45 skips layer 3 at 0 to 29 and hits layer 2 at
  // 30 to 59.
  for (int32_t i = rec.layer_count; i >= 1; --i) {
    const int32_t h = row_height + layer_expansion_height(image, i);
    if (a <= p && p <= a + h - 1) return std::clamp(i, 1, rec.layer_count);
    a += h;
  }
  // Below the last row the target is layer 1, the bottom of the stack.
  return 1;
}

// One pass of the drag: what a release here would do.
void drag_pass(tdrag& d) {
  // Noted so that drag_layer can tell after the release whether the mouse has moved since this
  // pass.
  d.last_x = mouse_x;
  d.last_y = mouse_y;
  if (mouse_x != d.press_x || mouse_y != d.press_y) d.moved = true;
  // Starts from "nothing happens here". The zones below replace status, shape and action together,
  // and the test for another document comes last and so has the final word.
  d.status = tr("Cannot drop here...");
  int32_t shape = 1;
  d.action = tdropaction::none;
  const int32_t window = window_at(mouse_x, mouse_y);
  const timagerecord* source = image_record(d.source_image);
  // The test for 0 keeps an empty spot on the screen from matching a Layers window that is not
  // open.
  if (window != 0 && window == layers_window && source) {
    const tpixelrect a = object_area(window);
    const int32_t sw = layers_scrollbar_width();
    const int32_t by1 = client_y(a, -19), by2 = client_y(a, -2);
    if (inside(mouse_x, mouse_y, client_x(a, -21), by1, client_x(a, -3), by2)) {
      d.status = tr("Delete layer...");
      shape = 20;
      d.action = tdropaction::remove;
    } else if (inside(mouse_x, mouse_y, client_x(a, -39), by1, client_x(a, -21) - 1, by2)) {
      // This zone ends one pixel before the delete zone begins, so a point belongs to only one of
      // them.
      d.status = tr("Duplicate layer...");
      shape = 20;
      d.action = tdropaction::duplicate;
    } else {
      const int32_t lx1 = client_x(a, 3), ly1 = client_y(a, 43), lx2 = client_x(a, -6 - sw), ly2 = client_y(a, -27);
      if (inside(mouse_x, mouse_y, lx1, ly1, lx2, ly2)) {
        // Until a ghost is shown and the pointer has moved, target stays at the dragged layer's
        // own position, and drag_layer treats that as no move.
        if (d.shown && d.moved) d.target = reorder_target(*source, d.source_image, ly1);
        int32_t scroll = layerlist_scroll;
        // Within 15 pixels of the upper or lower edge the list scrolls by 15 on every pass, kept
        // between 0 and layerlist_scrollmax: from 40 it goes to 25, 10 and 0.
        if (mouse_y - ly1 < 15) scroll = std::max(0, layerlist_scroll - 15);
        if (ly2 - mouse_y < 15) scroll = std::max(0, std::min(layerlist_scroll + 15, layerlist_scrollmax));
        if (scroll != layerlist_scroll) {
          // The saved pixels come from the list before scrolling. The ghost has to go before the
          // window is redrawn and come back afterwards, or it would later restore outdated rows.
          hide_drag_ghost(d, false);
          layerlist_scroll = scroll;
          redraw_window(layers_window);
          show_drag_ghost(d);
        }
        d.status = format_text2(tr("Change order to %s in %s"), std::to_string(d.target), source->name.view()).view();
        shape = 20;
        d.action = tdropaction::reorder;
      }
    }
  }
  const int32_t target_image = window_in_use(window) ? window_table[window].image : 0;
  if (target_image > 0 && target_image != d.source_image && source) {
    const timagerecord* t = image_record(target_image);
    // Another document accepts the layer only if its color model and bytes per channel match those
    // of the source. Otherwise the status and action found so far stay.
    if (t && t->in_use && t->color_model == source->color_model && t->bytes_per_channel == source->bytes_per_channel) {
      d.status = format_text1(tr("Drop to %s"), t->name.view()).view();
      shape = 13;
      d.action = tdropaction::drop;
      d.target_image = target_image;
    }
  }
  set_cursor(shape);
  // Drawn last, so the ghost carries the status text that this pass settled on.
  show_drag_ghost(d);
}

// ---- Menus ----

struct tadjustitem {
  const char* caption;
  int32_t kind;  // 0: separator
};
// The menu id is the index plus one, separators included: id 5 is the first separator and id 6 is
// "Levels" with kind 18.
constexpr tadjustitem adjust_items[] = {
    {"Color fill", 3}, {"Pattern fill", 4},       {"Alpha pattern fill", 5}, {"Gradient fill", 6},
    {"", 0},           {"Levels", 18},            {"Color curves", 19},      {"", 0},
    {"Hue and saturation", 7}, {"Color balance", 20}, {"Brightness and contrast", 21}, {"Gamma correction", 8},
    {"", 0},           {"Desaturate", 2},         {"Invert", 1}};

// The button handlers ask this before they open a menu, so that nothing is offered without an open
// image.
bool current_image_usable() {
  const timagerecord* rec = current_image > 0 ? image_record(current_image) : nullptr;
  return rec && rec->in_use;
}

}  // namespace

// Moves one record within the array and makes it current at its new place. The layers in between
// shift by one and keep their order. Positions are 1-based. One outside the stack returns false
// and changes nothing, while equal positions only set the current layer.
bool move_layer_record(int32_t image, int32_t from, int32_t to) {
  timagerecord* rec = image_record(image);
  if (!rec || from < 1 || to < 1 || from > rec->layer_count || to > rec->layer_count) return false;
  tlayerrecord* l = rec->layers;
  // With layers A B C D, moving 1 to 3 rotates the first three to B C A D, and moving 3 to 1 gives
  // C A B D.
  if (from < to)
    std::rotate(l + from - 1, l + from, l + to);
  else if (from > to)
    std::rotate(l + to - 1, l + from - 1, l + from);
  rec->current_layer = to;
  return true;
}

void click_layerlist(int32_t x, int32_t y) {
  const int32_t image = current_image;
  timagerecord* rec = image > 0 ? image_record(image) : nullptr;
  // The list takes no clicks while the document is an animation.
  if (!rec || rec->animation) return;
  // Kept for the comparison at the end, where a changed current layer may call for a canvas
  // redraw.
  const int32_t before = rec->current_layer;
  const bool right = click_button == 3;
  const bool left = !right;
  // ry is the top of the row being tested, measured from the top of the list. Rows scrolled out of
  // view at the top get negative values.
  int32_t ry = -layerlist_scroll;
  bool done = false;
  for (int32_t i = rec->layer_count; i >= 1 && !done; --i) {
    tlayerrecord& l = rec->layers[i - 1];
    const int32_t e = layer_expansion_height(image, i);
    // A layer without pixels has no thumbnail of its own, so tb is 0 and its mask thumbnail starts
    // at the left edge.
    const int32_t tb = l.pixels ? layerlist_thumb_w : 0;
    if (left) {
      // The zones are tried from specific to general. The name area at the end of the chain also
      // covers the thumbnails and must stay behind them.
      if (ry + 2 <= y && y <= ry + 13 && eye_x1 <= x && x <= eye_x2) {
        if (!shift_down()) {
          toggle_visibility(*rec, i);
        } else {
          for (int32_t j = 1; j <= rec->layer_count; ++j)
            if (j != i) toggle_visibility(*rec, j);
        }
        image_changed(*rec, image);
        done = true;
      } else if (ry + 15 <= y && y <= ry + 29 && x >= eye_x1) {
        l.expanded = l.expanded ? 0 : -1;
        done = true;
      } else if (ry <= y && y <= ry + layerlist_thumb_h - 1 && x < tb) {
        make_current(*rec, i);
        // On either thumbnail, Ctrl loads a selection. A plain click chooses whether the layer or
        // its mask is the edit target.
        if (ctrl_down())
          call_hook(load_selection_alpha_hook, image);
        else
          image_set_edittarget(image, edit_target_layer);
        done = true;
      } else if (ry <= y && y <= ry + layerlist_thumb_h - 1 && tb <= x && x <= tb + layerlist_thumb_w - 1 && l.has_mask) {
        make_current(*rec, i);
        if (ctrl_down()) {
          call_hook(load_selection_mask_hook, image);
        } else if (shift_down()) {
          // Only this branch alters how the image looks, so it is the only one on the mask
          // thumbnail that calls image_changed.
          l.mask_enabled = l.mask_enabled ? 0 : -1;
          image_changed(*rec, image);
        } else {
          image_set_edittarget(image, edit_target_mask);
        }
        done = true;
      } else if (ry <= y && y <= ry + 29 + e && x < eye_x1) {
        if (rec->current_layer == i) {
          if (y > ry + 29)
            call_hook(liveeffects_hook, image, 0, (y - ry - 30) / effect_line_height + 1);
          else
            drag_layer();
        } else {
          // The row becomes current before any drag starts, because drag_layer takes the current
          // layer as its source.
          make_current(*rec, i);
          image_set_edittarget(image, edit_target_layer);
          const int32_t px = mouse_x, py = mouse_y;
          // Holding the button still only selects the row. The drag starts with the first
          // movement, and the pump inside the loop is what lets mouse_left and the mouse position
          // change.
          while (mouse_left) {
            processmessages_for_pointer();
            if (mouse_x != px || mouse_y != py) {
              drag_layer();
              break;
            }
          }
        }
        done = true;
      }
    } else if (ry <= y && y <= ry + 29 + e) {
      // The menu's commands act on the current layer, so the clicked row is made current and shown
      // as such before the menu opens.
      make_current(*rec, i);
      redraw_layers_window();
      call_hook(layer_popupmenu_hook, image, i);
      done = true;
    }
    // Leaves before l is read again: a drag or a menu command may have moved or deleted layers,
    // and the reference may no longer fit.
    if (done) break;
    ry += row_height;
    if (is_effect_layer(l) && l.expanded) {
      for (int32_t j = 1; j <= l.effect_count && !done; ++j) {
        // The eye of an effect responds only while the layer itself is visible.
        if (left && l.visible && ry + 2 <= y && y <= ry + 13 && eye_x1 <= x && x <= eye_x2) {
          l.effects[j - 1].enabled = l.effects[j - 1].enabled ? 0 : -1;
          image_changed(*rec, image);
          done = true;
        }
        // The sum of these steps has to agree with layer_expansion_height, which the row test
        // above and reorder_target use, or clicks would land on the wrong row.
        ry += effect_line_height;
      }
    }
  }
  if (left) wait_button_up(1);
  layers_changed = -1;
  // The image is looked up again because a command run above may have closed it. The canvas is
  // redrawn here only for the transform tool, and only if another layer has become current.
  if (image_record(image) && image_table[image].current_layer != before && current_tool == tool_transform &&
      window_in_use(image_table[image].window))
    queue_redraw(image_table[image].window);
}

// Runs the whole drag and returns only after the button is up. The current layer is the source.
void drag_layer() {
  const int32_t image = current_image;
  timagerecord* rec = image > 0 ? image_record(image) : nullptr;
  if (!rec) return;
  tdrag d;
  d.source_image = image;
  d.source_layer = rec->current_layer;
  // Starting at the layer's own position makes a release before any real movement a reorder that
  // changes nothing.
  d.target = rec->current_layer;
  if (const tlayerrecord* l = image_layer(image, d.source_layer)) d.name = l->name;
  d.press_x = mouse_x;
  d.press_y = mouse_y;
  // A drag from a row that was not current begins only after the pointer left the press.
  d.moved = left_press_x >= 0 && (mouse_x != left_press_x || mouse_y != left_press_y);
  while (mouse_left) {
    drag_pass(d);
    processmessages_for_pointer();
  }
  // The pump that took the release may have taken the last moves with it: the drop is decided
  // where the button went up.
  if (mouse_x != d.last_x || mouse_y != d.last_y) drag_pass(d);
  // The ghost goes before the action runs. Restoring its saved pixels later would paint old
  // contents over whatever the action has redrawn.
  hide_drag_ghost(d, true);
  set_cursor(1);
  switch (d.action) {
    case tdropaction::remove: deletelayer_real(current_image, image_table[current_image].current_layer, false); break;
    case tdropaction::reorder:
      // A drop on the layer's own position skips the move and leaves the image unmarked.
      if (d.target != rec->current_layer && move_layer_record(image, rec->current_layer, d.target)) {
        rec->modified = -1;
        stamp_image_change(*rec);
        layers_changed = -1;
        invalidate_image(image);
        waitwhilerender(image);
      }
      break;
    case tdropaction::drop: duplicatelayer_newdoc(d.source_image, d.source_layer, d.target_image, true); break;
    case tdropaction::duplicate: duplicatelayer(); break;
    case tdropaction::none: break;
  }
  // Released on the very point where the drag began, the press counts as a plain click, and the
  // hook is called for the current layer. The current image and layer are read again, since the
  // action above may have changed them.
  if (mouse_x == d.press_x && mouse_y == d.press_y && current_image > 0)
    call_hook(configure_adjustment_layer_hook, current_image, image_table[current_image].current_layer, true, 0);
}

tmenurecord* build_lock_menu() {
  // The lock_changeable bit sits in the same value as the three locks and decides whether any of
  // them may be switched.
  const int32_t grey = layerpanel_locks & lock_changeable ? 0 : mi_greyed;
  const int32_t all = lock_pixels | lock_position | lock_transparency;
  new_menu_base(0);
  // Checked only when all three lock bits are set. One or two of them leave it unchecked.
  add_check_item(tr("Lock everything"), (layerpanel_locks & all) == all, grey);
  add_menu_item("", mi_separator);
  add_check_item(tr("Lock pixels"), layerpanel_locks & lock_pixels, grey);
  add_check_item(tr("Lock position"), layerpanel_locks & lock_position, grey);
  add_check_item(tr("Lock transparency"), layerpanel_locks & lock_transparency, grey);
  return get_current_menu();
}

void lock_menu_choose(int32_t id) {
  const int32_t all = lock_pixels | lock_position | lock_transparency;
  switch (id) {
    case 1:
      // A partly locked layer becomes fully locked first, and only a fully locked one is released.
      // Bits outside the three locks keep their value.
      if ((layerpanel_locks & all) != all)
        layerpanel_locks |= all;
      else
        layerpanel_locks &= ~all;
      break;
    // Ids 3 to 5 follow the separator at 2, and each flips its own bit and leaves the others
    // alone.
    case 3: layerpanel_locks ^= lock_pixels; break;
    case 4: layerpanel_locks ^= lock_position; break;
    case 5: layerpanel_locks ^= lock_transparency; break;
    default: return;
  }
}

void clickedlayer_lock(int32_t, int32_t) {
  if (!current_image_usable()) return;
  lock_menu_choose(panel_menu_at_mouse(build_lock_menu()));
  redraw_layers_window();
}

// Works on the current layer. Without an image or a layer the menu is still built, with its
// commands greyed. The effects take ids 3 to 13, between the separators at 2 and 14.
tmenurecord* build_effect_menu(int32_t image) {
  const timagerecord* rec = image_record(image);
  const tlayerrecord* l = rec ? image_layer(image, rec->current_layer) : nullptr;
  const bool kind_ok = l && is_effect_layer(*l);
  const bool rgb8 = rec && rec->color_model == color_model_rgb && rec->bytes_per_channel == 1;
  // Existing effects can be opened or cleared in any color mode, while adding one also needs 8-bit
  // RGB.
  const int32_t has = kind_ok && l->effect_count > 0 ? 0 : mi_greyed;
  const int32_t add = kind_ok && rgb8 ? 0 : mi_greyed;
  new_menu_base(0);
  add_menu_item(tr("Live effects"), has);
  add_menu_item("", mi_separator);
  for (const char* item : live_effect_items)
    add_menu_item(tr(item), std::string_view(item) == "Gradient overlay" ? mi_greyed : add);
  add_menu_item("", mi_separator);
  add_menu_item(tr("Clear live effects"), has);
  add_menu_item(tr("Copy layer style"), mi_greyed);
  add_menu_item(tr("Paste layer style"), mi_greyed);
  return get_current_menu();
}

void clear_layer_effects(int32_t image) {
  timagerecord* rec = image_record(image);
  if (!rec || !image_layer(image, rec->current_layer)) return;
  // The undo step must be stored while the effects still exist. If it cannot be added, the effects
  // are kept.
  if (!undo_add(image, rec->current_layer, 16, tr("Clear effects"))) return;
  free_layer_effects(image, rec->current_layer);
  rec->modified = -1;
  stamp_image_change(*rec);
  layers_changed = -1;
  invalidate_image(image);
}

void effect_menu_choose(int32_t image, int32_t id) {
  if (id == 1) call_hook(liveeffects_hook, image, 0, 0);
  // Subtracting 2 turns the id into the effect number, so id 5 is effect 3, the same numbering as
  // in the layer's context menu.
  if (id >= 3 && id <= 13) call_hook(liveeffects_hook, image, id - 2, 0);
  if (id == 15) clear_layer_effects(image);
}

void clickedlayer_effect(int32_t, int32_t) {
  if (!current_image_usable()) return;
  const int32_t image = current_image;
  effect_menu_choose(image, panel_menu_at_mouse(build_effect_menu(image)));
}

tmenurecord* build_adjust_menu() {
  new_menu_base(0);
  for (const tadjustitem& item : adjust_items) add_menu_item(item.kind ? tr(item.caption) : "", item.kind ? 0 : mi_separator);
  return get_current_menu();
}

void adjust_menu_choose(int32_t image, int32_t id) {
  // Rejects ids outside the table and the separators, so the hook receives only real kinds.
  if (id < 1 || id > static_cast<int32_t>(std::size(adjust_items)) || adjust_items[id - 1].kind == 0) return;
  call_hook(add_adjustment_layer_hook, image, adjust_items[id - 1].kind, false);
}

void clickedlayer_adjust(int32_t, int32_t) {
  if (!current_image_usable()) return;
  const int32_t image = current_image;
  adjust_menu_choose(image, panel_menu_at_mouse(build_adjust_menu()));
}

tmenurecord* build_mask_menu(int32_t image) {
  const timagerecord* rec = image_record(image);
  const tlayerrecord* l = rec ? image_layer(image, rec->current_layer) : nullptr;
  // A layer that already has a mask gets no menu, and the caller must be ready for null.
  if (!l || l->has_mask) return nullptr;
  new_menu_base(0);
  add_menu_item(tr("Show all"), 0);
  add_menu_item(tr("Hide all"), 0);
  add_menu_item("", mi_separator);
  add_menu_item(tr("From selection"), rec->has_selection ? 0 : mi_greyed);
  return get_current_menu();
}

void mask_menu_choose(int32_t image, int32_t id) {
  // The mask is filled with 255 to show the whole layer and with 0 to hide it. Id 3 is the
  // separator, so "From selection" is 4.
  if (id == 1) addlayermask(255);
  if (id == 2) addlayermask(0);
  if (id == 4) addlayermask_selection();
  if (id >= 1 && image_record(image) && window_in_use(image_table[image].window)) redraw_window(image_table[image].window);
}

void clickedlayer_mask(int32_t, int32_t) {
  if (!current_image_usable()) return;
  const int32_t image = current_image;
  tmenurecord* menu = build_mask_menu(image);
  // Null means there is no layer or it has a mask already, and the click then does nothing.
  if (!menu) return;
  mask_menu_choose(image, panel_menu_at_mouse(menu));
}

void clickedlayer_new(int32_t, int32_t) {
  // The command starts only after the wait for the button's release.
  wait_button_up(1);
  newlayer();
}

void clickedlayer_duplicate(int32_t, int32_t) {
  wait_button_up(1);
  duplicatelayer();
}

void clickedlayer_delete(int32_t, int32_t) { deletelayer(); }
