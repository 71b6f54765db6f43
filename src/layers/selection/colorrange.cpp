// Selection by colour range: the picked colours, the matching and the apply step (see
// colorrange.h).
#include "layers/selection/colorrange.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "os/rounding.h"
#include "os/translation.h"

int32_t colorrange_image = 0;
int32_t colorrange_fuzziness = 15;
int32_t colorrange_mode = 1;
tcolorrangecolor colorrange_colors[colorrange_max_colors + 1] = {};
int32_t colorrange_count = 0;
// Number of colours scrolled off before the first swatch shown, so that swatch is entry
// colorrange_first + 1.
int32_t colorrange_first = 0;
// 1-based entry that Remove and the value display work on; 0 when none is current.
int32_t colorrange_current = 0;

namespace {

// The first picked colour within the fuzziness, and its distance; 0 when none.
int32_t first_match(uint8_t red, uint8_t green, uint8_t blue, int32_t& distance) {
  for (int32_t i = 1; i <= colorrange_count; ++i) {
    const tcolorrangecolor& c = colorrange_colors[i];
    // Integer division drops the remainder: at fuzziness 15 a channel sum of 47 still matches
    // (15), while 48 does not (16).
    const int32_t d = (std::abs(red - c.red) + std::abs(green - c.green) + std::abs(blue - c.blue)) / 3;
    if (d <= colorrange_fuzziness) {
      distance = d;
      return i;
    }
  }
  return 0;
}

}  // namespace

// Only exact duplicates are refused. The picker relies on the result to leave the current colour
// alone when nothing was added.
bool colorrange_add(uint8_t red, uint8_t green, uint8_t blue) {
  if (colorrange_count >= colorrange_max_colors) return false;
  for (int32_t i = 1; i <= colorrange_count; ++i) {
    const tcolorrangecolor& c = colorrange_colors[i];
    if (c.red == red && c.green == green && c.blue == blue) return false;
  }
  colorrange_colors[++colorrange_count] = {red, green, blue};
  return true;
}

bool matchcolor(uint8_t red, uint8_t green, uint8_t blue, uint8_t& value) {
  int32_t d = 0;
  if (!first_match(red, green, blue, d)) return false;
  // The divisor is held at 1 or more, so fuzziness 0 does not divide by zero; d is then 0 and the
  // value 255. At fuzziness 15 the step is 17, so d = 5 gives 170 and d = 15 gives 0, still
  // reported as a match.
  const long double step = 255.0L / (colorrange_fuzziness > 1 ? colorrange_fuzziness : 1);
  value = static_cast<uint8_t>(255 - round_even_clamped(step * d, 0, 255));
  return true;
}

bool colorrange_match(uint8_t red, uint8_t green, uint8_t blue) {
  int32_t d = 0;
  return first_match(red, green, blue, d) != 0;
}

void apply_colorrange() {
  // Closing leaves colorrange_image, the colours and the mode in place, so they can still be read
  // below. The dialog is gone even when a check then refuses the work.
  colorrange_close();
  const int32_t image = colorrange_image;
  timagerecord* r = image_record(image);
  if (!r) return;
  if (colorrange_count == 0) {
    message(tr("Cannot create selection, no colors were selected."));
    return;
  }
  if (!(r->bytes_per_channel == 1 && (r->color_model == color_model_rgb || r->color_model == color_model_lab))) {
    message(tr("This tool cannot be used with this image color mode."));
    return;
  }
  const bool had_selection = r->has_selection && r->selection_mask;
  if (!had_selection && colorrange_mode != 1) {
    message(tr("Before you can apply this you must create a selection."));
    return;
  }
  // The undo step comes before any change to the mask; if preparing the selection fails, the step
  // is freed again.
  if (!undo_add(image, 0, undo_kind_selection, tr("Color range..."))) return;
  if (!keep_last_selection(image) || !selection_ensure(image)) {
    undo_free_step(image, undo_history[image].step_count);
    return;
  }
  // "Create new" starts from an empty mask, which lets it share the adding branch with mode 2.
  if (colorrange_mode == 1) selection_fill_image_rect(image, 0);
  progress_begin(tr("Creating selection"));
  std::vector<uint8_t> row(static_cast<size_t>(r->width) * 4), s(static_cast<size_t>(r->width));
  for (int32_t y = 0; y < r->height; ++y) {
    composite_get_row(image, 0, y, r->width - 1, row.data());
    selection_get_row(image, 0, y, r->width - 1, s.data());
    for (int32_t x = 0; x < r->width; ++x) {
      const uint8_t* p = row.data() + size_t(x) * 4;
      uint8_t value = 0;
      if (!matchcolor(p[0], p[1], p[2], value)) continue;
      uint8_t& b = s[size_t(x)];
      // Sums stop at 255: a mask value of 100 plus a match of 170 becomes 255 instead of wrapping
      // round.
      if (colorrange_mode <= 2) {
        // A value of 0 adds nothing: it must not clear what is selected.
        if (value == 255) b = 255;
        else if (value != 0) b = static_cast<uint8_t>(std::min(255, b + value));
      } else if (colorrange_mode == 3) {
        // Subtract and invert ignore the match's strength: each matching pixel is cleared or
        // flipped whole, and a partly selected one inverts to 0.
        b = 0;
      } else {
        b = b == 0 ? 255 : 0;
      }
    }
    selection_put_row(image, 0, y, r->width - 1, s.data());
    progress_step(y + 1, r->height);
  }
  progress_end();
  r->modified = -1;
  selection_changed(image);
}
