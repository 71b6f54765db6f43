// The active colours (see active_colors.h): every change goes through set_active_color, which
// fills all six entries from the one model it was given, so the entries always describe the same
// colour (Lab only while colour management is there).
#include "app/config/active_colors.h"

#include <algorithm>
#include <cstring>

#include "app/config/active_color_convert.h"
#include "image/memory/image_hooks.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "os/rounding.h"

// Keeps two colour records and moves colours in and out of them. A new colour is built in a local
// record: the given model yields 8-bit RGB, the other entries are derived from those bytes, and
// only then is the record copied over the stored one and color_components refreshed. The picker
// and RGB setters bring their input to the 8-bit form and go through the same path. Reading hands
// out a stored entry without recomputing it, so a conversion hook installed later affects a colour
// only when it is next set.
tactivecolor foreground_color;
tactivecolor background_color;
tcolorcomponents color_components;
int32_t color_management_loaded = 0;

void (*rgb_to_hsv_hook)(int32_t r, int32_t g, int32_t b, int32_t& h, int32_t& s, int32_t& v) = nullptr;
void (*rgb_to_cmyk_hook)(uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k) = nullptr;
void (*color_transform_hook)(int32_t transform, const void* source, void* destination) = nullptr;

namespace {

tactivecolor* active_record(int32_t which) {
  return which == 1 ? &foreground_color : which == 2 ? &background_color : nullptr;
}

// Dividing by 2.55 maps 0..255 to 0..100: 255 gives 100, and 128 gives 50.2, shown as 50.
int32_t percent(int32_t v) { return round_int(static_cast<long double>(v) / 2.55L); }

// Gray, HDR and HSV from the RGB entry.
void derive_from_rgb(tactivecolor& c, bool with_hsv) {
  // Reads only the RGB bytes, so they must be set before the call. The gray mean is an integer
  // division that drops the remainder: 10, 20, 25 gives 55 / 3 = 18.
  const int32_t r = c.rgb.bytes[0], g = c.rgb.bytes[1], b = c.rgb.bytes[2];
  set_color_int(c.gray, 0, (r + g + b) / 3);
  set_color_float(c.hdr, 0, static_cast<float>(r) / 255.0f);
  set_color_float(c.hdr, 1, static_cast<float>(g) / 255.0f);
  set_color_float(c.hdr, 2, static_cast<float>(b) / 255.0f);
  // An HSV source passes false here to keep its own entry: a colour with saturation 0 is a pure
  // gray in RGB, from which its hue could not be recovered.
  if (with_hsv && rgb_to_hsv_hook) {
    int32_t h, s, v;
    rgb_to_hsv_hook(r, g, b, h, s, v);
    set_color_int(c.hsv, 0, h), set_color_int(c.hsv, 1, s), set_color_int(c.hsv, 2, v);
  }
}

void cmyk_from_rgb(tactivecolor& c) {
  rgb_to_cmyk8(c.rgb.bytes[0], c.rgb.bytes[1], c.rgb.bytes[2], c.cmyk.bytes[0], c.cmyk.bytes[1], c.cmyk.bytes[2],
               c.cmyk.bytes[3]);
}

// The result can be ignored because the converter writes zeros when it fails, which leaves the Lab
// entry at 0.
void lab_from_rgb(tactivecolor& c) { rgb8_to_lab8_color(c.rgb.bytes, c.lab.bytes); }

// The casts keep just the low eight bits, so callers must bring the channels into 0..255 first;
// 256 would turn into 0.
void set_rgb(tactivecolor& c, int32_t r, int32_t g, int32_t b) {
  c.rgb.bytes[0] = static_cast<uint8_t>(r);
  c.rgb.bytes[1] = static_cast<uint8_t>(g);
  c.rgb.bytes[2] = static_cast<uint8_t>(b);
}

// What the colour panels show for the value, in the model's own units.
void record_components(const tcolorvalue& v, int32_t model) {
  // Only the slots of the given model are written. The others keep what an earlier colour left
  // there, so a reader has to know which model was set last.
  tcolorcomponents& k = color_components;
  switch (model) {
    case color_model_rgb:
      for (int i = 0; i < 3; ++i) k.slots[i] = v.bytes[i];
      break;
    case color_model_lab:
      k.slots[0] = percent(v.bytes[0]);
      // The byte is reinterpreted as signed: 246 is shown as -10.
      k.slots[1] = static_cast<int8_t>(v.bytes[1]);
      k.slots[2] = static_cast<int8_t>(v.bytes[2]);
      break;
    case color_model_cmyk:
      for (int i = 0; i < 4; ++i) k.slots[i] = percent(v.bytes[i]);
      break;
    case color_model_gray:
      k.slots[0] = color_int(v, 0);
      break;
    case color_model_hsv:
      // Hue 255 stands for the full circle, so 85 becomes 85 * 360 / 255 = 120 degrees.
      k.slots[0] = round_int(static_cast<long double>(color_int(v, 0)) * 360.0L / 255.0L);
      k.slots[1] = percent(color_int(v, 1));
      k.slots[2] = percent(color_int(v, 2));
      break;
    case color_model_hdr:
      for (int i = 0; i < 3; ++i) k.hdr[i] = color_float(v, i);
      break;
    default:
      break;
  }
}

}  // namespace

