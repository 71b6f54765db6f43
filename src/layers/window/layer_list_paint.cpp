// The painter of the Layers window's layer list: one 30-pixel row a layer from the top with its
// colour tag, thumbnail, kind pictures, mask preview, highlight, eye, marks, name and details, and
// the 17-pixel live-effect lines of expanded layers (see layers_window.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/config/settings_layers.h"
#include "app/dialogs/library_previews.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/bitmap.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "image/records/images.h"
#include "layers/stack/blend_list.h"
#include "layers/window/layer_pictures.h"
#include "layers/window/layers_window.h"
#include "layers/window/preview_colors.h"
#include "os/rounding.h"
#include "os/utf8.h"

namespace {

// Paints from the highest layer index down to 1, so the top of the stack comes first.
// paint_layerlist works out the scroll range and the thumbnail size, then calls draw_row for the
// rows in view; draw_row hands back the x where its texts begin, and draw_effect_line starts
// there. Within a row, x moves right past the previews while r moves left past the marks, and the
// texts are cut to the space between them. The scroll position, its maximum and the thumbnail size
// are globals shared with the rest of the window.
constexpr int32_t row_height = 30, effect_line_height = 17;

int32_t grey() { return pack_color(128, 128, 128); }
int32_t medium_amount() { return bevel_amounts[1]; }
int32_t skin_pixel(const tskinrgb& c) {
  return pack_color(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b));
}

struct ttagcolor {
  uint8_t r, g, b;
};
// Indexed by the layer's color_tag. Entry 0 only fills the place of "no tag", since draw_row
// paints tags 1 to 7 alone.
constexpr ttagcolor tag_colors[8] = {{0, 0, 0},       {255, 192, 192}, {255, 224, 192}, {255, 255, 192},
                                     {192, 255, 192}, {192, 192, 255}, {255, 192, 255}, {224, 224, 224}};

struct teffectname {
  int32_t kind;
  const char* name;
};
// Looked up by kind, so order and gaps do not matter; a kind that is not listed shows as "(none)".
constexpr teffectname effect_names[] = {{9, "Ambient"},         {10, "Color overlay"},    {11, "Color noise"},
                                        {12, "Inner shadow"},   {13, "Outer glow"},       {14, "Inner glow"},
                                        {15, "Drop shadow"},    {16, "Bevel and emboss"}, {17, "Stroke"},
                                        {22, "Pattern overlay"}, {23, "Gradient overlay"}};

const char* effect_name(int32_t kind) {
  for (const teffectname& e : effect_names)
    if (e.kind == kind) return e.name;
  return "(none)";
}

// Adjustment and fill layers are left out: their first effect holds the layer's own settings,
// which layer_row_details shows as text. The expander triangle and layer_expansion_height both
// rest on this test, so they agree on which rows can open.
bool has_effect_lines(const tlayerrecord& l) {
  return (l.kind == layer_kind_raster || l.kind == layer_kind_text) && l.effect_count > 0;
}

// The colours of a row's texts.
struct trowcolors {
  // letter is for the T and M marks, detail for the lower text line. draw_row replaces all three
  // when the highlight is a solid colour.
  int32_t name, letter, detail;
};

std::string decimal(int32_t v) { return std::to_string(v); }
std::string one_decimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// An index outside the record, or a record without settings, reads as 0, so a short record still
// gives a complete details text.
int32_t setting(const teffectrecord& e, int32_t n) {
  return n >= 0 && n < e.setting_count && e.settings ? e.settings[n] : 0;
}

