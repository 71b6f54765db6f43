// The checks of a backup file's records before anything is allocated (see backups.h). Offsets are
// those of the 32-bit records the file holds; only the fields named here are read.
#include <cmath>
#include <cstring>

#include "image/records/blend_codes.h"
#include "image/records/images.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "plugins/files/backups.h"

namespace {

// The image record.
constexpr size_t at_name = 0, at_hres = 96, at_vres = 100, at_date = 104, at_width = 108, at_height = 112;
constexpr size_t at_sel_width = 120, at_sel_height = 124, at_sel_x = 128, at_sel_y = 132;
constexpr size_t at_layers = 152, at_current = 156, at_web_views = 196, at_view_tab = 200, at_animation = 268;
// at_shown is the first of four 32-bit flags, one per channel, which fill 272 to 287, right up to
// at_channel.
constexpr size_t at_shown = 272, at_channel = 288, at_target = 292, at_model = 296, at_has_selection = 304;
constexpr size_t at_channels = 312, at_depth = 316, at_pixel = 320, at_spare = 324, at_flags = 388, at_exposure = 392;
// A layer record.
constexpr size_t at_layer_name = 0, at_x = 256, at_y = 260, at_w = 264, at_h = 268, at_transparency = 300;
constexpr size_t at_blend = 304, at_kind = 308, at_has_mask = 340, at_mask_enabled = 344, at_visible = 348;

constexpr int32_t backup_bytes_per_pixel = 4;
constexpr int32_t last_view_tab = 4;

// The bytes are put together as little-endian and then taken as signed, so a stored -1 comes out
// as -1 and can mark a layer without pixels.
int32_t i32(const uint8_t* p, size_t at) { return int32_t(get_le32(p + at)); }

float f32(const uint8_t* p, size_t at) {
  const uint32_t bits = get_le32(p + at);
  float v;
  // The bits are copied, not converted: a cast would turn the integer's value into a float, and
  // reading through a float pointer would break the aliasing rules.
  std::memcpy(&v, &bits, 4);
  return v;
}

std::string counted(const uint8_t* p, size_t at, size_t capacity) {
  // The first byte is the length and the text follows. A length above the capacity is cut to it:
  // 200 with a capacity of 63 reads 63 characters, so the read stays inside the field.
  const size_t n = p[at] < capacity ? p[at] : capacity;
  return std::string(reinterpret_cast<const char*>(p + at + 1), n);
}

bool side_ok(int64_t v) { return v >= 1 && v <= max_image_side; }

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// A resolution that is no number, or none, is 72.
float resolution(float v) { return std::isfinite(v) && v > 0.0f && v <= 100000.0f ? v : 72.0f; }

// data_size += bytes; false on overflow or when the file is shorter.
bool add_span(tbackupplan& plan, uint64_t a, uint64_t b, uint64_t file_length) {
  // The order of the tests matters: the total is compared with the file's length only once neither
  // the product nor the sum has overflowed. A false result may leave the total changed, so the
  // caller has to give up the plan.
  uint64_t bytes = 0;
  return checked_mul(a, b, &bytes) && checked_add(plan.data_size, bytes, &plan.data_size) &&
         plan.data_size <= file_length;
}

}  // namespace

