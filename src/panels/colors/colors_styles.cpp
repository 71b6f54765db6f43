// The Colors window's Style page: the grid of layer-style previews, applying a style to the current
// layer as one undo step, and deleting a style with its file.
#include <algorithm>

#include "app/config/config.h"
#include "app/resources/styles.h"
#include "app/ui/message.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/mouse.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "liveeffects/effect_lists.h"
#include "os/cursors.h"
#include "os/files.h"
#include "os/library.h"
#include "os/os_startup.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "panels/colors/colors_window.h"
#include "render/compositor/render_state.h"

// Shows the installed styles as a scrolling grid and turns clicks into applying or deleting one.
// draw_style_grid sets the scroll range and corrects style_scroll, which clickedstyle then uses to
// find the style under the mouse, so both must keep the same cell geometry. Style numbers start at
// 1 while style_table starts at 0. A deletion renumbers the styles after it, so a number must not
// be kept across delete_style.
int32_t style_scroll = 0, style_scroll_max = 0;

namespace {

// A cell is a 32-pixel preview plus one border line; its right and bottom lines coincide with the
// next cells' left and top ones.
constexpr int32_t cell = 33, cells_per_row = 5, style_busy_cursor = 3, style_arrow_cursor = 1;

bool style_applicable(int32_t image) {
  const timagerecord* r = image_record(image);
  return r && r->color_model == color_model_rgb && r->bytes_per_channel == 1;
}

// The styles folders a style file may be deleted from: the program's and the user's.
bool in_styles_folder(const std::string& path) {
  // An empty base is skipped, so a folder that is not set never counts as a match.
  for (std::string_view base : {program_folder.view(), user_folder.view()})
    if (!base.empty() && real_path_inside(path, library_path(base, styles_folder_name))) return true;
  return false;
}

}  // namespace

void draw_style_grid(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t rows = (style_count + cells_per_row - 1) / cells_per_row;
  // 11 styles make 3 rows, 99 pixels; in an area 70 high the maximum is 29. It is negative when
  // all rows fit, hence the lower bound of 0 in the next step, which also pulls the offset back
  // after the list gets shorter.
  style_scroll_max = rows * cell - (y2 - y1 + 1);
  style_scroll = std::clamp(style_scroll, 0, std::max(0, style_scroll_max));
  push_clip(x1, y1, x2, y2);
  const int32_t black = pack_color(0, 0, 0);
  for (int32_t i = 1; i <= style_count && i <= static_cast<int32_t>(style_table.size()); ++i) {
    const int32_t x = x1 + ((i - 1) % cells_per_row) * cell, top = y1 - style_scroll + ((i - 1) / cells_per_row) * cell;
    if (top > y2 || top + cell < y1) continue;
    hline_clipped(x, x + cell, top, black);
    hline_clipped(x, x + cell, top + cell, black);
    vline_clipped(x, top, top + cell, black);
    vline_clipped(x + cell, top, top + cell, black);
    const tstylerecord& s = style_table[size_t(i - 1)];
    // The preview is 64 x 64; each shown pixel averages a 2 x 2 block.
    if (s.preview_width < 64 || s.preview_height < 64 || s.preview.size() < size_t(s.preview_width) * s.preview_height * 4)
      continue;
    for (int32_t py = 0; py < 32; ++py)
      for (int32_t px = 0; px < 32; ++px) {
        int32_t sum[3] = {0, 0, 0};
        for (int32_t k = 0; k < 4; ++k) {
          // k runs through the block's two rows and two columns, at 4 bytes a pixel. For px 3, py
          // 1, k 3 in a preview 64 wide this is row 3, column 7, byte (3 * 64 + 7) * 4 = 796.
          const uint8_t* p = s.preview.data() + (size_t(2 * py + k / 2) * s.preview_width + size_t(2 * px + k % 2)) * 4;
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
        }
        // pack_color_dithered takes no position, so these are set for each pixel before the call.
        dither_x = x + 1 + px, dither_y = top + 1 + py;
        put_pixel_clipped(x + 1 + px, top + 1 + py,
                          pack_color_dithered(uint8_t(sum[0] >> 2), uint8_t(sum[1] >> 2), uint8_t(sum[2] >> 2)));
      }
  }
  pop_clip();
}

