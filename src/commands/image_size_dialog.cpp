// The size dialog: its globals, its opening, the field rule, the alignment grid and the "2:1" and
// "1:2" buttons (see image_size.h). The work of OK is image_size_apply.cpp.
#include <algorithm>

#include "app/resources/units.h"
#include "commands/geometry_common.h"
#include "commands/image_size.h"
#include "commands/layer_cutnpaste.h"
#include "commands/newimage.h"
#include "commands/resample.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/checked.h"
#include "os/rounding.h"
#include "os/translation.h"

int32_t imagesize_image = 0;
int32_t imagesize_whole = -1;
int32_t imagesize_stretch = -1;
int32_t imagesize_constrain = -1;
int32_t imagesize_align = 5;
int32_t imagesize_method = 2;
tmenurecord* imagesize_methods = nullptr;
int32_t imagesize_window = 0;
// The pixel sizes as the field rule last accepted them. A field that differs from its previous
// size is the one that was changed, and that side leads the constrain rule.
int32_t imagesize_prev_width = 1, imagesize_prev_height = 1;
float imagesize_width_mm = 0, imagesize_width_cm = 0, imagesize_width_in = 0;
float imagesize_height_mm = 0, imagesize_height_cm = 0, imagesize_height_in = 0;

namespace {

constexpr float inch_per_cm = 0.3937008f;
constexpr int32_t cell = 16;
constexpr int32_t default_button = 0x1001;
constexpr int32_t shortcut_button = 8;
constexpr const char* pixel_sign = "px";

// Rounds first and clamps afterwards, so a tiny size that rounds to 0 still becomes 1 pixel.
int32_t held(long double v) { return std::clamp(round_int(v), 1, max_image_side); }

// One side of the field rule: the unit item says which size leads.
void side_rule(int32_t& pixels, int32_t& previous, int32_t unit, float& mm, float& cm, float& in, float f) {
  // f is pixels per centimetre. The unit is 1 for pixels, 2 for mm, 3 for cm and 4 for inches; the
  // size in that unit is kept as entered and the others are derived from it.
  switch (unit) {
    case 1:
      // The centimetres are rounded to a whole number here: 640 pixels at 72 DPI are 22.58 cm, so
      // 23 cm and 230 mm are stored.
      cm = static_cast<float>(round_int(static_cast<float>(pixels) / f));
      mm = 10 * cm;
      in = cm * inch_per_cm;
      break;
    case 2:
      // At 72 DPI f is about 28.35, so 100 mm give 283 pixels.
      pixels = held(mm / 10 * f);
      // With the previous size brought along, the constrain rule sees no change on this side and
      // leaves the other side alone.
      previous = pixels;
      cm = mm / 10;
      in = cm * inch_per_cm;
      break;
    case 3:
      pixels = held(f * cm);
      previous = pixels;
      mm = 10 * cm;
      in = cm * inch_per_cm;
      break;
    case 4:
      // Centimetres come first because both lines below are computed from them: 4 inches are 10.16
      // cm, which at 72 DPI make 288 pixels.
      cm = in / inch_per_cm;
      mm = 10 * cm;
      pixels = held(f * cm);
      break;
    default:
      break;
  }
  // The pixel case and an unknown unit do not pass through held, so the range is enforced once
  // more for them.
  pixels = std::clamp(pixels, 1, max_image_side);
}

// The directions in which the canvas grows, drawn over the grid: lines of each cell's table row
// as corner codes (L, R, T, B, CX, CY).
enum tgridpoint : int32_t { gl, gr, gt, gb, gcx, gcy };
// Each end is a pair of codes used as indexes into the array "at" of paint_grid: the x members
// take gl, gr or gcx, the y members gt, gb or gcy. The order of the enum and of that array must
// stay the same.
struct tgridline {
  tgridpoint x1, y1, x2, y2;
};
// Both ends are equal, which paint_grid takes as "nothing to draw"; it fills the rows that need
// only two lines.
constexpr tgridline no_line{gl, gl, gl, gl};
// Row n - 1 belongs to alignment cell n. Cell 1, the top left, has lines along the top and left
// edges and a diagonal to the bottom right; cell 5 has the two centre lines.
constexpr tgridline grid_lines[9][3] = {
    {{gl, gt, gr, gt}, {gl, gt, gl, gb}, {gl, gt, gr, gb}},
    {{gl, gt, gr, gt}, {gcx, gt, gcx, gb}, no_line},
    {{gl, gt, gr, gt}, {gr, gt, gr, gb}, {gl, gb, gr, gt}},
    {{gl, gt, gl, gb}, {gl, gcy, gr, gcy}, no_line},
    {{gl, gcy, gr, gcy}, {gcx, gt, gcx, gb}, no_line},
    {{gr, gt, gr, gb}, {gl, gcy, gr, gcy}, no_line},
    {{gl, gt, gl, gb}, {gl, gb, gr, gb}, {gl, gb, gr, gt}},
    {{gl, gb, gr, gb}, {gcx, gt, gcx, gb}, no_line},
    {{gl, gb, gr, gb}, {gr, gt, gr, gb}, {gl, gt, gr, gb}},
};

void paint_grid(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t cx = x1 + cell * k, cy = y1 + cell * j;
      if (3 * j + k + 1 == imagesize_align) draw_sunken_panel(cx, cy, cx + cell - 1, cy + cell - 1);
      else draw_raised_panel(cx, cy, cx + cell - 1, cy + cell - 1);
    }
  // The cell number indexes the table below, so a value outside 1..9 leaves the plain raised grid.
  if (imagesize_align < 1 || imagesize_align > 9) return;
  // In the order of tgridpoint: left, right, top, bottom, centre x, centre y. The insets of 7 and
  // 23 put the ends near the middles of the 16 pixel cells in a 48 pixel grid.
  const int32_t at[6] = {x1 + 7, x2 - 7, y1 + 7, y2 - 7, x1 + 23, y1 + 23};
  for (const tgridline& g : grid_lines[imagesize_align - 1]) {
    if (g.x1 == g.x2 && g.y1 == g.y2) continue;
    draw_line(at[g.x1], at[g.y1], at[g.x2], at[g.y2], 0);
  }
}

