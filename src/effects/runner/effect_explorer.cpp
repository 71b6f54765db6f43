// The effect explorer (see effect_explorer.h).
#include "effects/runner/effect_explorer.h"

#include <algorithm>
#include <string>

#include "app/resources/brushes.h"
#include "app/resources/gradients.h"
#include "app/resources/patterns.h"
#include "effects/runner/effect_dialog.h"
#include "effects/runner/effect_globals.h"
#include "effects/runner/effect_runner.h"
#include "effects/runner/preview_picture.h"
#include "effects/runner/reduced_layers.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "os/cursors.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "render/canvas/undo_history.h"
#include "render/compositor/render_state.h"

// Shows the effects of one category as thumbnails and runs the clicked one on the source image.
// gavro_effect_explorer makes a small copy of the current image, groups the effects and opens the
// window; explorer_make_previews then runs each available effect quietly on that copy, keeps a
// picture and undoes the run. Painting and clicking share the grid, the scroll position and the
// shown group, so their arithmetic must agree. Runs are steered through effect_image and
// quiet_effect_mode, which have to be set before runeffect. explorer_close releases everything and
// makes the source current again.
int32_t explorer_window = 0;
int32_t explorer_source = 0;
int32_t explorer_thumbnail = 0;
std::vector<texplorergroup> explorer_groups;
// Indexed by effect number like plugin_effects, which counts from 1, so an effect number must stay
// below 257.
timagebuffer* explorer_previews[257] = {};
// Both count from 1. The dropdown writes the selected group at once; the shown group follows when
// previews are made, and 0 means none yet.
int32_t explorer_selected_group = 1, explorer_shown_group = 0;
int32_t explorer_scroll = 0, explorer_scroll_max = 0;

// explorer_source keeps its number after closing, so the window decides whether it still counts.
int32_t explorer_previewed_image() { return explorer_window != 0 ? explorer_source : 0; }

namespace {

constexpr int32_t cell_step_x = 128, cell_step_y = 116;
constexpr int32_t name_width = 90;
constexpr int32_t wheel_step = 10;
tmenurecord* category_list = nullptr;

// With five groups, 5 gives index 4, while 0 and 6 give null. The pointer holds only until
// explorer_groups is assigned again.
const texplorergroup* shown_group() {
  if (explorer_shown_group < 1 || explorer_shown_group > int32_t(explorer_groups.size())) return nullptr;
  return &explorer_groups[size_t(explorer_shown_group - 1)];
}

void free_previews() {
  for (timagebuffer*& p : explorer_previews) free_image_buffer(p);
}

void redraw_explorer() {
  if (window_in_use(explorer_window)) redraw_window(explorer_window);
}

// The thumbnail's layer as a picture.
timagebuffer* thumbnail_picture() {
  timagerecord* t = image_record(explorer_thumbnail);
  if (!t) return nullptr;
  timagebuffer* picture = new_image_buffer(thumbnail_width, thumbnail_height);
  std::vector<uint8_t> row(static_cast<size_t>(int64_t(thumbnail_width) * t->bytes_per_pixel));
  // The rows must come from the layer, whatever the edit target is. The old target is put back
  // because effect_mode_mask reads the same field.
  const int32_t saved = t->edit_target;
  t->edit_target = edit_target_layer;
  for (int32_t y = 0; y < thumbnail_height; ++y) {
    layer_get_row(explorer_thumbnail, 1, 0, y, thumbnail_width - 1, row.data());
    picture_row(*t, row.data(), t->bytes_per_pixel, thumbnail_width, y, picture);
  }
  t->edit_target = saved;
  return picture;
}

// One thumbnail run: the effect with its defaults on the thumbnail, its picture, and the run taken
// back (only the steps it recorded).
void preview_one(int32_t effect) {
  // Remembered so that the undo loop below stops at this run's own steps.
  const int32_t steps_before = undo_history[explorer_thumbnail].step_count;
  effect_image = explorer_thumbnail;
  // Quiet mode makes runeffect skip the options window and the record of the last run, so previews
  // do not change what repeating an effect does.
  quiet_effect_mode = -1;
  preview_effect = effect;
  runeffect(effect);
  // Nothing else drives the job while this loop waits, so it calls thread_effects itself until the
  // job has ended.
  do thread_effects();
  while (effect_jobs[explorer_thumbnail].active);
  preview_effect = 0;
  free_image_buffer(explorer_previews[effect]);
  // Taken before the undo loop, which removes the result from the thumbnail.
  explorer_previews[effect] = thumbnail_picture();
  // From 3 steps before to 5 after, two are undone; a run that recorded none undoes nothing. The
  // next effect thus starts from the same picture.
  while (undo_history[explorer_thumbnail].step_count > steps_before) {
    // The rectangle starts out empty, so a step that reports no area causes no invalidation.
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    undo_step(explorer_thumbnail, x1, y1, x2, y2);
    if (x1 <= x2 && y1 <= y2) invalidate_image_rect(explorer_thumbnail, x1, y1, x2, y2, 256);
  }
  quiet_effect_mode = 0;
  redraw_explorer();
}

// Items follow the order of explorer_groups, so the dropdown's number serves directly as the
// group's number. The groups must be sorted before this.
void build_category_list() {
  free_menu(category_list);
  new_menu();
  for (const texplorergroup& g : explorer_groups) add_menu_item(g.name.view(), 0);
  category_list = get_current_menu();
}

bool open_explorer_window() {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(410, 410, x1, y1, x2, y2);
  explorer_window = create_window(x1, y1, x2, y2, tr("Effect Explorer"), wf_close | wf_modal);
  if (!explorer_window) return false;
  twinrecord& w = window_table[explorer_window];
  w.close_proc = explorer_close;
  w.key_proc = explorer_keys;
  begin_objects();
  add_paint_area(5, 5, -20, -32, explorer_paint);
  add_mouse_area(5, 5, -20, -32, explorer_click);
  // The scrollbar gets the address of the maximum, because explorer_paint works it out anew at
  // each paint.
  add_scrollbar(-17, 5, -4, -32, &explorer_scroll, 0, &explorer_scroll_max);
  add_separator(0, -1, -27);
  add_label(60, -17, tr("Category:"), text_color, 8);
  add_dropdown(65, -21, 230, -4, category_list, &explorer_selected_group);
  // Lies exactly over the dropdown, which only stores the choice; this procedure is what compares
  // it with the shown group and makes new previews.
  add_click_area(65, -21, 230, -4, explorer_category_changed);
  add_button(-129, -21, -69, -4, tr("Undo"), explorer_undo, 0);
  add_button(-64, -21, -4, -4, tr("Close"), explorer_close, 0);
  end_objects(explorer_window);
  show_window(explorer_window);
  return true;
}

}  // namespace