// The caller must supply a full record of backup_record_size bytes. Fields that decide how much is
// read or allocated make the plan fail when they are out of range; settings of the view are only
// brought back into range, so that a damaged one does not cost the user the image.
bool plan_backup_image(const uint8_t* record, uint64_t file_length, tbackupplan& plan) {
  plan = tbackupplan{};
  plan.name = counted(record, at_name, 63);
  plan.horizontal_resolution = resolution(f32(record, at_hres));
  plan.vertical_resolution = resolution(f32(record, at_vres));
  plan.creation_date = get_le32(record + at_date);
  plan.width = i32(record, at_width);
  plan.height = i32(record, at_height);
  plan.layer_count = i32(record, at_layers);
  plan.color_model = i32(record, at_model);
  plan.channels = i32(record, at_channels);
  plan.bytes_per_channel = i32(record, at_depth);
  plan.bytes_per_pixel = i32(record, at_pixel);
  plan.spare_channels = i32(record, at_spare);
  // The sides are signed, so a value with its top bit set shows as negative and is refused here as
  // well.
  if (!side_ok(plan.width) || !side_ok(plan.height)) return false;
  // read_backup sizes its record buffer from this count, so it has to be limited before the
  // function returns.
  if (plan.layer_count < 1 || plan.layer_count > backup_max_layers) return false;
  // Every layer is read as 4 bytes a pixel: only the layouts of that size are taken.
  tpixellayout layout;
  // The layout is worked out from colour model and depth, and the three other numbers in the
  // record must agree with it. A record that contradicts itself is refused.
  if (!pixel_layout(plan.color_model, plan.bytes_per_channel, layout) ||
      layout.bytes_per_pixel != backup_bytes_per_pixel || layout.channels != plan.channels ||
      layout.bytes_per_pixel != plan.bytes_per_pixel || layout.spare_channels != plan.spare_channels)
    return false;

  plan.has_selection = i32(record, at_has_selection) != 0;
  if (plan.has_selection) {
    plan.selection_width = i32(record, at_sel_width);
    plan.selection_height = i32(record, at_sel_height);
    plan.selection_x = i32(record, at_sel_x);
    plan.selection_y = i32(record, at_sel_y);
    if (!side_ok(plan.selection_width) || !side_ok(plan.selection_height)) return false;
  }
  // Layers count from 1. In an image of three layers, a stored 0 becomes 1 and a stored 9 becomes
  // 3.
  plan.current_layer = clamp(i32(record, at_current), 1, plan.layer_count);
  plan.web_views = i32(record, at_web_views) != 0 ? 1 : 0;
  plan.view_tab = clamp(i32(record, at_view_tab), 1, last_view_tab);
  plan.animation = i32(record, at_animation) != 0;
  // Any non-zero flag is stored as -1, the form of true used throughout these records.
  for (int32_t c = 0; c < 4; ++c) plan.channel_shown[c] = i32(record, at_shown + 4 * size_t(c)) != 0 ? -1 : 0;
  plan.active_channel = clamp(i32(record, at_channel), 0, layout.color_channels);
  plan.edit_target = clamp(i32(record, at_target), edit_target_layer, edit_target_selection);
  // Without a selection there is nothing to edit in it. A mask as target cannot be checked yet,
  // because the layers are unknown until plan_backup_layers.
  if (plan.edit_target == edit_target_selection && !plan.has_selection) plan.edit_target = edit_target_layer;
  plan.flags = i32(record, at_flags);
  const float exposure = f32(record, at_exposure);
  // Being finite is tested along with the range, so a stored NaN or infinity also ends as 1.
  plan.hdr_exposure = std::isfinite(exposure) && exposure >= 0.0f && exposure <= 2.0f ? exposure : 1.0f;

  // Counts the bytes the file must hold: this record, one record per layer, then the selection at
  // one byte a pixel. Three layers and a selection of 200 by 100 need four records and 20000
  // bytes.
  plan.data_size = backup_record_size;
  if (!add_span(plan, uint64_t(plan.layer_count), backup_record_size, file_length)) return false;
  if (plan.has_selection &&
      !add_span(plan, uint64_t(plan.selection_width), uint64_t(plan.selection_height), file_length))
    return false;
  return true;
}

// Needs the plan that plan_backup_image has accepted, and layer_count whole records behind the
// pointer. It goes on adding to the same data_size, so the limit applies to all planes together
// and not to each alone.
bool plan_backup_layers(const uint8_t* records, uint64_t file_length, tbackupplan& plan) {
  plan.layers.clear();
  plan.layers.reserve(size_t(plan.layer_count));
  for (int32_t i = 0; i < plan.layer_count; ++i) {
    const uint8_t* p = records + size_t(i) * backup_record_size;
    tbackuplayer l;
    l.name = counted(p, at_layer_name, 255);
    l.x = i32(p, at_x);
    l.y = i32(p, at_y);
    l.width = i32(p, at_w);
    l.height = i32(p, at_h);
    // Only -1 in both sides means a layer without pixels. A -1 in just one of them goes to side_ok
    // and fails the whole plan.
    const bool none = l.width == -1 && l.height == -1;
    if (!none && (!side_ok(l.width) || !side_ok(l.height))) return false;
    l.transparency = clamp(i32(p, at_transparency), 0, 255);
    l.blend_mode = i32(p, at_blend);
    // An unknown blend code costs only the blending, not the layer.
    if (l.blend_mode < blend_normal || l.blend_mode > blend_last_plugin) l.blend_mode = blend_normal;
    // Text, adjustment and fill layers keep their data in lists the file does not hold: what is
    // left of them is their pixels. Only a layer set stays one, and only without pixels.
    l.kind = i32(p, at_kind) == layer_kind_set && none ? layer_kind_set : layer_kind_raster;
    // A mask has the size of its layer's pixels, so a layer without pixels cannot have one,
    // whatever the flag says.
    l.has_mask = i32(p, at_has_mask) != 0 && !none;
    l.mask_enabled = i32(p, at_mask_enabled) != 0;
    l.visible = i32(p, at_visible) != 0;
    if (!none) {
      // A layer of 10 by 5 adds 200 bytes, and its mask 50 more. read_planes reads the same
      // amounts, so the two must change together.
      if (!add_span(plan, uint64_t(l.width) * backup_bytes_per_pixel, uint64_t(l.height), file_length)) return false;
      if (l.has_mask && !add_span(plan, uint64_t(l.width), uint64_t(l.height), file_length)) return false;
    }
    plan.layers.push_back(l);
  }
  // current_layer was limited to 1 up to layer_count, and each round of the loop has added one
  // entry, so the index lies inside the list.
  const tbackuplayer& current = plan.layers[size_t(plan.current_layer - 1)];
  if (plan.edit_target == edit_target_mask && !current.has_mask) plan.edit_target = edit_target_layer;
  return true;
}
