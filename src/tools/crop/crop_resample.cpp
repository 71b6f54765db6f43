// The crop's resampling of every layer and mask (see crop_resample.h). The new plane is made in
// blocks of 64 x 64 pixels: the source pixels a block needs (a turned square, at most about 93
// pixels across) are read into memory once, so each source pixel is read about twice whatever the
// angle, and 64 finished rows at a time go to the tiled memory.
#include "tools/crop/crop_resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "image/memory/vbuffer.h"
#include "image/records/pixel_rules.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_store.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "os/checked.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "tools/crop/crop_frame.h"

namespace {

constexpr int32_t block = 64;
constexpr uint8_t invisible = 255;

// The frame's mapping from a pixel of the new image to its image position.
struct tcropmapping {
  double centre_x, centre_y;
  int32_t hw, hh;
  double cos_a, sin_a;
  void at(int32_t x, int32_t y, double& sx, double& sy) const {
    const double dx = static_cast<double>(x) - hw, dy = static_cast<double>(y) - hh;
    sx = dx * cos_a - dy * sin_a + centre_x;
    sy = dx * sin_a + dy * cos_a + centre_y;
  }
};

// One plane to resample: its buffer and rectangle in image coordinates, what it reads as outside
// that rectangle, and the box its samples are held to (the image and the plane together).
struct tcropplane {
  tvbufferhandle buffer;
  int32_t x, y, width, height;
  int32_t bytes_per_pixel;
  uint8_t outside[16];
  int32_t box_x1, box_y1, box_x2, box_y2;
};

tcropplane make_plane(tvbufferhandle buffer, int32_t x, int32_t y, int32_t width, int32_t height, int32_t bpp,
                      const timagerecord& r) {
  tcropplane p{buffer, x, y, width, height, bpp, {}, 0, 0, 0, 0};
  std::memset(p.outside, invisible, sizeof(p.outside));
  p.box_x1 = std::min(0, x);
  p.box_y1 = std::min(0, y);
  p.box_x2 = std::max(r.width - 1, x + width - 1);
  p.box_y2 = std::max(r.height - 1, y + height - 1);
  return p;
}

// The plane's pixels of the image rectangle (x1, y1)..(x2, y2), row after row; outside the plane
// they read as its outside pixel.
void read_region(const tcropplane& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::vector<uint8_t>& out) {
  const int64_t bpp = p.bytes_per_pixel, columns = int64_t{x2} - x1 + 1;
  out.resize(static_cast<size_t>(columns * (int64_t{y2} - y1 + 1) * bpp));
  for (int64_t i = 0; i < static_cast<int64_t>(out.size()); i += bpp) std::memcpy(out.data() + i, p.outside, bpp);
  const int32_t cx1 = std::max(x1, p.x), cx2 = std::min(x2, p.x + p.width - 1);
  if (cx1 > cx2) return;
  for (int32_t y = std::max(y1, p.y); y <= std::min(y2, p.y + p.height - 1); ++y)
    vbuffer_read(p.buffer, (int64_t{y - p.y} * p.width + (cx1 - p.x)) * bpp,
                 out.data() + ((int64_t{y} - y1) * columns + (cx1 - x1)) * bpp, (int64_t{cx2} - cx1 + 1) * bpp);
}

// Interpolates the four mask bytes.
void blend_mask(uint8_t* n[4], double fx, double fy, uint8_t* out) {
  const double v = (1 - fx) * (1 - fy) * n[0][0] + fx * (1 - fy) * n[1][0] + (1 - fx) * fy * n[2][0] + fx * fy * n[3][0];
  out[0] = round_byte(v);
}

// Fills the new plane (width x height pixels, rows of width x bpp bytes) from the source plane,
// reporting each finished band of rows to the status-bar progress.
void resample_plane(const tcropplane& p, const tpixellayout* layout, int32_t model, const tcropmapping& m,
                    int32_t width, int32_t height, tvbufferhandle target) {
  const int64_t bpp = p.bytes_per_pixel, row_bytes = int64_t{width} * bpp;
  std::vector<uint8_t> band(static_cast<size_t>(row_bytes * block)), region;
  uint8_t copies[4][16];
  for (int32_t by = 0; by < height; by += block) {
    const int32_t rows = std::min(block, height - by);
    for (int32_t bx = 0; bx < width; bx += block) {
      const int32_t columns = std::min(block, width - bx);
      // The source box of the block's samples: its corners' positions, one pixel wider each way.
      double lo_x = 1e300, lo_y = 1e300, hi_x = -1e300, hi_y = -1e300;
      for (int32_t corner = 0; corner < 4; ++corner) {
        double sx = 0, sy = 0;
        m.at(bx + (corner & 1 ? columns - 1 : 0), by + (corner & 2 ? rows - 1 : 0), sx, sy);
        lo_x = std::min(lo_x, sx), hi_x = std::max(hi_x, sx), lo_y = std::min(lo_y, sy), hi_y = std::max(hi_y, sy);
      }
      auto held = [](double v, int32_t lo, int32_t hi) {
        return static_cast<int32_t>(std::clamp(std::floor(v), static_cast<double>(lo), static_cast<double>(hi)));
      };
      const int32_t rx1 = held(lo_x - 1, p.box_x1, p.box_x2), rx2 = held(hi_x + 2, p.box_x1, p.box_x2);
      const int32_t ry1 = held(lo_y - 1, p.box_y1, p.box_y2), ry2 = held(hi_y + 2, p.box_y1, p.box_y2);
      read_region(p, rx1, ry1, rx2, ry2, region);
      const int64_t region_columns = int64_t{rx2} - rx1 + 1;
      for (int32_t y = by; y < by + rows; ++y)
        for (int32_t x = bx; x < bx + columns; ++x) {
          double sx = 0, sy = 0;
          m.at(x, y, sx, sy);
          const double ix = std::floor(sx), iy = std::floor(sy);
          const double fx = sx - ix, fy = sy - iy;
          uint8_t* n[4];
          for (int32_t k = 0; k < 4; ++k) {
            const int32_t nx = held(ix + (k & 1), rx1, rx2), ny = held(iy + (k >> 1), ry1, ry2);
            const uint8_t* at = region.data() + ((int64_t{ny} - ry1) * region_columns + (nx - rx1)) * bpp;
            std::memcpy(copies[k], at, static_cast<size_t>(bpp));
            n[k] = copies[k];
          }
          uint8_t* out = band.data() + (int64_t{y - by} * width + x) * bpp;
          if (layout) crop_blend_pixel(*layout, model, n, fx, fy, out);
          else blend_mask(n, fx, fy, out);
        }
    }
    for (int32_t y = 0; y < rows; ++y)
      vbuffer_write(band.data() + int64_t{y} * row_bytes, row_bytes, target, int64_t{by + y} * row_bytes);
    progress_step(by + rows, height);
  }
}

// A new plane for each layer's pixels and mask; the layers' old ones are replaced only once every
// new one exists.
struct tnewplanes {
  std::vector<tvbufferhandle> pixels, masks;
  ~tnewplanes() {
    for (tvbufferhandle& h : pixels) vbuffer_free(h);
    for (tvbufferhandle& h : masks) vbuffer_free(h);
  }
};

bool alloc_planes(const timagerecord& r, int32_t width, int32_t height, tnewplanes& planes) {
  planes.pixels.assign(static_cast<size_t>(r.layer_count), 0);
  planes.masks.assign(static_cast<size_t>(r.layer_count), 0);
  for (int32_t n = 0; n < r.layer_count; ++n) {
    const tlayerrecord& l = r.layers[n];
    const int64_t pixels = int64_t{width} * height;
    if (l.pixels && !vbuffer_alloc(planes.pixels[static_cast<size_t>(n)], pixels * r.bytes_per_pixel,
                                   width * r.bytes_per_pixel)) {
      memory_message(pixels * r.bytes_per_pixel);
      return false;
    }
    if (l.mask && !vbuffer_alloc(planes.masks[static_cast<size_t>(n)], pixels, width)) {
      memory_message(pixels);
      return false;
    }
  }
  return true;
}

}  // namespace

