// Fonts shown in menus (see font_previews.h).
#include "tools/text/font_previews.h"

#include <algorithm>

#include "app/config/settings_tools.h"
#include "app/resources/fonts.h"
#include "app/resources/freetype_binding.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "os/event_pump.h"
#include "os/input_state.h"

namespace {

// Paints the rows of the font family menus and shows a sample bubble in the family under the
// pointer. The painter works from the library's stored thumbnail and names, without opening a
// font. The bubble opens the family's face, measures the sample, places the box, saves the screen
// beneath, draws and then waits for input before putting the screen back. Measuring and drawing
// must advance alike, or the text would not fit its box.
constexpr std::string_view sample_text = "Gavro image editor";
// The width given to a space, which is not loaded as a glyph; measure_sample and fontpreview_popup
// both use it.
constexpr int32_t blank_advance = 6;

// The library's family of that name (the last of equal names), nil when none.
const tfontfamily* family_named(std::string_view name) {
  const tfontfamily* found = nullptr;
  for (int32_t f = 1; f <= font_family_count; ++f)
    if (font_family_at(f).name.view() == name) found = &font_family_at(f);
  return found;
}

// Compares the menu's address with the letter menus, which count from 1. Other menus get no
// bubble, though fontmenu_paint_item makes no such test.
bool family_list(const tmenurecord* menu) {
  if (!menu) return false;
  for (int32_t n = 1; n <= font_letter_menu_count; ++n)
    if (font_letter_menus[n] == menu) return true;
  return false;
}

// The face of the family's first style at the sample's size, nil when it cannot be had.
FT_Face open_sample_face(std::string_view family) {
  // The caller owns the face returned and must pass it to FT_Done_Face; when null is returned,
  // nothing is left open.
  const uint8_t* preview = nullptr;
  std::string file;
  find_font_file(family, "", preview, file);
  FT_Face face = nullptr;
  if (file.empty() || !freetype_library || !freetype_table.FT_New_Face ||
      freetype_table.FT_New_Face(freetype_library, file.c_str(), 0, &face) != 0)
    return nullptr;
  FT_Error e = 0;
  // Bitmap fonts render only at the sizes they contain, so a face that lists fixed sizes is set to
  // its first one; the others are scaled to 24 pixels.
  if (face->num_fixed_sizes > 0 && face->available_sizes)
    e = freetype_table.FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(face->available_sizes[0].width),
                                          static_cast<FT_UInt>(face->available_sizes[0].height));
  else
    e = freetype_table.FT_Set_Pixel_Sizes(face, 0, 24);
  if (e != 0) {
    freetype_table.FT_Done_Face(face);
    return nullptr;
  }
  freetype_table.FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  return face;
}

FT_UInt glyph_of(FT_Face face, uint32_t code) {
  const FT_UInt glyph = freetype_table.FT_Get_Char_Index(face, code);
  // Index 0 means the charmap lacks the character. The code then serves as the glyph index itself,
  // so "G" asks for glyph 71 and the sample still shows shapes from such a font.
  return glyph != 0 ? glyph : code;
}

