// The frame commands of animations: the four navigation steps, the conversion between layered
// images and animations (frames flattened onto the background colour in every pixel layout), and
// Duplicate all frames (see animation.h).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "commands/animation.h"
#include "gui/shell/question.h"
#include "gui/surface/colors.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_commands.h"
#include "layers/stack/layer_stack.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/image_window_edittarget.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// ---- Navigation ----

timagerecord* current_animation() {
  // Null stands both for no current image and for a layered image that is not an animation, so the
  // navigation commands need a single test.
  timagerecord* r = image_record(current_image);
  return r && r->animation ? r : nullptr;
}

// Frames are numbered from 1. A number outside the range, or that of the frame already shown,
// changes nothing: stepping back from frame 1 asks for 0 and stays there, with no wrap to the last
// frame. A null record is accepted because firstframe passes on the lookup's result untested.
void show_frame(timagerecord* r, int32_t frame) {
  if (!r || frame < 1 || frame > r->layer_count || frame == r->current_layer) return;
  // The new frame has to be set before the image is invalidated, since the render waited for below
  // is the one that shows it.
  r->current_layer = frame;
  layers_changed = -1;
  invalidate_image(current_image);
  waitwhilerender(current_image);
}

// ---- Flattening onto the background colour ----

// Where a layout keeps its colour channels and its transparency byte.
struct tframelayout {
  int32_t channels;      // colour channels (grey 1, RGB and Lab 3, CMYK 4)
  int32_t depth;         // bytes per channel: 1, 2 or 4 (float)
  int32_t transparency;  // byte offset of the transparency byte in the pixel
  bool signed_ab;        // Lab: channels 2 and 3 are signed
};

// The transparency byte comes directly after the colour channels: at offset 3 in 8-bit RGB, 6 in
// 16-bit RGB and 8 in 16-bit CMYK.
tframelayout frame_layout(const timagerecord& r) {
  tframelayout l{3, r.bytes_per_channel, 0, r.color_model == color_model_lab};
  if (r.color_model == color_model_cmyk) l.channels = 4;
  if (r.color_model == color_model_gray) l.channels = 1;
  // Float pixels are laid out as three 4-byte channels whatever the colour model says, so this
  // overrides the channel count chosen above and puts transparency at 3 * 4 = 12.
  if (r.color_model == color_model_hdr || l.depth == 4) {
    l.channels = 3;
    l.depth = 4;
    l.transparency = 12;
  } else {
    l.transparency = l.channels * l.depth;
  }
  return l;
}

// Serves the 1- and 2-byte depths only; flatten_frame_row handles floats before it gets here. In
// Lab the first channel stays unsigned while the other two are sign-extended: byte 0xF0 reads as
// 240 in channel 0 and as -16 in channel 1.
int32_t channel_value(const tframelayout& l, const uint8_t* p, int32_t c) {
  const bool is_signed = l.signed_ab && c > 0;
  if (l.depth == 1) return is_signed ? int32_t(int8_t(p[c])) : int32_t(p[c]);
  uint16_t w = 0;
  std::memcpy(&w, p + 2 * c, 2);
  return is_signed ? int32_t(int16_t(w)) : int32_t(w);
}

// The cast keeps the low bits, so a negative Lab value survives the round trip: -16 is stored as
// 0xF0 and channel_value reads it back as -16.
void set_channel(const tframelayout& l, uint8_t* p, int32_t c, int32_t v) {
  if (l.depth == 1) {
    p[c] = uint8_t(v);
    return;
  }
  const uint16_t w = uint16_t(v);
  std::memcpy(p + 2 * c, &w, 2);
}