// The details of an adjustment layer from its first effect; empty for kinds without details.
std::string adjustment_details(const teffectrecord& e) {
  switch (e.kind) {
    case 7: return "Hue: " + decimal(setting(e, 0)) + ", Sat: " + decimal(setting(e, 1)) + ", Light: " + decimal(setting(e, 2));
    // This gamma is kept in hundredths: 220 shows as "2.2".
    case 8: return "Gamma: " + one_decimal(setting(e, 256) / 100.0);
    case 18: {
      // This gamma is a float whose four bytes lie in an integer setting. Copying the bytes keeps
      // its value; a cast would turn the bits 1065353216, which are 1.0, into that huge number.
      const int32_t bits = setting(e, 260);
      float gamma = 0;
      std::memcpy(&gamma, &bits, 4);
      return "In: " + decimal(setting(e, 256)) + "/" + decimal(setting(e, 257)) + ", Out: " + decimal(setting(e, 258)) +
             "/" + decimal(setting(e, 259)) + ", Gma: " + one_decimal(gamma);
    }
    case 20: return "Red: " + decimal(setting(e, 0)) + ", Green: " + decimal(setting(e, 1)) + ", Blue: " + decimal(setting(e, 2));
    case 21: return "Brightness: " + decimal(setting(e, 256)) + ", Contrast: " + decimal(setting(e, 257));
    default: return {};
  }
}

// The first characters of a text layer (at most 48, within what its record holds) in UTF-8.
std::string text_layer_characters(const tlayerrecord& l) {
  std::string out;
  const ttextlayerrecord* t = l.text_record;
  if (!t || !t->chars) return out;
  // A count of 0 or less leaves the text empty, and layer_row_details then falls back to other
  // details.
  const int32_t count = std::min(48, t->char_count);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t code = t->chars[i].code;
    // These two codes are shown as a blank instead of being encoded.
    out += code == 65330 || code == 65299 ? std::string(" ") : std::string(utf8_encode(code).view());
  }
  return out;
}

std::string default_details(const tlayerrecord& l) {
  string255 caption;
  if (blendmode_list) menu_caption(l.blend_mode, blendmode_list, caption);
  return std::string(caption.view()) + ": " + decimal(l.width) + "x" + decimal(l.height) + " [" + decimal(l.x) + "," +
         decimal(l.y) + "]";
}

// The thumbnail pixel at (c, r) of a half-size preview: the 2 x 2 block averaged.
void averaged_pixel(const timagerecord& rec, const tthumbnailblock& t, int32_t c, int32_t r, uint8_t* out) {
  // For c = 3 and r = 2 the block is columns 6 and 7 of rows 4 and 5. The caller keeps c below
  // width / 2 and r below height / 2, so the second column and row exist. Rows are packed, without
  // padding.
  const int32_t bpp = rec.bytes_per_pixel;
  const int64_t row = int64_t{t.width} * bpp;
  const uint8_t* p = t.samples + (2 * r) * row + int64_t{2 * c} * bpp;
  preview_average(rec, p, p + bpp, p + row, p + row + bpp, out);
}

void draw_layer_preview(const timagerecord& rec, int32_t layer_index, const tlayerrecord& l, int32_t x, int32_t y) {
  const tthumbnailblock& t = *l.thumbnail;
  // An odd last column or row is dropped: a thumbnail 81 pixels wide gives 40.
  const int32_t tw = t.width / 2, th = t.height / 2;
  if (tw <= 0 || th <= 0) return;
  // The checkerboard goes first so that it can show through the transparent pixels put over it.
  draw_checkerboard(x, y, x + tw - 1, y + th - 1);
  std::vector<uint8_t> pixel(size_t(std::max(rec.bytes_per_pixel, 16)));
  const int32_t toff = preview_transparency_offset(rec);
  const int32_t bpp = rec.bytes_per_pixel;
  const int64_t row = int64_t{t.width} * bpp;
  for (int32_t r = 0; r < th; ++r)
    for (int32_t c = 0; c < tw; ++c) {
      averaged_pixel(rec, t, c, r, pixel.data());
      int32_t cr = 0, cg = 0, cb = 0;
      preview_display_color(rec, pixel.data(), cr, cg, cb);
      // The transparency comes from the block's top-left sample, not from the average, and the
      // layer's own is added to it: 200 + 100 is held at 255.
      const int32_t tr = t.samples[(2 * r) * row + int64_t{2 * c} * bpp + toff];
      preview_put(x + c, y + r, cr, cg, cb, std::min(255, tr + l.transparency));
    }
  // While edits go elsewhere than to the layer itself, the current layer's preview is hatched. The
  // test on sx + sy gives diagonal stripes two pixels wide: sums 4 and 5 turn grey, 6 and 7 stay.
  if (rec.edit_target != edit_target_layer && layer_index == rec.current_layer)
    for (int32_t sy = y; sy < y + th; ++sy)
      for (int32_t sx = x; sx < x + tw; ++sx)
        if (((sx + sy) & 2) == 0) put_pixel_clipped(sx, sy, grey());
  draw_raised_bevel(x, y, x + tw - 1, y + th - 1);
  // The faint padlock needs one of the three real locks as well as lock_changeable.
  if ((l.locks & lock_changeable) && (l.locks & (lock_pixels | lock_position | lock_transparency)))
    draw_bitmap(x + tw / 2 - 16, y - 2, layer_picture("lock_faint"));
}