// The item order is the meaning of imagesize_method: 1 none, 2 bilinear, 3 box average. A new item
// placed before these would shift the numbers that resize_image receives.
void build_methods() {
  free_menu(imagesize_methods);
  new_menu_base(0);
  add_menu_item(tr("none"), 0);
  add_menu_item(tr("bilinear"), 0);
  add_menu_item(tr("box average"), 0);
  add_menu_item(tr("bicubic"), mi_greyed);
  imagesize_methods = get_current_menu();
}

// A size field; for the whole image on a page shown only while its unit is pixels.
void add_size_field(int32_t y, int32_t* pixels, int32_t* unit, bool whole) {
  if (whole) begin_page(45, y, 105, y + 17, "", 1, unit, of_greyed);
  add_int_spin(45, y, 105, y + 17, pixels, 1, max_image_side, 0);
  if (whole) end_page();
}

void build_objects(bool whole, bool canvas) {
  begin_objects();
  // This area does more than draw: its paint procedure runs the field rule, so the other fields
  // follow an edit only when it is repainted. It shares its 48x48 rectangle with the mouse area,
  // three cells of 16 each way.
  add_paint_area(20, 90, 67, 137, image_size_fields);
  add_mouse_area(20, 90, 67, 137, image_size_anchor);
  add_tip(20, 90, 67, 137, tr("Here select image alignment, this has no meaning while stretching."));
  add_groupbox(10, 8, 170, 85, "");
  add_label(40, 25, tr("X:"), text_color, 8 | 1);
  add_label(40, 45, tr("Y:"), text_color, 8 | 1);
  add_label(40, 65, tr("DPI:"), text_color, 8 | 1);
  add_size_field(21, &newimage_width, &newimage_widthunit, whole);
  add_size_field(41, &newimage_height, &newimage_heightunit, whole);
  // A single layer has no resolution of its own, so the field is shown but greyed.
  add_int_spin(45, 61, 105, 78, &newimage_dpi, 72, 600, whole ? 0 : of_greyed);
  // Only the whole image can be sized in other units. For a layer the unit stays at pixels, as
  // image_size sets it.
  if (whole) {
    add_dropdown_var(110, 21, 160, 38, &unit_signs_menu, &newimage_widthunit);
    add_dropdown_var(110, 41, 160, 58, &unit_signs_menu, &newimage_heightunit);
  } else {
    add_label(115, 25, pixel_sign, text_color, 0);
    add_label(115, 45, pixel_sign, text_color, 0);
  }
  add_button(186, 16, 243, 33, tr("OK"), apply_image_size, default_button);
  add_button(186, 36, 243, 53, tr("Cancel"), image_size_close, 0);
  add_button(186, 65, 212, 82, "2:1", image_size_double, shortcut_button);
  add_tip(186, 65, 212, 82, tr("Multiply image resolution by 2"));
  add_button(217, 65, 243, 82, "1:2", image_size_halve, shortcut_button);
  add_tip(217, 65, 243, 82, tr("Divide image resolution by 2"));
  add_checkbox(75, 91, &imagesize_constrain, tr("Constrain image proportions"), 0);
  add_checkbox(75, 106, &imagesize_stretch, tr("Stretch image"), canvas ? of_greyed : 0);
  if (!canvas) {
    add_label(133, 124, tr("Remapping:"), text_color, 8);
    add_dropdown(137, 120, 243, 137, imagesize_methods, &imagesize_method);
  }
  end_objects(imagesize_window);
}

}  // namespace

