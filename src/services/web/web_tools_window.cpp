// The Web tools window (web_tools_window.h): opening, placing, fitting and closing it, and its
// "Optimize" page with one sub-page per web format and the format's own option controls.
#include "services/web/web_tools_window.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/config/settings_panels.h"
#include "app/config/settings_services.h"
#include "app/run/startup_state.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/translation.h"
#include "plugins/host/format_run.h"
#include "plugins/host/memory_stream.h"
#include "plugins/host/plugin_tables.h"
#include "plugins/sdk/plugin_records.h"
#include "render/canvas/image_window_hooks.h"
#include "services/web/slices.h"
#include "services/web/web_hooks.h"
#include "services/web/web_optimize.h"
#include "services/web/web_tools_lists.h"
#include "services/web/web_tools_pages.h"

// Opening the window builds its controls once, bound by pointer to the global web settings and to
// the per-format option copies kept below. From then on the "Optimize" page's paint callback keeps
// settings and slice together: it loads from the slice when the current image has changed, and
// otherwise writes the settings into the slice. The same callback refits the window's height once
// the chosen format has changed. The option copies must be filled before the page is built,
// because the controls take addresses inside them.
int32_t web_tools_tab = 1;

namespace {

constexpr int32_t web_tools_flags = wf_close | wf_resizable | wf_minimize | wf_tool | wf_right_clicks;
// Where a format's options start, by its output bits.
constexpr int32_t options_top_1bit = 69, options_top_8bit = 113, options_top_24bit = 45;

// Rebuilt at each opening and freed on closing. Its items follow the order of web_formats, so an
// item's position, counted from 1, matches the value of web_format.
tmenurecord* web_preset_menu = nullptr;
// Per format (index format - 1): what its option controls edit, and its options height.
std::vector<std::vector<toptionedit>> web_option_edits;
// An item whose entry equals its own index is stored with the last argument of store_option_edit
// true; the other items pass false.
std::vector<std::vector<int32_t>> web_option_groups;
std::vector<int32_t> web_options_heights;
// The colours field: 1 fixed at y 45 (1-bit), 2 editable at y 69, 3 fixed at y 69 (8-bit); 0 none.
int32_t web_colors_field = 0;
// The read-only colours controls hold a pointer to this string, so each paint refreshes it in
// place.
string255 web_colors_shown;
// Both hold what the last paint dealt with. A current image unlike the first makes the paint load
// instead of write; a format unlike the second makes it refit the window.
int32_t web_seen_image = 0, web_fitted_format = 0;

const twebformatrecord* chosen_format() {
  if (web_format < 1 || web_format > static_cast<int32_t>(web_formats.size())) return nullptr;
  return &web_formats[static_cast<size_t>(web_format - 1)];
}

// The page's controls keep pointers into these copies: once made, they are refilled where they
// are, never made anew under the controls.
void load_format_edits(int32_t format) {
  // The check is against the option copies, which are empty until the window is first opened, so
  // an earlier call does nothing.
  if (format < 1 || format > static_cast<int32_t>(web_option_edits.size())) return;
  const twebformatrecord& f = web_formats[static_cast<size_t>(format - 1)];
  std::vector<toptionedit>& edits = web_option_edits[static_cast<size_t>(format - 1)];
  const size_t count = f.options && f.option_count > 0 ? static_cast<size_t>(f.option_count) : 0;
  // The sizes differ at the first load, when the list is still empty. A format without options has
  // a count of 0 and keeps an empty list.
  if (edits.size() != count) {
    edits.clear();
    for (size_t i = 0; i < count; ++i) edits.push_back(load_option_edit(f.options[i]));
  } else {
    for (size_t i = 0; i < count; ++i) {
      const toptionedit fresh = load_option_edit(f.options[i]);
      std::vector<int32_t>& values = edits[i].values;
      // Only as many values as both sides hold are copied, so the vector never changes size and
      // the address of its first value stays valid. With 3 fresh values and room for 2, the first
      // 2 are taken.
      std::copy_n(fresh.values.begin(), std::min(fresh.values.size(), values.size()), values.begin());
      edits[i].text = fresh.text;
    }
  }
  web_option_groups[static_cast<size_t>(format - 1)] = option_radio_groups(f.options, f.option_count);
}

void store_format_edits(int32_t format) {
  if (format < 1 || format > static_cast<int32_t>(web_option_edits.size())) return;
  twebformatrecord& f = web_formats[static_cast<size_t>(format - 1)];
  const std::vector<toptionedit>& edits = web_option_edits[static_cast<size_t>(format - 1)];
  const std::vector<int32_t>& groups = web_option_groups[static_cast<size_t>(format - 1)];
  // With groups 0, 1, 1, 1 the items 0 and 1 are stored with true and the items 2 and 3 with
  // false.
  for (size_t i = 0; f.options && i < edits.size() && i < static_cast<size_t>(f.option_count); ++i)
    store_option_edit(f.options[i], edits[i], groups[i] == static_cast<int32_t>(i));
}

// The page's edits go into the format's items first, so that the dialog starts from what the page
// shows. They are read back only if the dialog answers true; otherwise the page's copies stay as
// they were.
void web_tools_edit_options() {
  const twebformatrecord* f = chosen_format();
  if (!f || !f->options || f->option_count < 1) return;
  store_format_edits(web_format);
  if (edit_option_items(f->name.view(), f->options, f->option_count)) load_format_edits(web_format);
  if (window_in_use(web_tools_window)) redraw_window(web_tools_window);
}

// Compares the seven plain settings only. The format's option items take no part, so a change in
// them alone does not count as a difference here.
bool same_slice_settings(const tslicerecord& s, int32_t colors, int32_t matte) {
  return s.output_format == web_format && s.dither_method == web_dither && s.palette_choice == web_palette &&
         s.color_count == colors && s.transparency_method == web_transparency &&
         s.dither_amount == web_dither_amount && s.matte_color == matte;
}

// The settings written into the current slice, or loaded from it when another image became current.
// The image window is redrawn only when something changed, as the page is painted at every pass.
void sync_optimize_page(int32_t, int32_t, int32_t, int32_t) {
  // This comes first because it can also set web_palette for a 1-bit format, and the palette is
  // written into the slice further down.
  web_colors_shown = web_colors_fixed_text();
  const twebformatrecord* f = chosen_format();
  // An 8-bit format with palette 7 has the text "256" and gets field 3; with a palette that yields
  // no text it gets the editable field 2. Formats of 24 bits or more show no colours field.
  web_colors_field = !f || f->bits >= 24 ? 0 : f->bits == 1 ? 1 : web_colors_shown.empty() ? 2 : 3;
  if (web_format != web_fitted_format) fit_web_tools();
  timagerecord* r = image_record(current_image);
  if (!r || !r->slices || r->slice_count < 1 || !f || r->current_slice < 1 || r->current_slice > r->slice_count) {
    // The image counts as seen even without a usable slice. If a slice then appears in it, the
    // next paint writes the present settings into that slice rather than loading from it.
    web_seen_image = current_image;
    return;
  }
  // Returning before the write keeps the previous image's settings out of this image's slice. Only
  // a change of image is noticed here: code that moves to another slice of the same image must
  // load its settings itself, or the next paint overwrites them.
  if (current_image != web_seen_image) {
    web_seen_image = current_image;
    image_slice_select(current_image, r->current_slice, 0);
    load_format_edits(web_format);
    return;
  }
  tslicerecord& s = r->slices[r->current_slice - 1];
  // Text that does not start with a number gives 0.
  const int32_t colors = static_cast<int32_t>(std::strtol(web_colors.str().c_str(), nullptr, 10));
  const int32_t matte = pack_color_32(uint8_t(web_matte.red), uint8_t(web_matte.green), uint8_t(web_matte.blue));
  // Must be worked out before the assignments below, which make the slice equal to the settings.
  const bool changed = !same_slice_settings(s, colors, matte);
  s.output_format = web_format;
  s.dither_method = web_dither;
  s.palette_choice = web_palette;
  s.color_count = colors;
  s.transparency_method = web_transparency;
  s.dither_amount = web_dither_amount;
  s.matte_color = matte;
  set_slice_filename(current_image, r->current_slice, web_format);
  // The edits must reach the format's items before those items are copied into the slice, or the
  // slice would get the values of the previous paint.
  store_format_edits(web_format);
  if (f->options && f->option_count > 0) {
    copy_option_items(f->options, f->option_count, s.options);
    // The recorded count is capped at 32, so a format with 40 items records 32.
    s.option_count = std::min(f->option_count, 32);
  }
  if (changed && window_in_use(r->window)) redraw_window(r->window);
}

// Shared by the 1-bit layout at y 45 and the 8-bit layout at y 69. The row ends at x 139 because
// the colours field takes x 143 to 192 at the same height.
void add_dither_row(int32_t y) {
  add_dropdown(3, y, 95, y + 17, web_dither_menu, &web_dither);
  add_tip(3, y, 95, y + 17, tr("Dithering method in optimization"));
  add_int_spin(100, y, 139, y + 17, &web_dither_amount, 0, 1000, 0);
  add_tip(100, y, 139, y + 17, tr("Dithering amount in percent"));
}

void add_format_subpage(int32_t format) {
  const twebformatrecord& f = web_formats[static_cast<size_t>(format - 1)];
  begin_subpage(0, 0, -1, -1, "", format, &web_format, of_greyed);
  int32_t top = options_top_24bit;
  if (f.bits == 1) {
    add_dither_row(45);
    add_separator(2, -3, 65);
    top = options_top_1bit;
  } else if (f.bits == 8) {
    add_dropdown(3, 45, 95, 62, web_palette_menu, &web_palette);
    add_tip(3, 45, 95, 62, tr("Indexed palette to be used with optimized image"));
    add_color_button(100, 45, 192, 62, nullptr, 0, &web_matte.red, &web_matte.green, &web_matte.blue, 0);
    add_tip(100, 45, 192, 62, tr("Matte color used with transparency"));
    add_separator(2, -3, 65);
    add_dither_row(69);
    add_separator(2, -3, 89);
    add_label(73, 97, tr("Transparency:"), text_color, 8);
    add_dropdown(78, 93, 192, 110, web_transparency_menu, &web_transparency);
    add_tip(78, 93, 192, 110, tr("Method of handling transparent areas"));
    top = options_top_8bit;
  }
  // Runs while the sub-page is still open, so the option controls become part of it. The height it
  // answers is kept for fit_web_tools.
  web_options_heights[static_cast<size_t>(format - 1)] = process_parameters(format, top);
  end_subpage();
}

// The colours field, fixed or editable as the last paint decided.
void add_colors_fields() {
  // The field numbers are the values sync_optimize_page gives web_colors_field, and each y matches
  // the dither row of the layout it belongs to.
  const struct {
    int32_t field, y;
    bool editable;
  } places[] = {{1, 45, false}, {2, 69, true}, {3, 69, false}};
  for (const auto& p : places) {
    begin_subpage(0, 0, -1, -1, "", p.field, &web_colors_field, of_greyed);
    if (p.editable)
      add_combo_edit(143, p.y, 192, p.y + 17, web_colors_menu, &web_colors, cf_string);
    else
      add_edit(143, p.y, 192, p.y + 17, &web_colors_shown, ef_string | ef_readonly | of_greyed);
    add_tip(143, p.y, 192, p.y + 17, tr("Maximum amount of colors in palette"));
    end_subpage();
  }
}

void add_optimize_page() {
  add_title_tab(tr("Optimize"), &web_tools_tab);
  add_paint_area(0, 0, 0, 0, sync_optimize_page);
  add_dropdown(3, 21, 95, 38, web_preset_menu, &web_format);
  add_button(100, 21, -55, 38, tr("Preset"), nullptr, of_greyed);
  add_button(-50, 21, 192, 38, tr("Options"), web_tools_edit_options, 0);
  add_separator(2, -3, 41);
  for (int32_t format = 1; format <= static_cast<int32_t>(web_formats.size()); ++format) add_format_subpage(format);
  add_colors_fields();
  add_separator(2, -3, -24);
  add_checkbox(3, -16, &web_autoupdate, tr("Auto update on change"), 0);
  add_button(135, -20, 192, -3, tr("Optimize"), image_optimize, 0);
}

void build_preset_menu() {
  free_menu(web_preset_menu);
  new_menu_base(0);
  for (const twebformatrecord& f : web_formats) add_menu_item(f.name.view(), 0);
  web_preset_menu = get_current_menu();
}

// Other keys are ignored.
void web_tools_keys(int32_t, int32_t key) {
  if (key == -1 || key == -2) web_tools_table_wheel(key);
}

}  // namespace