// The mask preview at mx; returns its width.
int32_t draw_mask_preview(const timagerecord& rec, const tlayerrecord& l, int32_t mx, int32_t y) {
  // Without a mask thumbnail the frame takes the size that paint_layerlist works out for the
  // image, so that must be set before any row is drawn.
  int32_t tw = layerlist_thumb_w, th = layerlist_thumb_h;
  if (const tthumbnailblock* t = l.mask_thumbnail) {
    tw = t->width / 2;
    th = t->height / 2;
    const int32_t bpp = rec.bytes_per_pixel;
    const int64_t row = int64_t{t->width} * bpp;
    for (int32_t r = 0; r < th; ++r)
      for (int32_t c = 0; c < tw; ++c) {
        const uint8_t* p = t->samples + (2 * r) * row + int64_t{2 * c} * bpp;
        // Only the first byte of each pixel counts: 255, 255, 0 and 0 give the grey 127.
        const int32_t v = (p[0] + p[bpp] + p[row] + p[row + bpp]) / 4;
        put_pixel_clipped(mx + c, y + r, pack_color(uint8_t(v), uint8_t(v), uint8_t(v)));
      }
  }
  if (!l.mask_enabled) {
    const int32_t red = pack_color(255, 0, 0);
    // A red cross of 9 by 9 pixels marks a mask that is switched off.
    for (int32_t i = 0; i <= 8; ++i) {
      put_pixel_clipped(mx + 2 + i, y + 2 + i, red);
      put_pixel_clipped(mx + 10 - i, y + 2 + i, red);
    }
  }
  draw_raised_bevel(mx, y, mx + tw - 1, y + th - 1);
  return tw;
}

void draw_letter(int32_t x, int32_t y, const char* text, int32_t pixel) {
  current_face = 0;
  draw_text_clipped(x, y, text, pixel);
}

// The channel letter of the active channel for writes; nil when none applies.
const char* channel_letter(const timagerecord& rec, int32_t& pixel) {
  // Channels count from 1. pixel is written only when a letter is returned, so the caller must
  // test the result before using it.
  const int32_t c = rec.active_channel;
  switch (rec.color_model) {
    case color_model_rgb:
    case color_model_hdr: {
      static const char* const letters[] = {"R", "G", "B"};
      const ttagcolor colors[] = {{255, 0, 0}, {0, 128, 0}, {0, 0, 255}};
      if (c < 1 || c > 3) return nullptr;
      pixel = pack_color(colors[c - 1].r, colors[c - 1].g, colors[c - 1].b);
      return letters[c - 1];
    }
    case color_model_lab: {
      static const char* const letters[] = {"L", "a", "b"};
      if (c < 1 || c > 3) return nullptr;
      pixel = grey();
      return letters[c - 1];
    }
    case color_model_cmyk: {
      static const char* const letters[] = {"C", "M", "Y", "K"};
      const ttagcolor colors[] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0}};
      if (c < 1 || c > 4) return nullptr;
      pixel = pack_color(colors[c - 1].r, colors[c - 1].g, colors[c - 1].b);
      return letters[c - 1];
    }
    default: return nullptr;
  }
}

void draw_eye(int32_t x2, int32_t y) { draw_bitmap(x2 - 17, y + 1, layer_picture("eye")); }