int32_t alignment_offset(int32_t cell_number, int32_t size, int32_t new_size, bool horizontal) {
  // Column or row of the cell, counted from 0. Cell 6 is column 2 and row 1: aligned to the right
  // and centred vertically.
  const int32_t place = horizontal ? (cell_number - 1) % 3 : (cell_number - 1) / 3;
  if (cell_number < 1 || cell_number > 9 || place == 0) return 0;
  // Going from 640 to 800 centres with an offset of 80, and the far edge gets 160. When the canvas
  // shrinks the offsets are negative, and the content is cut on that side.
  if (place == 1) return new_size / 2 - size / 2;
  return new_size - size;
}

void image_size(int32_t image, bool whole, bool canvas) {
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = r ? image_layer(image, r->current_layer) : nullptr;
  // A layer without pixels has no size of its own to change, so the layer dialog does not open for
  // it.
  if (!r || (!whole && (!l || !l->pixels))) return;
  // There is one set of globals for the dialog, so an earlier one is closed before they are filled
  // for the new image.
  if (window_in_use(imagesize_window)) image_size_close();
  build_methods();
  imagesize_method = remap_bilinear;
  imagesize_image = image;
  imagesize_whole = whole ? -1 : 0;
  imagesize_stretch = canvas ? 0 : -1;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Wide enough for "Constrain image proportions" to show whole.
  place_window(258, 165, x1, y1, x2, y2);
  const char* title = canvas ? "Canvas size" : whole ? "Image size" : "Layer size";
  imagesize_window = create_window(x1, y1, x2, y2, tr(title), wf_close | wf_modal);
  if (!imagesize_window) {
    // The close procedure is not attached yet, so the list has to be freed here.
    free_menu(imagesize_methods);
    return;
  }
  twinrecord& w = window_table[imagesize_window];
  w.close_proc = image_size_close;
  w.long_text = tr(
      "Bilinear remapping is better when the final image is larger than the original.;Box average remapping is "
      "better when the final image is smaller than the original.");
  newimage_width = whole ? r->width : l->width;
  newimage_height = whole ? r->height : l->height;
  // With the previous sizes equal to the fields, the first repaint finds no change and the
  // constrain rule does nothing.
  imagesize_prev_width = newimage_width;
  imagesize_prev_height = newimage_height;
  // Starting in pixels makes the image's real size lead. Any other unit would let the mm, cm or
  // inch values of an earlier opening overwrite it.
  newimage_widthunit = newimage_heightunit = 1;
  newimage_dpi = round_int(r->horizontal_resolution);
  build_objects(whole, canvas);
  show_window(imagesize_window);
}

void transform_resize(int32_t image) {
  // Passing false twice opens the dialog as "Layer size", with stretching on and the remapping
  // list shown.
  lift_and_transform(image, [](int32_t i) { image_size(i, false, false); });
}

