// Feather, grow and shrink of the selection or of a layer mask (see selection.h). Grow and shrink
// take the largest or smallest byte under a disc of radius 5: each row's running maxima (or
// minima) over the half-widths the disc needs (0, 3, 4, 5) are made once and kept for the eleven
// rows a result row reads, so a byte costs about twenty compares instead of 81.
#include <algorithm>
#include <vector>

#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "liveeffects/effect_planes.h"
#include "os/memory.h"
#include "os/translation.h"
#include "render/canvas/image_window_edittarget.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

constexpr int32_t disc_reach = 5;
constexpr int32_t disc_rows = 2 * disc_reach + 1;
// The half-width of the disc's row at dy = -5..5 (the largest |dx| with dx*dx + dy*dy <= 25).
constexpr int32_t disc_half_width[disc_rows] = {0, 3, 4, 4, 4, 5, 4, 4, 4, 3, 0};
// The half-widths kept per row are 0, 3, 4 and 5; kept_index says where each lies among them.
constexpr int32_t kept_count = 4;
constexpr int32_t kept_index(int32_t half_width) { return half_width == 0 ? 0 : half_width - 2; }

struct tlarger {
  uint8_t operator()(uint8_t a, uint8_t b) const { return a > b ? a : b; }
};
struct tsmaller {
  uint8_t operator()(uint8_t a, uint8_t b) const { return a < b ? a : b; }
};

// The running extremes of one row: run[kept_index(k)][x] covers x - k .. x + k,
// columns beyond the row repeating its end bytes.
template <class Op>
void row_runs(const uint8_t* row, int32_t width, std::vector<uint8_t>& padded, uint8_t* const run[kept_count],
              std::vector<uint8_t>& wider, std::vector<uint8_t>& narrower) {
  Op op;
  std::fill(padded.begin(), padded.begin() + disc_reach, row[0]);
  std::copy(row, row + width, padded.begin() + disc_reach);
  std::fill(padded.begin() + disc_reach + width, padded.end(), row[width - 1]);
  const uint8_t* p = padded.data() + disc_reach;
  std::copy(row, row + width, narrower.begin());
  std::copy(row, row + width, run[0]);
  for (int32_t k = 1; k <= disc_reach; ++k) {
    for (int32_t x = 0; x < width; ++x) wider[static_cast<size_t>(x)] = op(narrower[static_cast<size_t>(x)], op(p[x - k], p[x + k]));
    std::swap(wider, narrower);
    if (k >= 3) std::copy(narrower.begin(), narrower.begin() + width, run[kept_index(k)]);
  }
}

template <class Op>
bool morph(tvbufferhandle plane, int32_t width, int32_t height, tvbufferhandle out) {
  Op op;
  const size_t w = static_cast<size_t>(width);
  // Ring of the runs of the last eleven source rows: slot (row mod 11), kept_count runs each.
  std::vector<uint8_t> ring(disc_rows * kept_count * w), row(w), result(w), padded(w + 2 * disc_reach);
  std::vector<uint8_t> wider(w), narrower(w);
  auto runs_of = [&](int32_t source_row, int32_t k) {
    return ring.data() + (static_cast<size_t>(source_row % disc_rows) * kept_count + static_cast<size_t>(k)) * w;
  };
  int32_t made = -1;
  auto make_until = [&](int32_t last) {
    for (; made < std::min(last, height - 1);) {
      ++made;
      if (!vbuffer_read_row(0, made, width - 1, plane, row.data())) return false;
      uint8_t* run[kept_count];
      for (int32_t k = 0; k < kept_count; ++k) run[k] = runs_of(made, k);
      row_runs<Op>(row.data(), width, padded, run, wider, narrower);
    }
    return true;
  };
  for (int32_t y = 0; y < height; ++y) {
    if (!make_until(y + disc_reach)) return false;
    std::copy_n(runs_of(y, kept_index(disc_reach)), w, result.begin());
    for (int32_t dy = -disc_reach; dy <= disc_reach; ++dy) {
      if (dy == 0) continue;
      const uint8_t* r = runs_of(std::clamp(y + dy, 0, height - 1), kept_index(disc_half_width[dy + disc_reach]));
      for (size_t x = 0; x < w; ++x) result[x] = op(result[x], r[x]);
    }
    if (!vbuffer_write_row(0, y, width - 1, out, result.data())) return false;
  }
  return true;
}

// The plane an operation works on: the selection mask (box size) or the layer's mask (layer size,
// the image's for a layer without pixels), after the history step; false when there is none or
// the step cannot be recorded.
struct tplane {
  tvbufferhandle* handle = nullptr;
  int32_t width = 0, height = 0;
};
bool begin_plane(int32_t image, int32_t layer, bool on_mask, const char* selection_step, const char* mask_step,
                 tplane& plane) {
  timagerecord* r = image_record(image);
  if (!r) return false;
  if (!on_mask) {
    if (!r->has_selection || !r->selection_mask) return false;
    if (!keep_last_selection(image) || !undo_add(image, 0, undo_kind_selection, tr(selection_step))) return false;
    plane = {&r->selection_mask, r->selection_width, r->selection_height};
    return true;
  }
  tlayerrecord* l = image_layer(image, layer);
  if (!l || !l->has_mask || !l->mask) return false;
  image_set_edittarget(image, edit_target_mask);
  if (!undo_add_rect(image, layer, undo_kind_pixels, 0, 0, r->width - 1, r->height - 1, tr(mask_step)))
    return false;
  l = image_layer(image, layer);
  const bool sized = l->width > 0 && l->height > 0 && l->pixels;
  plane = {&l->mask, sized ? l->width : r->width, sized ? l->height : r->height};
  return true;
}

void end_plane(int32_t image, bool on_mask) {
  if (on_mask) layer_changed(image, true);
  else selection_changed(image);
}

void grow_or_shrink(int32_t image, int32_t layer, bool on_mask, bool grow) {
  tplane plane;
  if (!begin_plane(image, layer, on_mask, grow ? "selection grow" : "selection shrink", "expand mask", plane)) return;
  const tvbufferhandle result = morph_plane_disc5(*plane.handle, plane.width, plane.height, grow);
  if (!result) {
    undo_free_step(image, undo_history[image].step_count);
    return;
  }
  vbuffer_free(*plane.handle);
  *plane.handle = result;
  end_plane(image, on_mask);
}

}  // namespace

tvbufferhandle morph_plane_disc5(tvbufferhandle plane, int32_t width, int32_t height, bool grow) {
  if (!plane || width < 1 || height < 1) return 0;
  tvbufferhandle out = 0;
  if (!alloc_byte_plane(out, width, height, 0)) return 0;
  if (!(grow ? morph<tlarger>(plane, width, height, out) : morph<tsmaller>(plane, width, height, out))) {
    vbuffer_free(out);
    return 0;
  }
  return out;
}

void selection_grow(int32_t image, int32_t layer, bool on_mask) { grow_or_shrink(image, layer, on_mask, true); }
void selection_shrink(int32_t image, int32_t layer, bool on_mask) { grow_or_shrink(image, layer, on_mask, false); }

void selection_smooth(int32_t image, int32_t layer, bool on_mask) {
  tplane plane;
  if (!begin_plane(image, layer, on_mask, "selection feather", "smooth mask", plane)) return;
  int32_t taps = 0;
  int32_t* table = gaussian_table(10, taps);
  blur_plane(*plane.handle, plane.width, plane.height, table, taps);
  mem_free(table);
  end_plane(image, on_mask);
}
