// The live-effects editor's preview: a 64 x 64 image "style" holding a grey square with the edited
// layer's effects, its composite laid over a grey checkerboard as the preview block (which a saved
// style keeps, also one saved from the Layer menu), and the preview area that shows it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "adjust/styles/liveeffects_editor.h"
#include "adjust/styles/style_save.h"
#include "gui/draw/panel.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/bytes.h"
#include "os/memory.h"
#include "render/kernels/compose_rows.h"

namespace {

constexpr int32_t liveeffects_square_first = 8, liveeffects_square_last = 55;
constexpr uint8_t liveeffects_square_grey = 192;

// The preview's checkerboard: 4 x 4 squares, 192 where (x div 4 + y div 4) is odd, 128 where even.
uint8_t liveeffects_checker(int32_t x, int32_t y) { return ((x / 4 + y / 4) & 1) ? 192 : 128; }

}  // namespace

void style_preview_prepare(int32_t p, int32_t image, int32_t layer) {
  tlayerrecord* pl = image_layer(p, 1);
  const tlayerrecord* l = image_layer(image, layer);
  if (!pl || !l) return;
  free_layer_effects(p, 1);
  // A transparent layer with an opaque grey square from (8, 8) to (55, 55).
  const int32_t size = liveeffects_preview_size;
  std::vector<uint8_t> row(size_t(size) * 4);
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      const bool in = x >= liveeffects_square_first && x <= liveeffects_square_last && y >= liveeffects_square_first &&
                      y <= liveeffects_square_last;
      uint8_t* q = &row[size_t(x) * 4];
      q[0] = q[1] = q[2] = in ? liveeffects_square_grey : 255;
      q[3] = in ? 0 : 255;
    }
    layer_put_row_all_channels(p, 1, 0, y, size - 1, row.data());
  }
  // The edited layer's effects without their working state and reach: the preview prepares its own.
  const int32_t count = l->effects ? l->effect_count : 0;
  pl = image_layer(p, 1);
  if (count > 0) {
    mem_alloc(pl->effects, int64_t(count) * int64_t(sizeof(teffectrecord)));
    for (int32_t n = 0; n < count; ++n) {
      const teffectrecord& from = l->effects[n];
      teffectrecord& to = pl->effects[n];
      to = teffectrecord{};
      to.kind = from.kind, to.enabled = from.enabled;
      to.prepare = from.prepare, to.row = from.row, to.release = from.release;
      if (from.settings && from.setting_count > 0) {
        mem_alloc(to.settings, int64_t(from.setting_count) * 4);
        std::memcpy(to.settings, from.settings, size_t(from.setting_count) * 4);
        to.setting_count = from.setting_count;
      }
    }
    pl->effect_count = count;
  }
  for (int32_t n = 1; n <= count; ++n) {
    const teffectprepareproc prepare = image_layer(p, 1)->effects[n - 1].prepare;
    if (prepare) prepare(p, 1, n, 0, 0, size - 1, size - 1);
  }
}

void style_preview_build(int32_t p, std::vector<uint8_t>& block) {
  const int32_t size = liveeffects_preview_size;
  block.assign(8 + size_t(size) * size * 4, 0);
  put_le32(block.data(), uint32_t(size));
  put_le32(block.data() + 4, uint32_t(size));
  if (!image_layer(p, 1)) return;
  std::vector<uint8_t> row(size_t(size) * 4), below(row.size(), 255);
  for (int32_t y = 0; y < size; ++y) {
    // One normal layer over nothing: its effected row is the composite.
    layer_get_row(p, 1, 0, y, size - 1, row.data());
    apply_liveeffects_row(p, 1, 0, y, size, row.data(), below.data());
    uint8_t* out = block.data() + 8 + size_t(y) * size * 4;
    for (int32_t x = 0; x < size; ++x) {
      const uint8_t* q = &row[size_t(x) * 4];
      const int32_t grey = liveeffects_checker(x, y);
      for (int32_t c = 0; c < 3; ++c) out[x * 4 + c] = uint8_t(grey + alpha_entry(q[3], q[c] - grey));
      out[x * 4 + 3] = q[3];
    }
  }
}

void liveeffects_preview() {
  const tliveeffectseditor& e = liveeffects_editor;
  style_preview_prepare(e.preview_image, e.image, e.layer);
  liveeffects_build_block();
}

void liveeffects_build_block() { style_preview_build(liveeffects_editor.preview_image, liveeffects_editor.preview_block); }

void liveeffects_drawpreview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  tliveeffectseditor& e = liveeffects_editor;
  draw_sunken_field(x1, y1, x2, y2);
  const bool changed = e.built_count != e.working_count ||
                       !std::equal(e.built.begin(), e.built.begin() + std::min<size_t>(e.built.size(), size_t(e.working_count)),
                                   e.working.begin()) ||
                       e.built.size() < size_t(e.working_count);
  if (changed || e.preview_block.empty()) {
    liveeffects_preview();
    e.built.assign(e.working.begin(), e.working.begin() + e.working_count);
    e.built_count = e.working_count;
  }
  const int32_t size = liveeffects_preview_size;
  if (e.preview_block.size() < 8 + size_t(size) * size * 4) return;
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      const uint8_t* q = e.preview_block.data() + 8 + (size_t(y) * size + size_t(x)) * 4;
      put_pixel_clipped(x1 + 1 + x, y1 + 1 + y, pack_color(q[0], q[1], q[2]));
    }
}