// Runs at every repaint and once more from apply_image_size, so an edit that was not painted yet
// still counts. The units are settled first, because the constrain rule compares the pixel sizes
// they yield.
void image_size_field_rule() {
  float f = static_cast<float>(newimage_dpi) * inch_per_cm;
  // A DPI of 0 would otherwise divide by zero in the pixel case of side_rule.
  if (f == 0) f = 0.0001f;
  // The previous sizes are divisors below, so they must be at least 1.
  imagesize_prev_width = std::clamp(imagesize_prev_width, 1, max_image_side);
  imagesize_prev_height = std::clamp(imagesize_prev_height, 1, max_image_side);
  side_rule(newimage_width, imagesize_prev_width, newimage_widthunit, imagesize_width_mm, imagesize_width_cm,
            imagesize_width_in, f);
  side_rule(newimage_height, imagesize_prev_height, newimage_heightunit, imagesize_height_mm, imagesize_height_cm,
            imagesize_height_in, f);
  if (!imagesize_constrain) return;
  // The width is tested first and leads if both sides changed. From 640x480, a width of 800 gives
  // the ratio 1.25 and a height of 600. Updating both previous sizes keeps the height test below
  // from firing and scaling the width again.
  if (newimage_width != imagesize_prev_width) {
    const float ratio = static_cast<float>(newimage_width) / static_cast<float>(imagesize_prev_width);
    newimage_height = held(static_cast<float>(newimage_height) * ratio);
    imagesize_prev_height = newimage_height;
    imagesize_prev_width = newimage_width;
  }
  if (newimage_height != imagesize_prev_height) {
    const float ratio = static_cast<float>(newimage_height) / static_cast<float>(imagesize_prev_height);
    newimage_width = held(static_cast<float>(newimage_width) * ratio);
    imagesize_prev_width = newimage_width;
    imagesize_prev_height = newimage_height;
  }
}

void image_size_fields(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The rule must come before the drawing, as it is what keeps the fields in step; the grid itself
  // depends only on imagesize_align.
  image_size_field_rule();
  paint_grid(x1, y1, x2, y2);
}

void image_size_anchor(int32_t x, int32_t y) {
  // The point is relative to the grid: x 35, y 20 is column 2 of row 1, so cell 6. Negative values
  // are refused first, because division would round -5 up to cell 0.
  if (x >= 0 && y >= 0 && x < 3 * cell && y < 3 * cell) imagesize_align = 3 * (y / cell) + x / cell + 1;
  redraw_window(imagesize_window);
}

namespace {

// "2:1" and "1:2": the pixel sizes times two (capped at 16000) or halved (at least 1), the unit
// sizes alike, and the method that suits the change unless it is "none".
void scale_sizes(bool up) {
  // Each side is capped by itself, so the proportions can change at the limit: 10000x4000 doubles
  // to 16000x8000.
  auto scaled = [up](int32_t v) { return up ? std::min(v * 2, max_image_side) : std::max(v / 2, 1); };
  newimage_width = scaled(newimage_width);
  newimage_height = scaled(newimage_height);
  // Without this the constrain rule would take the new sizes for an edit and scale them a second
  // time.
  imagesize_prev_width = newimage_width;
  imagesize_prev_height = newimage_height;
  // The unit sizes must follow, or a side led by mm, cm or inches would be set back to its old
  // pixel size at the next repaint.
  for (float* v : {&imagesize_width_mm, &imagesize_width_cm, &imagesize_width_in, &imagesize_height_mm,
                   &imagesize_height_cm, &imagesize_height_in})
    *v = up ? *v * 2 : *v / 2;
  if (imagesize_method != remap_none) imagesize_method = up ? remap_bilinear : remap_box;
  redraw_window(imagesize_window);
}

}  // namespace

void image_size_double() { scale_sizes(true); }
void image_size_halve() { scale_sizes(false); }

// Serves Cancel, the window's own closing and OK. It leaves the sizes, the options and the image
// number untouched, since apply_image_size closes the dialog first and reads them afterwards.
void image_size_close() {
  close_window(imagesize_window);
  free_menu(imagesize_methods);
}