// Every pixel with some transparency laid over the background, then made opaque.
void flatten_frame_row(const tframelayout& l, int32_t bytes_per_pixel, uint8_t* row, int32_t count,
                       const tcolorvalue& background) {
  for (int32_t x = 0; x < count; ++x) {
    uint8_t* p = row + size_t(x) * size_t(bytes_per_pixel);
    const int32_t t = p[l.transparency];
    // Opaque pixels are left untouched, so their colours pass through without any rounding.
    if (t == 0) continue;
    for (int32_t c = 0; c < l.channels; ++c) {
      if (l.depth == 4) {
        float v = 0, bg = color_float(background, c);
        std::memcpy(&v, p + 4 * c, 4);
        // The weight is the pixel's opacity: t = 51 keeps 204 / 255 = 0.8 of the distance from the
        // background, and t = 255 gives the background itself.
        v = bg + (static_cast<float>(255 - t) / 255.0f) * (v - bg);
        std::memcpy(p + 4 * c, &v, 4);
      } else if (l.depth == 1) {
        const int32_t bg = channel_value(l, background.bytes, c);
        // Two 8-bit values differ by -255 to 255, signed or not, so adding 256 turns the
        // difference into a column from 1 to 511.
        set_channel(l, p, c, bg + alpha_table[t][channel_value(l, p, c) - bg + 256]);
      } else {
        const int32_t bg = channel_value(l, background.bytes, c);
        const int64_t d = int64_t{channel_value(l, p, c)} - bg;
        // A 16-bit difference is too wide for the table and is scaled directly. With background
        // 1000, pixel 11000 and t = 51, 10000 * 204 / 255 = 8000, which gives 9000.
        set_channel(l, p, c, bg + round_int(static_cast<long double>(d) * (255 - t) / 255.0L));
      }
    }
    // Cleared only after every channel has used t. A second pass over the same row then finds
    // opaque pixels and changes nothing.
    p[l.transparency] = 0;
  }
}

// The background is fetched in the image's own colour model and depth, so that flatten_frame_row
// can subtract it channel by channel. Float images take the stored float colour directly.
tcolorvalue frame_background(const timagerecord& r, const tframelayout& l) {
  tcolorvalue bg{};
  if (l.depth == 4) {
    bg = background_color.hdr;
    return bg;
  }
  get_active_color(2, r.color_model, l.depth, bg);
  return bg;
}

// Layer numbers start at 1 while the layers array starts at 0. The mask goes first, before the
// test for pixels, so a layer without pixels loses its mask as well.
void flatten_layer(int32_t image, int32_t layer) {
  timagerecord& r = image_table[image];
  tlayerrecord& lr = r.layers[layer - 1];
  if (lr.has_mask || lr.mask) {
    vbuffer_free(lr.mask);
    lr.has_mask = 0;
  }
  if (!lr.pixels || lr.width < 1 || lr.height < 1) return;
  const tframelayout l = frame_layout(r);
  const tcolorvalue bg = frame_background(r, l);
  const int32_t bpp = r.bytes_per_pixel, bytes = lr.width * bpp;
  std::vector<uint8_t> row(static_cast<size_t>(bytes));
  for (int32_t y = 0; y < lr.height; ++y) {
    // The byte range is inclusive: a row of 100 pixels of 4 bytes is read and written as bytes 0
    // to 399.
    if (!vbuffer_read_row(0, y, bytes - 1, lr.pixels, row.data())) continue;
    flatten_frame_row(l, bpp, row.data(), lr.width, bg);
    vbuffer_write_row(0, y, bytes - 1, lr.pixels, row.data());
  }
}

// The common end of both commands. The window is redrawn only after the render has finished, so it
// shows the new picture; an image without a window skips that step.
void document_changed(int32_t image) {
  timagerecord& r = image_table[image];
  r.modified = -1;
  stamp_image_change(r);
  layers_changed = -1;
  invalidate_image(image);
  waitwhilerender(image);
  if (window_in_use(r.window)) redraw_window(r.window);
}