void set_active_color(int32_t which, const tcolorvalue& value, int32_t model) {
  // Starting from zeros matters: the conversions write only the channel bytes, and the bytes
  // behind them must stay 0 to read as transparency 0.
  tactivecolor c{};
  bool tail = true;  // CMYK and Lab from RGB
  switch (model) {
    case color_model_rgb:
      set_rgb(c, value.bytes[0], value.bytes[1], value.bytes[2]);
      derive_from_rgb(c, true);
      break;
    case color_model_lab:
      std::memcpy(c.lab.bytes, value.bytes, 3);
      lab8_to_rgb8_color(c.lab.bytes, c.rgb.bytes);  // black without colour management
      derive_from_rgb(c, true);
      cmyk_from_rgb(c);
      // The shared tail would replace the given Lab bytes with their round trip through 8-bit RGB,
      // so CMYK is derived here instead.
      tail = false;
      break;
    case color_model_cmyk:
      std::memcpy(c.cmyk.bytes, value.bytes, 4);
      cmyk8_to_rgb(c.cmyk.bytes[0], c.cmyk.bytes[1], c.cmyk.bytes[2], c.cmyk.bytes[3], c.rgb.bytes[0],
                   c.rgb.bytes[1], c.rgb.bytes[2]);
      derive_from_rgb(c, true);
      lab_from_rgb(c);
      // For the same reason the given inks are kept: many CMYK mixtures share one RGB colour, and
      // converting back would pick a single one of them.
      tail = false;
      break;
    case color_model_gray: {
      // Clamped before set_rgb, whose cast would otherwise turn 300 into 44. The later gray
      // derivation gives v again, as (v + v + v) / 3 is exact.
      const int32_t v = std::clamp(color_int(value, 0), 0, 255);
      set_color_int(c.gray, 0, v);
      set_rgb(c, v, v, v);
      derive_from_rgb(c, true);
      break;
    }
    case color_model_hdr: {
      for (int i = 0; i < 3; ++i) set_color_float(c.hdr, i, color_float(value, i));
      int32_t rgb[3];
      // Values above 1.0 become 255 and values below 0 become 0.
      for (int i = 0; i < 3; ++i) rgb[i] = round_byte(255.0L * color_float(value, i));
      set_rgb(c, rgb[0], rgb[1], rgb[2]);
      // derive_from_rgb rewrites the HDR entry from the rounded bytes, which would bring 2.0 back
      // as 1.0, so the given floats are saved around the call.
      const tcolorvalue hdr = c.hdr;
      derive_from_rgb(c, true);
      c.hdr = hdr;  // the entry keeps the value as given, beyond 0..1 included
      break;
    }
    case color_model_hsv: {
      int32_t h = color_int(value, 0), s = color_int(value, 1), v = color_int(value, 2);
      for (int i = 0; i < 3; ++i) set_color_int(c.hsv, i, color_int(value, i));
      int32_t r = 0, g = 0, b = 0;
      call_hook(hsv_to_rgb_hook, h, s, v, r, g, b);
      // The entry above holds the HSV numbers as given; only the hook's RGB result is limited, to
      // fit the byte casts in set_rgb.
      set_rgb(c, std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
      derive_from_rgb(c, false);
      break;
    }
    default:
      // Without this the tail would compute CMYK from black and store K = 255 instead of the
      // all-zero record.
      tail = false;
      break;
  }
  if (tail) {
    cmyk_from_rgb(c);
    lab_from_rgb(c);
  }
  // The target is looked up after the conversions, so an unknown which leaves both records and
  // color_components as they were.
  tactivecolor* target = active_record(which);
  if (!target) return;
  *target = c;
  record_components(value, model);
}

void set_active_color_picker(int32_t which, const tcolorvalue& value, int32_t model, int32_t depth) {
  // Starts as a copy so that whatever is not narrowed below goes on unchanged.
  tcolorvalue v = value;
  if (depth == 2) {
    switch (model) {
      case color_model_rgb:
        convert_rgb16_pixel(color_model_rgb, 1, color_word(value, 0), color_word(value, 1), color_word(value, 2),
                            0, v);
        break;
      case color_model_gray: {
        // The converter takes the mean of three channels, so passing the level three times gives
        // it back exactly, then narrowed: 32896 / 257 = 128.
        const int32_t g = color_word(value, 0);
        convert_rgb16_pixel(color_model_gray, 1, g, g, g, 0, v);
        break;
      }
      case color_model_lab:
        convert_lab16_pixel(color_model_lab, 1, color_word(value, 0), color_word(value, 1), color_word(value, 2),
                            0, v);
        break;
      case color_model_cmyk:
        convert_cmyk16_pixel(color_model_cmyk, 1, color_word(value, 0), color_word(value, 1),
                             color_word(value, 2), color_word(value, 3), 0, v);
        break;
      default:
        break;  // HDR and HSV values pass as they are
    }
  }
  // A gray pixel holds the level in its first byte and the transparency after it.
  if (model == color_model_gray) {
    // set_active_color reads gray as a 32-bit integer. Left in place, a transparency byte would
    // count as part of it: on a little-endian machine level 128 with transparency 1 would read as
    // 384 and be clamped to 255.
    const uint8_t level = v.bytes[0];
    v = tcolorvalue{};
    set_color_int(v, 0, level);
  }
  set_active_color(which, v, model);
}

void set_active_color_rgb(int32_t which, uint8_t red, uint8_t green, uint8_t blue) {
  tcolorvalue v{};
  v.bytes[0] = red, v.bytes[1] = green, v.bytes[2] = blue;
  set_active_color(which, v, color_model_rgb);
}

void get_active_color(int32_t which, int32_t model, int32_t depth, tcolorvalue& value) {
  // Clearing first makes each early return below yield zeros. It also means that value must not
  // refer to one of the stored entries, which would be wiped before being read.
  value = tcolorvalue{};
  const tactivecolor* c = active_record(which);
  if (!c) return;
  const tcolorvalue* entry = nullptr;
  switch (model) {
    case color_model_rgb: entry = &c->rgb; break;
    case color_model_lab: entry = &c->lab; break;
    case color_model_cmyk: entry = &c->cmyk; break;
    case color_model_gray: entry = &c->gray; break;
    case color_model_hdr: entry = &c->hdr; break;
    case color_model_hsv: entry = &c->hsv; break;
    default: return;
  }
  // Any depth but 2 gets the entry as stored, which at depth 4 suits HDR, whose entry already
  // holds floats.
  if (depth != 2) {
    value = *entry;
    return;
  }
  // The factor 257 maps the full range exactly: 255 becomes 65535 and 128 becomes 32896.
  auto widen = [](uint8_t v) { return static_cast<uint16_t>(v * 257); };
  // Signed a and b widen as signed numbers, kept to 16 bits.
  auto widen_signed = [](uint8_t v) { return static_cast<uint16_t>(static_cast<int8_t>(v) * 257); };
  switch (model) {
    case color_model_rgb:
      for (int i = 0; i < 3; ++i) set_color_word(value, i, widen(entry->bytes[i]));
      break;
    case color_model_lab:
      set_color_word(value, 0, widen(entry->bytes[0]));
      // The byte 246 is -10, which widens to -2570 and is stored as the word 62966; unsigned
      // widening would give 63222, a different a value.
      set_color_word(value, 1, widen_signed(entry->bytes[1]));
      set_color_word(value, 2, widen_signed(entry->bytes[2]));
      break;
    case color_model_cmyk:
      for (int i = 0; i < 4; ++i) set_color_word(value, i, widen(entry->bytes[i]));
      // The byte after the four inks is the transparency, which is moved to the next word without
      // scaling.
      set_color_word(value, 4, entry->bytes[4]);
      break;
    case color_model_gray:
      set_color_word(value, 0, widen(static_cast<uint8_t>(color_int(*entry, 0))));
      break;
    default:
      break;  // HDR and HSV have no 16-bit form
  }
}

namespace {

// The image unit's form: a pixel of the model's layout at bytes per channel 1, 2 or 4.
void active_color_pixel(int32_t which, int32_t model, int32_t bytes_per_channel, void* colour) {
  tcolorvalue v;
  get_active_color(which, model, bytes_per_channel, v);
  tpixellayout layout;
  // get_active_color has already filled v, so a null destination or a model and depth without a
  // pixel layout simply writes nothing.
  if (!colour || !pixel_layout(model, bytes_per_channel, layout)) return;
  // Copies one pixel of the layout, capped at the 16 bytes v holds, so colour must have room for
  // that many bytes.
  std::memcpy(colour, v.bytes, std::min<size_t>(sizeof(v.bytes), static_cast<size_t>(layout.bytes_per_pixel)));
}

}  // namespace

void active_colors_init() { get_active_color_hook = active_color_pixel; }
