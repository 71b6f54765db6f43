// The threshold: the histogram of the layer's mean levels counted when the dialog opens, the
// black-and-white row procedure and the dialog (see tones.h).
#include <algorithm>
#include <vector>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/adjust_dialogs.h"
#include "adjust/tones/live_preview.h"
#include "adjust/tones/tones.h"
#include "app/ui/progress.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/translation.h"

// Turns the current layer black and white around a chosen mean level. image_adjust_threshold
// counts the layer first, starts threshold_level at the commonest level and shrinks the counts to
// bar heights before it opens the dialog, whose spin and slider both edit threshold_level. The
// preview and OK share threshold_row, which reads that global directly. OK and Cancel both close
// the window before they end the preview.
int32_t threshold_level = 128;
// Holds pixel counts only until image_adjust_threshold divides them; from then on these are bar
// heights of at most 80.
int32_t threshold_counts[256] = {};

namespace {

constexpr int32_t threshold_bar_height = 80;

void threshold_objects() {
  begin_objects();
  add_label(65, 10, tr("Threshold:"), text_color, 8);
  add_int_spin(70, 6, 120, 23, &threshold_level, 0, 255, 0);
  add_button(-130, 6, -70, 23, tr("OK"), apply_threshold, 0x1001);
  add_button(-65, 6, -5, 23, tr("Cancel"), threshold_cancel, 0);
  // 256 columns (10 to 265), one for each level; the slider below spans the same columns.
  add_paint_area(10, 30, 265, 110, paint_threshold_histogram);
  add_int_slider(10, 265, 115, &threshold_level, 0, 255);
  end_objects(adjust_window);
}

}  // namespace

int32_t threshold_histogram(int32_t image, int32_t counts[256]) {
  std::fill(counts, counts + 256, 0);
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = r ? image_layer(image, r->current_layer) : nullptr;
  if (!l || !l->pixels || l->width <= 0 || l->height <= 0) return 0;
  std::vector<uint8_t> row(size_t(l->width) * 4);
  progress_begin(tr("Analyzing image"));
  for (int32_t y = 0; y < l->height; ++y) {
    // A failed read ends the count early, and the level returned then rests on the rows read so
    // far.
    if (!vbuffer_read(l->pixels, int64_t(y) * l->width * 4, row.data(), int64_t(l->width) * 4)) break;
    for (int32_t x = 0; x < l->width; ++x) ++counts[(row[4 * x] + row[4 * x + 1] + row[4 * x + 2]) / 3];
    progress_step(y, l->height - 1);
  }
  progress_end();
  // The lowest level of the tallest bar.
  return int32_t(std::max_element(counts, counts + 256) - counts);
}

void threshold_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  if (!r || x2 < x1 || !bilevel_accepts(*r)) return;
  const int32_t step = adjust_row_pixel_bytes(*r), n = x2 - x1 + 1;
  uint8_t* p = adjust_dialog_row(image, layer, x1, y, x2);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* q = p + size_t(i) * step;
    // The mean is truncated: 100, 130 and 155 give 385 / 3 = 128, which is white at level 128.
    // Level 0 turns every pixel white.
    const uint8_t v = (q[0] + q[1] + q[2]) / 3 >= threshold_level ? 255 : 0;
    q[0] = q[1] = q[2] = v;
  }
  layer_put_row(image, layer, x1, y, x2, p);
}

void paint_threshold_histogram(int32_t x1, int32_t, int32_t x2, int32_t y2) {
  const int32_t black = pack_color(0, 0, 0);
  for (int32_t x = x1; x <= x2 && x - x1 < 256; ++x)
    if (const int32_t n = threshold_counts[x - x1]; n > 0) vline_clipped(x, y2 - 1 - n, y2 - 2, black);
  hline_clipped(x1, x2, y2, black);
  for (int32_t i = 1; i <= 254; ++i) vline_clipped(x1 + i, y2 + 6, y2 + 10, pack_color(uint8_t(i), uint8_t(i), uint8_t(i)));
}

void image_adjust_threshold(int32_t image) {
  timagerecord* r = adjust_dialog_image(image, false, bilevel_accepts, 0);
  if (!r) return;
  threshold_level = threshold_histogram(image, threshold_counts);
  const int32_t tallest = *std::max_element(threshold_counts, threshold_counts + 256);
  // Rounded up so that the tallest bar fits: 1000 gives (1000 + 79) / 80 = 13 and a bar of 1000 /
  // 13 = 76. The minimum of 1 avoids a division by zero when nothing was counted.
  const int32_t scale = std::max(1, (tallest + threshold_bar_height - 1) / threshold_bar_height);
  for (int32_t& c : threshold_counts) c /= scale;
  adjust_window = adjust_dialog_window(285, 150, tr("Adjust threshold"), wf_close | wf_modal, threshold_cancel);
  if (!adjust_window) return;
  adjust_dialog_run(image, threshold_row, nullptr, threshold_objects, {&threshold_level});
}

void apply_threshold() {
  close_window(adjust_window);
  // The unadjusted rows must be back before adjust_apply_rows goes over the whole layer.
  preview_end(0);
  adjust_apply_rows(adjust_image, threshold_row, nullptr, tr("threshold"), tr("Adjusting threshold"));
}

void threshold_cancel() {
  close_window(adjust_window);
  preview_end(-1);
}