// Categories differing only in case become one group, named as its first effect spells it: "Blur"
// followed by "BLUR" gives "Blur". Effects keep their number order within a group, but the groups
// are sorted with case counted, so "blur" comes after "Zoom".
std::vector<texplorergroup> effect_groups() {
  std::vector<texplorergroup> groups;
  for (int32_t i = 1; i <= plugin_effect_count; ++i) {
    const tplugineffect* e = plugin_effects[i];
    if (!e) continue;
    const string255 key = upper_case(e->category.view());
    auto same = std::find_if(groups.begin(), groups.end(),
                             [&](const texplorergroup& g) { return upper_case(g.name.view()) == key.view(); });
    if (same == groups.end()) {
      groups.push_back({e->category, {}});
      // push_back may move the elements, so the iterator is taken afresh.
      same = groups.end() - 1;
    }
    same->effects.push_back(i);
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const texplorergroup& a, const texplorergroup& b) { return a.name.view() < b.name.view(); });
  return groups;
}

// Collects the abilities an effect needs for the image: a 16-bit CMYK image gives ef_cmyk and
// ef_16bit together. An image that meets none of the tests gives 0, which excludes no effect, and
// so does a missing image.
uint32_t effect_mode_mask(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r) return 0;
  uint32_t mask = 0;
  if (r->color_model == color_model_cmyk) mask |= ef_cmyk;
  if (r->color_model == color_model_gray) mask |= ef_grayscale;
  if (r->color_model == color_model_hdr) mask |= ef_hdr;
  if (r->color_model == color_model_lab) mask |= ef_lab;
  if (r->bytes_per_channel == 2) mask |= ef_16bit;
  if (r->edit_target == edit_target_mask) mask |= ef_layer_mask;
  return mask;
}

bool explorer_effect_available(int32_t effect) {
  const tplugineffect* e = effect_entry(effect);
  if (!e || effect_running(effect) || (e->flags & ef_animation)) return false;
  const uint32_t mask = effect_mode_mask(explorer_thumbnail);
  // Every needed bit must be present: an effect with ef_cmyk alone is refused for a 16-bit CMYK
  // image.
  if ((e->flags & mask) != mask) return false;
  return !((e->flags & ef_pattern) && pattern_count == 0) && !((e->flags & ef_gradient) && gradient_count == 0) &&
         !((e->flags & ef_brush) && brush_count == 0);
}

void gavro_effect_explorer(int32_t category) {
  if (explorer_window) return;
  const timagerecord* source = image_record(current_image);
  if (!source) return;
  explorer_source = current_image;
  // Colour model and depth are those of the source, so the mode mask of the thumbnail fits the
  // source in these respects.
  explorer_thumbnail = create_image_depth(thumbnail_width, thumbnail_height, tr("Effect Explorer"), 72.0f, 1,
                                          source->color_model, source->bytes_per_channel);
  if (!explorer_thumbnail) return;
  explorer_scroll = 1;
  current_image = explorer_thumbnail;
  reduce_to_thumbnail(explorer_source, explorer_thumbnail);
  explorer_groups = effect_groups();
  build_category_list();
  // With five groups, 0 becomes 1 and 9 becomes 5. The inner max keeps the range valid when there
  // are no groups.
  explorer_selected_group = std::clamp(category, 1, std::max(int32_t(explorer_groups.size()), 1));
  // No group is shown until the previews start, so a paint caused by opening the window draws no
  // cells.
  explorer_shown_group = 0;
  if (!open_explorer_window()) {
    explorer_close();
    return;
  }
  explorer_make_previews();
}

