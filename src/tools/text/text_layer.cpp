// Clearing and rebuilding text layers (see text_layer.h).
#include "tools/text/text_layer.h"

#include <vector>

#include "app/config/settings_tools.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/memory/vbuffer.h"
#include "tools/text/glyph_cache.h"
#include "tools/text/text_faces.h"
#include "tools/text/text_layout.h"
#include "tools/text/text_state.h"

namespace {

// Erases text pixels by overwriting them with 255 bytes, and rebuilds a text layer from its stored
// record. textlayer_take_over points the shared edit state at the record's own blocks, then opens
// faces, sets characters, measures lines and draws, each step needing the one before.
// rerender_textlayer wraps this in the lifetime of the glyph cache and detaches the shared state
// afterwards.
constexpr int16_t no_box = -1;

bool has_box(const ttextchar& c) { return !(c.x1 == no_box && c.y1 == no_box && c.x2 == no_box && c.y2 == no_box); }

// Writes transparent white over columns x1..x2 of rows y1..y2 (the row is refilled every time:
// the row writer works in the caller's buffer).
void clear_rect(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* r = image_record(image);
  if (!r || x2 < x1) return;
  const ttextpixels pixels_of_layer(image);
  static std::vector<uint8_t> row;
  const size_t bytes = static_cast<size_t>(x2 - x1 + 1) * r->bytes_per_pixel;
  for (int32_t y = y1; y <= y2; ++y) {
    row.assign(bytes, 255);
    layer_put_row(image, layer, x1, y, x2, row.data());
  }
}

}  // namespace

ttextpixels::ttextpixels(int32_t image) : record_(image_record(image)), saved_target_(0) {
  if (!record_) return;
  saved_target_ = record_->edit_target;
  // Only a positive target is switched; zero or a negative one stays in force. The destructor
  // writes the saved value back either way, so nested guards unwind correctly.
  if (saved_target_ > 0) record_->edit_target = edit_target_layer;
}

ttextpixels::~ttextpixels() {
  if (record_) record_->edit_target = saved_target_;
}

void textbox_clear(int32_t image, int32_t layer, int32_t y1, int32_t y2) {
  clear_rect(image, layer, text_box.x1, y1, text_box.x2, y2);
}

void textchars_clear(int32_t image, int32_t layer, int32_t first, int32_t last) {
  for (int32_t i = std::max(first, 1); i <= last && i <= text_charcount; ++i) {
    const ttextchar& c = text_chars[i - 1];
    if (has_box(c)) clear_rect(image, layer, c.x1, c.y1, c.x2, c.y2);
  }
}

void textlayer_clear_pixels(int32_t image, int32_t layer) {
  const timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  if (!r || !l || l->width <= 0 || l->height <= 0) return;
  const tvbufferlock g;
  vbuffer_free(l->pixels);
  const int32_t row_width = l->width * r->bytes_per_pixel;
  vbuffer_alloc(l->pixels, int64_t{row_width} * l->height, row_width);
}

void textlayer_take_over(int32_t image, int32_t layer) {
  const tlayerrecord* l = image_layer(image, layer);
  if (!l || !l->text_record) return;
  const ttextlayerrecord& t = *l->text_record;
  // The record's box is relative to the layer: box_x1 5 on a layer at x 20 becomes image column
  // 25.
  text_box = {t.box_x1 + l->x, t.box_y1 + l->y, t.box_x2 + l->x, t.box_y2 + l->y};
  text_frame_flag = t.frame_flag;
  text_fonts = t.fonts;
  text_fontcount = t.fonts ? std::max(t.font_count, 0) : 0;
  // The pointer is borrowed, not copied, so setting characters below writes straight into the
  // record.
  text_chars = t.chars;
  text_charcount = t.chars ? std::max(t.char_count, 0) : 0;
  textfonts_reopen(image);
  textlayer_clear_pixels(image, layer);
  // Glyph 0 makes textchar_set look the glyph up in the reopened face, and the final 0 keeps the
  // character's stored colour.
  for (int32_t i = 1; i <= text_charcount; ++i)
    textchar_set(image, layer, i, text_chars[i - 1].code, 0, text_chars[i - 1].font, 0);
  text_line_metrics(image, layer);
  text_render(image, layer, 1, text_charcount);
}

void rerender_textlayer(int32_t image, int32_t layer) {
  glyphcache_reset(int64_t{glyphcache_kb} * 1024);
  const tlayerrecord* l = image_layer(image, layer);
  if (l && l->text_record) {
    textlayer_take_over(image, layer);
    textfonts_close();
  }
  // Only the references are dropped, since the blocks still belong to the record. The faces are
  // closed first, while text_fonts still points at their table.
  text_charcount = 0;
  text_fonts = nullptr;
  text_chars = nullptr;
  glyphcache_free();
}