void draw_row(const timagerecord& rec, int32_t image, int32_t i, int32_t x1, int32_t x2, int32_t y, int32_t current_set,
              int32_t& x_after) {
  const tlayerrecord& l = rec.layers[i - 1];
  int32_t x = x1;
  if ((l.kind == layer_kind_set && l.set != 0) || (l.kind != layer_kind_set && l.set != 0)) x = x1 + 10;
  // The tag colour spans the whole row and is painted first, so that previews, highlight and texts
  // lie over it.
  if (l.color_tag >= 1 && l.color_tag <= 7) {
    const ttagcolor& c = tag_colors[l.color_tag];
    fill_rect_clipped(x1, y, x2, y + 28, pack_color(c.r, c.g, c.b));
    lighten_hline(x1, x2, y, medium_amount());
    darken_hline(x1, x2, y + 28, medium_amount());
  }
  if (layer_preview && l.kind == layer_kind_raster && l.thumbnail) {
    draw_layer_preview(rec, i, l, x, y);
    x += l.thumbnail->width / 2;
  }
  if (layer_preview && l.kind == layer_kind_set) {
    draw_bitmap(x + 3, y + 3, layer_picture(l.expanded ? "folder_open" : "folder_closed"));
    x += 26;
  }
  if (layer_preview && l.has_mask) {
    const int32_t mx = x;
    const int32_t tw = draw_mask_preview(rec, l, mx, y);
    const char* kind_picture = l.kind == layer_kind_adjustment ? "adjust_kind"
                               : l.kind == layer_kind_fill    ? "paint_can"
                               : l.kind == layer_kind_text    ? "text"
                                                              : nullptr;
    // This sits inside the mask branch, so an adjustment, fill or text layer shows its kind
    // picture only when it has a mask.
    if (kind_picture) draw_bitmap_half(x + 2, y + 2, layer_picture(kind_picture));
    x += tw;
  }
  x += 1;
  // For layers other than sets the highlight begins after the previews, so it does not cover them.
  const int32_t nx = l.kind == layer_kind_set ? x1 : x;
  trowcolors colors{text_color, pack_color(96, 96, 96), grey()};
  const bool solid = layer_selectedcolor == 2;
  if (i == rec.current_layer) {
    if (solid) {
      colors = {color_white, pack_color(180, 180, 180), pack_color(220, 220, 220)};
      fill_rect_clipped(nx, y, x2, y + 29, skin_pixel(window_titlebar_color1));
    } else {
      lighten_rect(nx, y, x2, y + 29, select_amount());
    }
  } else if (current_set != 0 && l.kind != layer_kind_set && l.set == current_set) {
    if (solid) {
      colors = {color_white, pack_color(180, 180, 180), pack_color(220, 220, 220)};
      fill_rect_clipped(nx, y, x2, y + 29, skin_pixel(window_titlebar_color2));
    } else {
      lighten_rect(nx, y, x2, y + 29, select_low_amount());
    }
  }
  dotted_line(nx, x2, y + 29, pack_color(192, 192, 192));
  if (l.visible) {
    draw_eye(x2, y);
  } else {
    // A hidden layer gets an empty sunken box in the place of the eye.
    darken_hline(x2 - 16, x2 - 4, y + 2, 32);
    lighten_hline(x2 - 16, x2 - 4, y + 14, 32);
    darken_vline(x2 - 16, y + 3, y + 13, 32);
    lighten_vline(x2 - 4, y + 3, y + 13, 32);
  }
  // r is the right end of the free space, and each mark moves it left. With x2 = 180 it starts at
  // 160; the padlock is drawn at 147 and leaves 144, then a text layer's T is drawn at 140 and
  // leaves 136.
  int32_t r = x2 - 20;
  if (l.object_selected) {
    draw_bitmap(r - 13, y, layer_picture("lock_gold"));
    r -= 16;
  }
  if (l.kind == layer_kind_text) {
    current_face = 1;
    draw_text_clipped(r - 4, y + 4, "T", colors.letter);
    current_face = 0;
    r -= 8;
  }
  if (l.has_mask) {
    draw_bitmap(r - 10, y + 1, layer_picture("mask_mark"));
    r -= 12;
  }
  if (l.effect_count > 0 && l.kind != layer_kind_adjustment && l.kind != layer_kind_fill) {
    draw_bitmap(r - 10, y + 2, layer_picture("effects_mark"));
    r -= 12;
  }
  // The active channel belongs to the image, so its letter stands on every row. The 8 pixels are
  // given up even when the colour model has no letter.
  if (rec.active_channel != 0) {
    int32_t pixel = 0;
    if (const char* letter = channel_letter(rec, pixel)) draw_letter(r - 6, y + 4, letter, pixel);
    r -= 8;
  }
  // M appears on the current layer alone, S on every row.
  if (rec.edit_target == edit_target_mask && i == rec.current_layer) {
    draw_letter(r - 6, y + 4, "M", colors.letter);
    r -= 8;
  } else if (rec.edit_target == edit_target_selection) {
    draw_letter(r - 6, y + 4, "S", pack_color(0, 128, 128));
    r -= 8;
  }
  current_face = 0;
  string255 name;
  fit_text_to_width(l.name.view(), r - x - 5, name);
  draw_text_clipped(x + 5, y + 4, name.view(), colors.name);
  // The lower text line starts again from the right edge. With x2 = 180, r is 176; the expander
  // leaves 164 and an opacity text 139, which is where the details must end.
  r = x2 - 4;
  if (has_effect_lines(l) || l.kind == layer_kind_set) {
    drawexpander(r - 7, y + 18, l.expanded != 0);
    r -= 12;
  }
  current_face = 6;
  const std::string details = layer_row_details(image, i);
  if (l.transparency > 0) {
    draw_text_right(r, y + 16, std::to_string(transparency_to_opacity(l.transparency)) + "%", grey());
    r -= 25;
  }
  current_face = 6;
  string255 shown;
  fit_text_to_width(details, r - x - 10, shown);
  current_face = 6;
  draw_text_clipped(x + 10, y + 16, shown.view(), colors.detail);
  current_face = 0;
  // The effect lines start where this row's previews end, so they line up under its texts.
  x_after = x;
}

