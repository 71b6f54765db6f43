// Channel names and histogram strip colours (see channel_names.h).
#include "color/channel_names.h"

#include "image/records/images.h"
#include "render/kernels/color_convert.h"

namespace {

// Turns an image's colour model into what a histogram shows for a channel: a name looked up in a
// table, or the end colours of its strip. Both public routines start from image_record and give up
// when it yields no record. They count differently: names start at channel 1, while the RGB and
// HDR strips keep 0 for the combined view.
struct tchannelnames {
  int32_t model;
  const char* names[4];
};
constexpr tchannelnames channel_names[] = {
    {color_model_rgb, {"Red", "Green", "Blue", ""}},
    {color_model_hdr, {"Red", "Green", "Blue", ""}},
    {color_model_lab, {"Lightness", "a chrominance", "b chrominance", ""}},
    {color_model_cmyk, {"Cyan", "Magenta", "Yellow", "Black"}},
};

constexpr int32_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255}, grey178[3] = {178, 178, 178};
constexpr int32_t primaries[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

void put(int32_t (&to)[3], const int32_t (&from)[3]) {
  for (int i = 0; i < 3; ++i) to[i] = from[i];
}

// One pure ink at 255 through the display's integer CMYK conversion.
void ink(int32_t which, int32_t (&rgb)[3]) {
  int32_t inks[4] = {0, 0, 0, 0};
  inks[which] = 255;
  cmyk_to_rgb_ints(inks[0], inks[1], inks[2], inks[3], rgb[0], rgb[1], rgb[2]);
}

}  // namespace

void channel_name(int32_t image, int32_t channel, string255& name) {
  name.clear();
  const timagerecord* r = image_record(image);
  if (!r || channel < 1) return;
  if (r->color_model == color_model_gray) {
    name = "Grayscale";
    return;
  }
  // Keeps channel - 1 within 0..3, the size of names, before the table is read.
  if (channel > 4) return;
  for (const tchannelnames& m : channel_names)
    if (m.model == r->color_model) name = m.names[channel - 1];
}

bool channel_range_colors(int32_t image, int32_t selector, tstripcolors& c) {
  const timagerecord* r = image_record(image);
  if (!r) return false;
  switch (r->color_model) {
    case color_model_rgb:
      if (selector < 0 || selector > 3) return false;
      c.split = 0;
      put(c.start, black);
      // Selector 0 has no primary and must be tested first; selector 3 takes primaries[2], blue.
      put(c.end, selector == 0 ? white : primaries[selector - 1]);
      return true;
    // The selector is not looked at, so each value gives the same strip.
    case color_model_gray:
      c.split = 0;
      put(c.start, black);
      put(c.end, white);
      return true;
    case color_model_lab: {
      if (selector < 1 || selector > 3) return false;
      // Lightness is one gradient from black to white; a and b pass through grey, which needs the
      // two-part strip.
      c.split = selector == 1 ? 0 : -1;
      if (selector == 1) {
        put(c.start, black);
        put(c.end, white);
        return true;
      }
      constexpr int32_t a_start[3] = {0, 223, 174}, a_end[3] = {255, 0, 185};
      constexpr int32_t b_start[3] = {0, 185, 255}, b_end[3] = {207, 176, 0};
      put(c.start, selector == 2 ? a_start : b_start);
      put(c.middle, grey178);
      put(c.end, selector == 2 ? a_end : b_end);
      return true;
    }
    case color_model_cmyk:
      if (selector < 1 || selector > 4) return false;
      c.split = 0;
      put(c.start, white);
      // The strip runs from bare paper to full ink: selector 1 sets inks[0] to 255, cyan.
      ink(selector - 1, c.end);
      return true;
    case color_model_hdr:
      if (selector < 0 || selector > 3) return false;
      // The pure colour sits in the middle: selector 1 goes black, red, white. For selector 0 the
      // middle is already white, so the right half stays white.
      c.split = -1;
      put(c.start, black);
      put(c.middle, selector == 0 ? white : primaries[selector - 1]);
      put(c.end, white);
      return true;
    default: return false;
  }
}