void clickedstyle(int32_t x, int32_t y) {
  // Negative values are refused before dividing, because -5 / 33 is 0 and would pick the first
  // column.
  if (x < 0 || y < 0 || x / cell >= cells_per_row) return;
  // Both coordinates are relative to the grid's corner. With x 70, y 40 and a scroll of 33 this is
  // row 2, column 2: 2 * 5 + 2 + 1 = 13.
  const int32_t index = ((y + style_scroll) / cell) * cells_per_row + x / cell + 1;
  if (index < 1 || index > style_count) return;
  if (click_button == 3) {
    new_menu_base(0);
    add_menu_item(tr("Apply style"), style_applicable(current_image) ? 0 : mi_greyed);
    add_menu_item("", mi_separator);
    add_menu_item(tr("Delete style"), 0);
    // The separator takes number 2, so deleting is 3.
    const int32_t chosen = panel_menu_at_mouse(get_current_menu());
    if (chosen == 1) apply_style(current_image, index);
    if (chosen == 3) delete_style(index);
    return;
  }
  if (image_record(current_image)) apply_style(current_image, index);
}

// Replaces the current layer's effects with the style's. All refusals come before the undo step,
// so a refused call leaves no empty step behind.
void apply_style(int32_t image, int32_t style) {
  timagerecord* r = image_record(image);
  if (!r || style < 1 || style > style_count || style > static_cast<int32_t>(style_table.size())) return;
  if (!style_applicable(image)) {
    message("#" + std::string(tr("Layer styles are not supported for this image color model.")));
    return;
  }
  const int32_t layer = r->current_layer;
  if (!image_layer(image, layer)) return;
  set_cursor(style_busy_cursor);
  // Must precede put_layer_effects, so that the step holds the layer's earlier effects.
  undo_add(image, layer, undo_kind_effects, "style");
  const tstylerecord& s = style_table[size_t(style - 1)];
  // The stored count is held to the effects really present, which keeps the copied range inside
  // the vector.
  const size_t count = size_t(std::clamp<int32_t>(s.effect_count, 0, static_cast<int32_t>(s.effects.size())));
  put_layer_effects(image, layer, std::vector<tstyleeffect>(s.effects.begin(), s.effects.begin() + count));
  set_cursor(style_arrow_cursor);
  invalidate_image_rect(image, 0, 0, r->width - 1, r->height - 1, 256);
  wait_left_release();
}

// Only builds the text. A style with no name, or a number outside the table, is called "this
// style".
std::string delete_style_question(int32_t style) {
  std::string name(tr("this style"));
  if (style >= 1 && style <= static_cast<int32_t>(style_table.size()) && !style_table[size_t(style - 1)].name.view().empty())
    name = std::string(tr("style")) + " \"" + std::string(style_table[size_t(style - 1)].name.view()) + "\"";
  return format_text1(tr("Do you really want to delete %s?"), name).str();
}

bool delete_style(int32_t style) {
  if (style < 1 || style > style_count || style > static_cast<int32_t>(style_table.size())) return false;
  if (!ask_yes_no(delete_style_question(style))) return false;
  // Copied out of the record, so the text does not depend on the table entry that is erased below.
  const std::string path = style_table[size_t(style - 1)].path;
  // Only a file that really lies in a styles folder is removed; a table entry pointing elsewhere
  // (through a link or a crafted path) is refused like a failed deletion.
  if (!in_styles_folder(path) || !erase_file(path)) {
    message(format_text1(tr("Error deleting style: %s"), path).str());
    return false;
  }
  // Reached only once the file is gone, so a failed deletion leaves the table as it was. Later
  // styles move down by one, and the count is taken again from the table.
  style_table.erase(style_table.begin() + (style - 1));
  style_count = static_cast<int32_t>(style_table.size());
  redraw_colors_window();
  return true;
}