void draw_effect_line(const tlayerrecord& l, bool current, int32_t j, int32_t x, int32_t x2, int32_t y) {
  if (current) lighten_rect(x, y, x2, y + 16, select_low_amount());
  draw_bitmap(x + 5, y, layer_picture("effects"));
  const teffectrecord& e = l.effects[j - 1];
  string255 name;
  current_face = 0;
  // Of the 45 pixels held back, 25 are for the picture on the left and 20 for the eye on the
  // right.
  fit_text_to_width(effect_name(e.kind), x2 - x - 45, name);
  draw_text_clipped(x + 25, y + 3, name.view(), text_color);
  // Both switches must be on: a hidden layer shows no eye on its effects, even on enabled ones.
  if (l.visible && e.enabled) draw_eye(x2, y);
  dotted_line(x, x2, y + 16, pack_color(192, 192, 192));
}

}  // namespace

// Three effects on an expanded layer give 3 * 17 = 51 pixels; a missing or collapsed layer gives
// 0. paint_layerlist uses it for the scroll range and for deciding which rows to draw, so it must
// match what the effect lines really take.
int32_t layer_expansion_height(int32_t image, int32_t layer) {
  const tlayerrecord* l = image_layer(image, layer);
  if (!l || !has_effect_lines(*l) || !l->expanded) return 0;
  return effect_line_height * l->effect_count;
}

// Later choices replace earlier ones: settings or a member count first, then a text layer's
// characters, and the default details when nothing was found. With layer_preview off, adjustment,
// fill and set layers show the default details too.
std::string layer_row_details(int32_t image, int32_t layer) {
  const timagerecord* rec = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  if (!rec || !l) return {};
  std::string details;
  if (layer_preview) {
    const teffectrecord* first = l->effect_count > 0 && l->effects ? &l->effects[0] : nullptr;
    const bool has_settings = first && first->setting_count > 0 && first->settings;
    if (l->kind == layer_kind_adjustment && has_settings) details = adjustment_details(*first);
    if (l->kind == layer_kind_fill && has_settings && first->kind == 3)
      details = "Red: " + decimal(setting(*first, 0)) + ", Green: " + decimal(setting(*first, 1)) +
                ", Blue: " + decimal(setting(*first, 2));
    if (l->kind == layer_kind_set) {
      int32_t members = 0;
      for (int32_t n = 1; n <= rec->layer_count; ++n) {
        const tlayerrecord& m = rec->layers[n - 1];
        // Sets inside this set are not counted, nor are the layers in them, because their set
        // number is another one.
        if (m.kind != layer_kind_set && m.set == l->set_id) ++members;
      }
      details = decimal(members) + " layers in this set";
    }
  }
  if (l->kind == layer_kind_text) {
    const std::string text = text_layer_characters(*l);
    if (!text.empty()) details = text;
  }
  return details.empty() ? default_details(*l) : details;
}