// No pixel changes in this direction: the frames become fully visible, opaque layers with new
// names. Transparency and masks lost in an earlier conversion to an animation do not come back.
void animation_to_image(int32_t image) {
  timagerecord& r = image_table[image];
  for (int32_t i = 1; i <= r.layer_count; ++i) {
    tlayerrecord& l = r.layers[i - 1];
    l.visible = -1;
    l.transparency = 0;
    l.name = i == 1 ? std::string("Background") : "Layer " + std::to_string(i);
  }
  r.animation = 0;
  // The window's document kind has to follow the image's animation flag: 1 for a layered image, 2
  // for an animation.
  if (window_in_use(r.window)) window_table[r.window].doc_kind = 1;
}

// This direction destroys data, since masks and pixel transparency are overwritten. It relies on
// convert_image_anim having stored the whole image for undo beforehand.
void image_to_animation(int32_t image) {
  timagerecord& r = image_table[image];
  progress_begin(tr("Converting"));
  for (int32_t i = 1; i <= r.layer_count; ++i) {
    progress_step(i, r.layer_count);
    flatten_layer(image, i);
    r.layers[i - 1].name = "Frame " + std::to_string(i);
  }
  progress_end();
  // The masks are gone: edits go to the frames' pixels again.
  image_set_edittarget(image, edit_target_layer);
  r.animation = -1;
  if (window_in_use(r.window)) window_table[r.window].doc_kind = 2;
}

}  // namespace

void firstframe() { show_frame(current_animation(), 1); }

void previousframe() {
  timagerecord* r = current_animation();
  // The record is tested here too, because the argument reads current_layer before show_frame can
  // make its own test.
  if (r) show_frame(r, r->current_layer - 1);
}

void nextframe() {
  timagerecord* r = current_animation();
  if (r) show_frame(r, r->current_layer + 1);
}

void lastframe() {
  timagerecord* r = current_animation();
  if (r) show_frame(r, r->layer_count);
}

void convert_image_anim(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  // The undo step is recorded before anything is changed, and if that fails the image stays as it
  // was.
  if (!undo_add(image, r->current_layer, undo_kind_whole_image, tr("Convert"))) return;
  if (r->animation)
    animation_to_image(image);
  else
    image_to_animation(image);
  document_changed(image);
}

void duplicateanimation() {
  const int32_t image = current_image;
  timagerecord* r = current_animation();
  if (!r) return;
  // The count is taken once, before copying, because layer_count grows with each copy and would
  // otherwise move the end of the loop.
  const int32_t n = r->layer_count;
  // Refused whole rather than stopped half-way at the layer limit.
  if (int64_t{n} * 2 > max_layers) {
    message(tr("Maximum amount of layers/frames reached."));
    return;
  }
  const bool reversed = ask_yes_no(tr("Do you want to swap frame order in animation copy ?")) != 0;
  progress_begin(tr("Duplicating animation"));
  int32_t copies = 0;
  for (int32_t i = 1; i <= n; ++i) {
    progress_step(i, n);
    r = &image_table[image];
    // The last layer is made current before each copy so that the copies gather behind the
    // originals. The removal below relies on it: it takes the last layer to be the new copy.
    r->current_layer = r->layer_count;
    // Four frames give sources 1, 2, 3, 4, or 4, 3, 2, 1 when reversed, which makes the result 1 2
    // 3 4 4 3 2 1. The originals keep their numbers because the copies come after them.
    const int32_t source = reversed ? n - i + 1 : i;
    if (!duplicatelayer_newdoc(image, source, image, false)) break;
    // A copy that could not be recorded for undo is taken out again, so the number of copies stays
    // equal to the number of undo steps added.
    if (!undo_add(image, image_table[image].current_layer, undo_kind_layer_added, tr("duplicate frame"))) {
      remove_layer_record(image, image_table[image].layer_count);
      break;
    }
    ++copies;
  }
  progress_end();
  // The newest step is given the number of steps that belong together. After a stop at the third
  // of five frames that is 2, so the span does not reach into earlier edits.
  if (copies > 0)
    if (tundostep* step = undo_newest_step(image)) step->span = copies;
  // Needed even after an early stop, since the loop has already moved the current frame.
  document_changed(image);
}