void explorer_make_previews() {
  free_previews();
  set_cursor(cursor_busy);
  lock_cursor();
  explorer_shown_group = explorer_selected_group;
  explorer_scroll = 1;
  const texplorergroup* group = shown_group();
  // A copy, so the loop does not depend on explorer_groups while effects run. explorer_window is
  // tested before each effect, so once it is 0 the remaining ones are skipped.
  const std::vector<int32_t> effects = group ? group->effects : std::vector<int32_t>{};
  for (int32_t effect : effects)
    if (explorer_window && explorer_effect_available(effect)) preview_one(effect);
  if (effects.empty()) redraw_explorer();
  unlock_cursor();
  set_cursor(cursor_arrow);
}

void explorer_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const texplorergroup* group = shown_group();
  const int32_t count = group ? int32_t(group->effects.size()) : 0;
  // Rounded up to whole rows: 7 effects take 3 rows, 348 pixels, so an area 300 pixels high can
  // scroll by 48.
  const int32_t rows = (count + 2) / 3;
  explorer_scroll_max = std::max(cell_step_y * rows - (y2 - y1 + 1), 0);
  // Clamped only after the new maximum is known, since a smaller category may end above the old
  // position.
  explorer_scroll = std::clamp(explorer_scroll, 0, explorer_scroll_max);
  push_clip(x1, y1, x2, y2);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t effect = group->effects[size_t(i)];
    const int32_t x = x1 + cell_step_x * (i % 3), y = y1 + cell_step_y * (i / 3) - explorer_scroll;
    // Effects without a picture, unavailable or not yet reached, still get their frame and name.
    if (explorer_previews[effect]) put_image_clipped(x, y, explorer_previews[effect]);
    draw_raised_bevel_shadowed(x, y, x + thumbnail_width - 1, y + thumbnail_height - 1);
    string255 name;
    fit_text_to_width(plugin_effects[effect]->name.view(), name_width, name);
    const int32_t tx = x + thumbnail_width / 2;
    if (explorer_effect_available(effect)) draw_text_centered(tx, y + 103, name.view(), text_color);
    else draw_text_shadowed(tx - text_width(name.view()) / 2, y + 103, name.view(), desktop_color);
  }
  pop_clip();
}

void explorer_click(int32_t x, int32_t y) {
  const texplorergroup* group = shown_group();
  if (!group || x < 0 || y < 0) return;
  // The inverse of the grid in explorer_paint, with x and y relative to the area. Unscrolled, 140,
  // 130 gives k = 1 and j = 1, thus i = 4, the fifth effect.
  const int32_t k = x / cell_step_x, j = (y + explorer_scroll) / cell_step_y;
  // Clicks right of the third column, in the gaps between cells or on the names below the
  // thumbnails do nothing.
  if (k > 2 || x % cell_step_x >= thumbnail_width || (y + explorer_scroll) % cell_step_y >= thumbnail_height) return;
  const int32_t i = j * 3 + k;
  if (i >= int32_t(group->effects.size())) return;
  const int32_t effect = group->effects[size_t(i)];
  if (effect_running(effect)) return;
  // The previews left effect_image on the thumbnail, so mode and target are set again before this
  // run, which may open the effect's window.
  quiet_effect_mode = 0;
  effect_image = explorer_source;
  // Stored one higher than the group's number; effect_dialog_explore subtracts the one, so group 3
  // is kept as 4 and opened again as 3.
  last_effect_category = explorer_shown_group + 1;
  wait_left_release();
  const uint32_t mask = effect_mode_mask(explorer_thumbnail);
  if (mask == 0 || (plugin_effects[effect]->flags & mask) == mask) runeffect(effect);
  redraw_explorer();
}

void explorer_keys(int32_t window, int32_t key) {
  if (key == -2) explorer_scroll += wheel_step;
  else if (key == -1) explorer_scroll -= wheel_step;
  else return;
  // The limit is the one computed by the last paint.
  explorer_scroll = std::clamp(explorer_scroll, 0, explorer_scroll_max);
  if (window_in_use(window)) redraw_window(window);
}

void explorer_category_changed(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // A click may leave the choice as it was; the comparison saves running the whole category again.
  if (explorer_selected_group != explorer_shown_group) explorer_make_previews();
}

void explorer_undo() {
  if (image_record(explorer_source) && undo_history[explorer_source].step_count > 0) image_undo(explorer_source);
}

// Also cleans up when the window could not be created, so the images are checked before use.
// current_image goes back to the source only if that image still exists.
void explorer_close() {
  free_previews();
  if (image_record(explorer_thumbnail)) free_image(explorer_thumbnail);
  explorer_thumbnail = 0;
  if (image_record(explorer_source)) current_image = explorer_source;
  last_effect = 0;
  close_window(explorer_window);
  free_menu(category_list);
}