// Expanded draws rows 8, 6, 4 and 2 pixels wide, a triangle pointing down; collapsed draws columns
// of the same lengths, pointing right.
void drawexpander(int32_t x, int32_t y, bool expanded) {
  const int32_t pixel = grey();
  if (expanded) {
    hline_clipped(x - 2, x + 5, y + 2, pixel);
    hline_clipped(x - 1, x + 4, y + 3, pixel);
    hline_clipped(x, x + 3, y + 4, pixel);
    hline_clipped(x + 1, x + 2, y + 5, pixel);
  } else {
    vline_clipped(x, y, y + 7, pixel);
    vline_clipped(x + 1, y + 1, y + 6, pixel);
    vline_clipped(x + 2, y + 2, y + 5, pixel);
    vline_clipped(x + 3, y + 3, y + 4, pixel);
  }
}

void dotted_line(int32_t x1, int32_t x2, int32_t y, int32_t pixel) {
  // The dot at x2 itself is set only when x2 - x1 is even.
  for (int32_t x = x1; x <= x2; x += 2) put_pixel_clipped(x, y, pixel);
}

void paint_layerlist(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t image = current_image;
  const timagerecord* rec = image > 0 ? image_record(image) : nullptr;
  // This return comes before push_clip, so the clip is pushed and popped in pairs.
  if (!rec || rec->current_layer == 0 || rec->animation) {
    layerlist_scroll = 1;
    layerlist_scrollmax = 0;
    return;
  }
  push_clip(x1, y1, x2, y2);
  int32_t total = row_height * rec->layer_count;
  for (int32_t n = 1; n <= rec->layer_count; ++n) total += layer_expansion_height(image, n);
  // Negative when everything fits: three plain rows take 90 pixels, and an area of 100 gives -10.
  // The outer max then holds the scroll at 0. The clamp also pulls back a scroll left too large
  // after layers were removed or collapsed.
  layerlist_scrollmax = total - (y2 - y1 + 1);
  layerlist_scroll = std::max(0, std::min(layerlist_scroll, layerlist_scrollmax));
  int32_t y = y1 - layerlist_scroll;

  float s = 30.0f / float(rec->height);
  // The image is fitted into 48 by 30 pixels. 800 x 600 gives 40 x 30; 1920 x 1080 would be 53
  // wide, so the width is held at 48 and the height becomes 27.
  int32_t th = 30, tw = round_int(s * float(rec->width));
  if (tw > 48) {
    tw = 48;
    s = 48.0f / float(rec->width);
    th = round_int(s * float(rec->height));
  }
  layerlist_thumb_w = tw;
  layerlist_thumb_h = th;

  const tlayerrecord* current = image_layer(image, rec->current_layer);
  // 0 stands for "no set is current", which draw_row tests before comparing set numbers.
  const int32_t current_set = current && current->kind == layer_kind_set ? current->set_id : 0;
  for (int32_t i = rec->layer_count; i >= 1; --i) {
    const int32_t e = layer_expansion_height(image, i);
    int32_t x_after = x1;
    // The effect lines' height counts in this test, so a row scrolled out at the top is still
    // drawn while its lines show. They need the x_after that only draw_row works out.
    if (y + 29 + e >= y1 && y <= y2) draw_row(*rec, image, i, x1, x2, y, current_set, x_after);
    y += row_height;
    if (e > 0) {
      const tlayerrecord& l = rec->layers[i - 1];
      for (int32_t j = 1; j <= l.effect_count; ++j) {
        if (y + 29 + e >= y1 && y <= y2) draw_effect_line(l, i == rec->current_layer, j, x_after, x2, y);
        y += effect_line_height;
      }
    }
  }
  current_face = 0;
  pop_clip();
}
