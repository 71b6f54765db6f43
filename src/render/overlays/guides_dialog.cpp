// The "Create guides..." dialog (see guides.h): two group frames, each with its check box in the
// caption gap, three modes and their fields, and "Clear existing guides". Its state is kept
// between openings; OK adds the guides to the image the dialog was opened for as one undo step.
#include <algorithm>
#include <string>
#include <string_view>

#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_store.h"
#include "os/translation.h"
#include "render/overlays/guides.h"

tguidedialogside guide_dialog_sides[2] = {{-1, 1, 3, 50, 0}, {-1, 1, 3, 50, 0}};
int32_t guide_dialog_clear = 0;
int32_t guide_dialog_window = 0;

namespace {

int32_t dialog_image = 0;

constexpr int32_t default_button = 1;

// One direction's frame from row y: caption gap, check box, radios and fields; limit is the
// image side the spacing and distance stay below.
void side_frame(int32_t y, int32_t side, std::string_view name, std::string_view from, int32_t limit) {
  tguidedialogside& s = guide_dialog_sides[side];
  const std::string_view caption = tr(name);
  // The frame's caption is blank space 10 pixels wider than the check box's caption.
  current_face = 0;
  const int32_t gap = text_width(caption) + 10;
  const int32_t space = std::max(text_width(" "), 1);
  const std::string blank(static_cast<size_t>((gap + space - 1) / space), ' ');
  add_groupbox(5, y, 200, y + 88, blank);
  add_checkbox(12, y - 6, &s.enabled, caption, 0);
  add_radio(15, y + 14, tr("guides"), 1, &s.mode, 0);
  add_int_spin(135, y + 11, 190, y + 28, &s.count, 1, 256, 0);
  add_radio(15, y + 38, tr("pixels between guides"), 2, &s.mode, 0);
  add_int_spin(135, y + 35, 190, y + 52, &s.spacing, 1, std::max(limit - 1, 1), 0);
  add_radio(15, y + 62, tr(from), 3, &s.mode, 0);
  add_int_spin(135, y + 59, 190, y + 76, &s.distance, 0, std::max(limit - 1, 0), 0);
}

}  // namespace

void createguides() {
  const timagerecord* r = image_record(current_image);
  if (!r) return;
  dialog_image = current_image;
  if (guide_dialog_window != 0) close_window(guide_dialog_window);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(286, 230, x1, y1, x2, y2);
  guide_dialog_window = create_window(x1, y1, x2, y2, tr("Create guides..."), wf_close | wf_modal);
  if (guide_dialog_window == 0) return;
  window_table[guide_dialog_window].close_proc = createguides_cancel;
  begin_objects();
  side_frame(10, 0, "Horizontal", "pixels from top (one guide)", r->height);
  side_frame(110, 1, "Vertical", "pixels from left (one guide)", r->width);
  add_checkbox(12, 205, &guide_dialog_clear, tr("Clear existing guides"), 0);
  add_button(210, 10, 276, 27, tr("OK"), createguides_ok, default_button);
  add_button(210, 32, 276, 49, tr("Cancel"), createguides_cancel, 0);
  // The long help of the dialog, shown as the tip of its fields.
  add_tip(5, 4, 200, 200, tr("You can create custom guides by dragging them from;the rulers shown in the image window. You can also edit or;delete guides by right-clicking them..."));
  end_objects(guide_dialog_window);
  show_window(guide_dialog_window);
}

void createguides_cancel() { close_window(guide_dialog_window); }

void createguides_ok() {
  close_window(guide_dialog_window);
  timagerecord* r = image_record(dialog_image);
  if (!r) return;
  if (!undo_add(dialog_image, r->current_layer, undo_kind_guides, tr("Guidelines"))) return;
  r = image_record(dialog_image);
  if (guide_dialog_clear) {
    free_guides(r->guides, r->guide_count);
    r->guide_count = 0;
  }
  const int32_t sizes[2] = {r->height, r->width};
  const int32_t kinds[2] = {guide_horizontal, guide_vertical};
  for (int32_t side = 0; side < 2; ++side) {
    const tguidedialogside& s = guide_dialog_sides[side];
    if (!s.enabled) continue;
    for (int32_t p : guide_positions(sizes[side], s.mode, s.count, s.spacing, s.distance))
      append_guide(dialog_image, kinds[side], p);
  }
  if (r->window > 0) redraw_window(r->window);
}