void crop_blend_pixel(const tpixellayout& layout, int32_t model, uint8_t* neighbours[4], double fx, double fy,
                      uint8_t* out) {
  const double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
  const int32_t t_at = layout.transparency_offset;
  double t = 0;
  for (int32_t k = 0; k < 4; ++k) t += weights[k] * neighbours[k][t_at];
  const uint8_t transparency = round_byte(t);
  std::memset(out, 0, static_cast<size_t>(layout.bytes_per_pixel));
  out[t_at] = transparency;
  if (transparency == invisible) return;
  // Top-left, bottom-left, top-right, bottom-right.
  static constexpr int32_t order[4] = {0, 2, 1, 3};
  for (int32_t i : order) {
    if (neighbours[i][t_at] != invisible) continue;
    for (int32_t j : order)
      if (j != i && neighbours[j][t_at] != invisible) {
        std::memcpy(neighbours[i], neighbours[j], static_cast<size_t>(layout.bytes_per_pixel));
        break;
      }
  }
  const int32_t bytes = layout.bytes_per_channel;
  for (int32_t c = 0; c < layout.color_channels; ++c) {
    const bool is_signed = channel_is_signed(model, c, bytes);
    long double v = 0;
    for (int32_t k = 0; k < 4; ++k) v += weights[k] * read_channel(neighbours[k] + c * bytes, bytes, is_signed);
    write_channel(out + c * bytes, bytes, is_signed, v);
  }
}