// The sample's width and height in the face.
void measure_sample(FT_Face face, int32_t& width, int32_t& height) {
  width = 0;
  int32_t top = 0, bottom = 0;
  bool any = false;
  for (char ch : sample_text) {
    if (ch == ' ') {
      width += blank_advance;
      continue;
    }
    // A glyph that fails to load adds no width, just as fontpreview_draw_char then leaves x
    // unmoved.
    if (freetype_table.FT_Load_Glyph(face, glyph_of(face, static_cast<uint8_t>(ch)), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    // Advances are in 1/64 pixel: 850 gives 13. The fraction is dropped for each glyph, exactly as
    // in drawing, so the sums agree.
    width += static_cast<int32_t>(g->advance.x / 64);
    const int32_t offset = ft26_to_int(g->metrics.horiBearingY);
    const int32_t below = static_cast<int32_t>(g->bitmap.rows) + offset;
    top = any ? std::min(top, offset) : offset;
    bottom = any ? std::max(bottom, below) : below;
    any = true;
  }
  height = any ? bottom - top : 0;
}

}  // namespace

std::string font_style_list(std::string_view family) {
  std::string list;
  if (const tfontfamily* f = family_named(family)) {
    for (const tfontstyle& s : f->faces) {
      if (!list.empty()) list += ',';
      list += s.style.view();
    }
  }
  // A shorter or empty list comes back whole; a longer one may end in the middle of a style name.
  return list.substr(0, 59);
}

void fontmenu_paint_item(tmenurecord* menu, int32_t item, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!menu || item < 1 || item > menu->count) return;
  const std::string_view family = menu->items[item - 1].caption.view();
  const tfontfamily* f = family.empty() ? nullptr : family_named(family);
  if (!f) return;
  const bool hovered = menu->hovered == item;
  x1 += 1, y1 += 1, x2 -= 1, y2 -= 1;
  int32_t text_x = x1 + 2;
  // Narrow rows leave out the thumbnail and give the whole width to the text.
  if (x2 - x1 >= 150) {
    // The frame spans x1 + 1 to x1 + 34, which leaves exactly 32 columns inside it for the
    // thumbnail.
    const int32_t ox1 = x1 + 1, oy1 = y1 + 1, ox2 = x1 + 34, oy2 = y2 - 1;
    hline_clipped(ox1, ox2, oy1, text_color);
    hline_clipped(ox1, ox2, oy2, text_color);
    vline_clipped(ox1, oy1, oy2, text_color);
    vline_clipped(ox2, oy1, oy2, text_color);
    // 704 is 32 x 22, one grey byte for each pixel. A shorter preview is not read at all, and the
    // frame is filled with white instead.
    if (f->preview.size() >= 704) {
      for (int32_t r = 0; r < 22; ++r)
        for (int32_t c = 0; c < 32; ++c) {
          const uint8_t b = f->preview[static_cast<size_t>(r * 32 + c)];
          put_pixel_clipped(x1 + 2 + c, y1 + 2 + r, pack_color(b, b, b));
        }
    } else {
      fill_rect_clipped(x1 + 2, y1 + 2, x1 + 33, y2 - 2, pack_color(255, 255, 255));
    }
    text_x = x1 + 37;
  }
  // The name and the styles use two different faces; the shared current_face is put back for
  // whatever draws next.
  const int32_t face = current_face;
  current_face = 0;
  draw_text(text_x, y1 + 2, family, hovered ? pack_color(255, 255, 255) : text_color);
  current_face = 6;
  draw_text(text_x + 5, y1 + 13, font_style_list(family), pack_color(164, 164, 164));
  current_face = face;
}

void fontpreview_box(int32_t pointer_x, int32_t pointer_y, int32_t width, int32_t height, int32_t& x1,
                     int32_t& y1, int32_t& x2, int32_t& y2) {
  x1 = pointer_x, y1 = pointer_y + 16;
  // The 10 extra pixels are a margin of 5 on each side; the popup starts the text at x1 + 5 with
  // its baseline at y2 - 5.
  x2 = x1 + width + 10, y2 = y1 + height + 10;
  if (x2 > screen_width - 10) {
    // Shifts the box left by its overhang: on a screen 1024 wide, pointer x 900 and width 200 give
    // x2 1110, which is 96 past 1014, so x1 becomes 804. A sample too wide for the screen stops at
    // x1 10 and is cut by the popup's clip.
    x1 = std::max(10, x1 - (x2 - (screen_width - 10)));
    x2 = screen_width - 10;
  }
}