std::string web_colors_fixed_text() {
  const twebformatrecord* f = chosen_format();
  if (f && f->bits == 1) {
    web_palette = 3;
    return "2";
  }
  switch (web_palette) {
    case 3: return "2";
    case 5: return "16";
    case 6: return "216";
    case 7: return "256";
    // The slice's own count is shown, as it stood before the current paint writes to it. Without a
    // valid current slice the text typed in the colours field is used.
    case 9: {
      const timagerecord* r = image_record(current_image);
      if (r && r->slices && r->current_slice >= 1 && r->current_slice <= r->slice_count)
        return std::to_string(r->slices[r->current_slice - 1].color_count);
      return web_colors.str();
    }
    default: return "";
  }
}

// Each item advances y by 20. From 45, four sliders end at 125 and need no extra height, while
// five end at 145 and answer 20. The controls keep the address of values[0], so load_format_edits
// must have run for the format beforehand.
int32_t process_parameters(int32_t format, int32_t y) {
  if (format < 1 || format > static_cast<int32_t>(web_formats.size())) return 0;
  const twebformatrecord& f = web_formats[static_cast<size_t>(format - 1)];
  std::vector<toptionedit>& edits = web_option_edits[static_cast<size_t>(format - 1)];
  int32_t previous_kind = 0;
  for (int32_t i = 0; f.options && i < f.option_count && i < static_cast<int32_t>(edits.size()); ++i) {
    const toptionitem& item = f.options[i];
    std::vector<int32_t>& values = edits[static_cast<size_t>(i)].values;
    switch (item.kind) {
      case opt_slider: {
        const int32_t minimum = static_cast<int32_t>(option_value(item, 1));
        const int32_t maximum = static_cast<int32_t>(option_value(item, 2));
        add_label(52, y + 4, tr(item.name.view()), text_color, 8);
        // Slider and spin field share one value, so either of them edits the same option.
        add_int_slider(60, 149, y + 6, &values[0], minimum, maximum);
        add_int_spin(157, y, 192, y + 17, &values[0], minimum, maximum, 0);
        break;
      }
      case opt_dropdown:
        add_label(52, y + 4, tr(item.name.view()), text_color, 8);
        // For a dropdown, option value 1 carries the menu's pointer as a number; for a slider,
        // values 1 and 2 are the limits.
        add_dropdown(57, y, 192, y + 17, reinterpret_cast<tmenurecord*>(option_value(item, 1)), &values[0]);
        break;
      case opt_radio:
        if (previous_kind == opt_radio) y -= 5;
        break;
      case opt_checkbox:
        // Checkboxes in a row sit 15 pixels apart instead of 20. Two of them from y 113 end at
        // 148, which answers 23.
        if (previous_kind == opt_checkbox) y -= 5;
        add_checkbox(57, y + 4, &values[0], tr(item.name.view()), 0);
        break;
      default: break;
    }
    previous_kind = item.kind;
    y += 20;
  }
  return std::max(0, y - 125);
}