bool crop_image(int32_t image, int32_t centre_x, int32_t centre_y, int32_t hw, int32_t hh, float angle) {
  timagerecord* r = image_record(image);
  if (!r) return false;
  const int64_t new_width = 2 * int64_t{hw} + 1, new_height = 2 * int64_t{hh} + 1;
  if (hw < 0 || hh < 0 || new_width > max_image_side || new_height > max_image_side) {
    message(tr("Image size must be from 1 to 16000 pixels."));
    return false;
  }
  tpixellayout layout{};
  if (!pixel_layout(r->color_model, r->bytes_per_channel, layout)) return false;
  const int32_t width = static_cast<int32_t>(new_width), height = static_cast<int32_t>(new_height);
  if (!undo_add(image, 0, undo_kind_whole_image, tr("crop"))) return false;
  tnewplanes planes;
  if (!alloc_planes(*r, width, height, planes)) {
    undo_free_step(image, undo_history[image].step_count);
    return false;
  }
  free_composites(image);

  tcropmapping m{static_cast<double>(centre_x), static_cast<double>(centre_y), hw, hh, 1, 0};
  crop_cos_sin(crop_positive_angle(angle), m.cos_a, m.sin_a);
  for (int32_t n = 0; n < r->layer_count; ++n) {
    tlayerrecord& l = r->layers[n];
    progress_begin(tr("Crop"));
    if (l.pixels) {
      const tcropplane p = make_plane(l.pixels, l.x, l.y, l.width, l.height, r->bytes_per_pixel, *r);
      resample_plane(p, &layout, r->color_model, m, width, height, planes.pixels[static_cast<size_t>(n)]);
    }
    if (l.mask) {
      // A layer without pixels has a mask over the image.
      const tcropplane p = l.pixels ? make_plane(l.mask, l.x, l.y, l.width, l.height, 1, *r)
                                    : make_plane(l.mask, 0, 0, r->width, r->height, 1, *r);
      resample_plane(p, nullptr, r->color_model, m, width, height, planes.masks[static_cast<size_t>(n)]);
    }
    progress_end();
  }

  {
    tvbufferlock g;
    for (int32_t n = 0; n < r->layer_count; ++n) {
      tlayerrecord& l = r->layers[n];
      if (l.pixels) {
        vbuffer_free(l.pixels);
        std::swap(l.pixels, planes.pixels[static_cast<size_t>(n)]);
        l.x = 0;
        l.y = 0;
        l.width = width;
        l.height = height;
      }
      if (l.mask) {
        vbuffer_free(l.mask);
        std::swap(l.mask, planes.masks[static_cast<size_t>(n)]);
      }
    }
    selection_drop(image);
    r->selection_x = r->selection_y = 0;
    r->selection_width = width;
    r->selection_height = height;
    r->width = width;
    r->height = height;
  }
  for (int32_t n = 1; n <= r->layer_count; ++n) {
    tlayerrecord& l = r->layers[n - 1];
    for (int32_t e = 1; e <= l.effect_count; ++e)
      if (l.effects[e - 1].prepare) l.effects[e - 1].prepare(image, n, e, 0, 0, width - 1, height - 1);
  }
  layer_changed(image, false);
  for (int32_t n = 1; n <= r->layer_count; ++n) forget_content_box(image, n);
  return true;
}