void fontpreview_draw_char(int32_t& x, int32_t y, uint32_t code, int32_t colour, FT_Face face) {
  if (!face || freetype_table.FT_Load_Glyph(face, glyph_of(face, code), FT_LOAD_RENDER) != 0) return;
  const FT_GlyphSlot g = face->glyph;
  const FT_Bitmap& b = g->bitmap;
  if (!b.buffer) return;
  int32_t ink_r = 0, ink_g = 0, ink_b = 0;
  unpack_color(colour, ink_r, ink_g, ink_b);
  // The vertical bearing is measured upward from the baseline and screen rows count down, so it is
  // subtracted: baseline 100 and bearing 17 put the first row at 83.
  const int32_t left = x + ft26_to_int(g->metrics.horiBearingX) + 1, top = y - ft26_to_int(g->metrics.horiBearingY);
  for (uint32_t r = 0; r < b.rows; ++r)
    for (uint32_t c = 0; c < b.width; ++c) {
      const int32_t px = left + static_cast<int32_t>(c), py = top + static_cast<int32_t>(r);
      if (px < clip_x1 || px > clip_x2 || py < clip_y1 || py > clip_y2) continue;
      int32_t t = 255 - b.buffer[static_cast<int64_t>(r) * b.pitch + c];
      // t is transparency, 255 meaning untouched. Without antialiasing, a pixel with even the
      // least coverage becomes solid ink.
      if (text_preview_antialias == 0 && t < 255) t = 0;
      if (t == 255) continue;
      if (t == 0) {
        put_pixel(px, py, colour);
        continue;
      }
      int32_t sr = 0, sg = 0, sb = 0;
      unpack_color(get_pixel(px, py), sr, sg, sb);
      auto over = [&](int32_t under, int32_t ink) { return static_cast<uint8_t>(under + alpha_table[t][ink - under + 256]); };
      put_pixel(px, py, pack_color(over(sr, ink_r), over(sg, ink_g), over(sb, ink_b)));
    }
  x += static_cast<int32_t>(g->advance.x / 64);
}

void fontpreview_popup(int32_t item, tmenurecord* menu) {
  if (!family_list(menu) || item < 1 || item > menu->count) return;
  FT_Face face = open_sample_face(menu->items[item - 1].caption.view());
  if (!face) return;
  int32_t width = 0, height = 0;
  measure_sample(face, width, height);
  int32_t x1, y1, x2, y2;
  fontpreview_box(mouse_x, mouse_y, width, height, x1, y1, x2, y2);
  // The box can come out reversed on a very narrow screen, since x1 is held at 10 or more; the
  // face must still be released.
  if (x2 < x1 || y2 < y1) {
    freetype_table.FT_Done_Face(face);
    return;
  }
  timagebuffer* saved = nullptr;
  // The copy reaches 5 pixels past the right and bottom edges to include the shadow: x1 100 and x2
  // 310 need 216 columns.
  saved = new_image_buffer(x2 + 5 - x1 + 1, y2 + 5 - y1 + 1);
  if (saved) get_image(x1, y1, x2 + 5, y2 + 5, saved);
  const int32_t outline = text_color;
  fill_rect_clipped(x1, y1, x2, y2, outline);
  fill_rect_clipped(x1 + 1, y1 + 1, x2 - 1, y2 - 1, pack_color(255, 255, 225));
  fill_rect_clipped(x2 + 1, y1 + 5, x2 + 5, y2 + 5, pack_color(96, 96, 96));
  fill_rect_clipped(x1 + 5, y2 + 1, x2, y2 + 5, pack_color(96, 96, 96));
  // Keeps the glyphs inside the outline when the box had to be narrower than the sample.
  push_clip(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  int32_t x = x1 + 5;
  for (char ch : sample_text) {
    if (ch == ' ') x += blank_advance;
    else fontpreview_draw_char(x, y2 - 5, static_cast<uint8_t>(ch), outline, face);
  }
  pop_clip();
  // The bubble is already drawn, so the face need not stay open during the wait.
  freetype_table.FT_Done_Face(face);
  update_rect(x1, y1, x2 + 5, y2 + 5);
  const int32_t start_x = mouse_x, start_y = mouse_y;
  // Key and wheel are only tested, not consumed, so they remain for the code that handles the
  // menu.
  while (!quit_requested && mouse_x == start_x && mouse_y == start_y && !mouse_left && !mouse_right &&
         !mouse_middle && !key_pending() && mouse_wheel == 0)
    processmessages();
  if (saved) {
    put_image(x1, y1, saved);
    update_rect(x1, y1, x2 + 5, y2 + 5);
    free_image_buffer(saved);
  }
}