int32_t web_tools_options_height(int32_t format) {
  if (format < 1 || format > static_cast<int32_t>(web_options_heights.size())) return 0;
  return web_options_heights[static_cast<size_t>(format - 1)];
}

void fit_web_tools() {
  // Recorded even when the window is closed, so the paint callback asks for a fit once per change
  // of format.
  web_fitted_format = web_format;
  if (!window_in_use(web_tools_window)) return;
  twinrecord& w = window_table[web_tools_window];
  const int32_t h = web_tools_base_height + web_tools_options_height(web_format);
  if (w.min_height < h) {
    w.min_height = h;
    redraw_window(web_tools_window);
  } else if (h < w.min_height) {
    w.min_height = h;
    // The old rectangle is saved before the window shrinks, since the desktop must also be redrawn
    // where the window no longer reaches. With y1 at 100 and a height of 173, y2 becomes 272.
    const int32_t x1 = w.x1, y1 = w.y1, x2 = w.x2, y2 = w.y2;
    w.y2 = w.y1 + h - 1;
    redraw_desktop_area(x1, y1, x2, y2);
  }
}

void open_web_tools() {
  if (window_in_use(web_tools_window)) {
    if (window_table[web_tools_window].docked) minimize_window(web_tools_window);
    return;
  }
  const twindowplacement& p = optimize_window_placement;
  // The right edge comes from the fixed width, not from the saved placement: a left edge of 10
  // gives 210. A saved corner of 0, 0 counts as no placement, and place_window then chooses one.
  int32_t x1 = p.x1, y1 = p.y1, x2 = p.x1 + web_tools_width - 1, y2 = p.y2;
  if (p.x1 == 0 && p.y1 == 0) place_window(web_tools_width, web_tools_base_height + 1, x1, y1, x2, y2);
  keep_on_desktop(x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Web tools"), web_tools_flags);
  if (!window) return;
  web_tools_window = window;
  twinrecord& w = window_table[window];
  if (starting_up) w.workspace = p.workspace;
  w.close_proc = close_web_tools;
  w.key_proc = web_tools_keys;
  w.min_width = w.max_width = web_tools_width;
  w.min_height = web_tools_base_height;
  web_tools_lists_build();
  build_preset_menu();
  const size_t count = web_formats.size();
  // The lists get one entry per format before loading, because load_format_edits skips formats
  // beyond their size. Replacing them drops the values that an earlier window's controls pointed
  // to, so this is done only when no such window is open.
  web_option_edits.assign(count, {});
  web_option_groups.assign(count, {});
  web_options_heights.assign(count, 0);
  for (int32_t format = 1; format <= static_cast<int32_t>(count); ++format) load_format_edits(format);
  // With an image open, the first paint then loads from its current slice instead of writing the
  // global settings over it.
  web_seen_image = 0;
  web_tools_pages_reset();
  begin_objects();
  add_optimize_page();
  add_color_table_page();
  add_slice_page();
  add_map_page();
  end_objects(window);
  optimize_window_placement.open = -1;
  optimize_window_placement.window = window;
  show_window(window);
  web_fitted_format = 0;
  // The window starts with the base height as its minimum, so a chosen format with an options
  // height of 20 raises it to 193.
  fit_web_tools();
}

void close_web_tools() {
  if (window_in_use(web_tools_window)) {
    // The placement has to be taken while the window still exists.
    remember_window_placement(optimize_window_placement, web_tools_window);
    close_window(web_tools_window);
  }
  web_tools_window = 0;
  // The menu is freed after the window is closed, as the format dropdown was built on it.
  free_menu(web_preset_menu);
}
