// The brush library: loading, selection, size and hardness steps, new brushes, saving and the
// pointer outline (see brushes.h).
#include "app/resources/brushes.h"

#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/resource_hooks.h"
#include "app/ui/message.h"
#include "app/ui/skin.h"
#include "app/ui/splash.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "os/bytes.h"
#include "os/hooks.h"
#include "os/settings_file_io.h"
#include "os/text.h"
#include "os/translation.h"

std::vector<tbrushrecord> brush_table;
// Has to be set again after every change in the table's length, because the index checks here go
// by it and brush_at checks nothing itself.
int32_t brush_count = 0;
int32_t edit_brush_size = 0, edit_brush_distortion = 0, edit_brush_angle = 0, edit_brush_spacing = 0,
        edit_brush_shape = 0, edit_brush_pattern = 0;
int32_t brushes_modified = 0;
std::vector<uint8_t> brush_cursor;
int32_t brush_cursor_brush = 0, brush_cursor_size = 0, brush_cursor_zoom = 0, brush_cursor_width = 0,
        brush_cursor_height = 0;

namespace {

constexpr const char* gba_pattern = "*.gba";
// The longest side the pointer outline is magnified to.
constexpr int32_t brush_cursor_max_side = 4096;
constexpr int32_t new_brush_size = 32, new_brush_hardness = 128, new_brush_spacing = 3;

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

std::string brush_file_path() { return library_path(resource_folders[folder_brushes].view(), brush_file_name); }

// An ordinary brush from its line, its numbers brought into the pop-up's ranges (an unknown shape
// is a circle), its shape built.
void append_brush_line(const tbrushline& line) {
  tbrushrecord b;
  b.name = line.name.view();
  // Out-of-range numbers are pulled to the nearest limit rather than rejecting the line: size 500
  // becomes 300 and 0 becomes 1.
  b.size = clamp(line.numbers[0], brush_min_size, brush_max_size);
  b.hardness = clamp(line.numbers[1], 0, brush_max_hardness);
  b.distortion = clamp(line.numbers[2], 1, brush_max_distortion);
  b.angle = clamp(line.numbers[3], 0, brush_max_angle);
  b.spacing = clamp(line.numbers[4], 0, brush_max_spacing);
  b.shape_kind = line.numbers[5] == brush_shape_rectangle ? brush_shape_rectangle : brush_shape_circle;
  brush_table.push_back(std::move(b));
  // Must be raised before the build, which ignores an index above brush_count.
  brush_count = static_cast<int32_t>(brush_table.size());
  build_brush_shape(brush_count);
}

void read_animated_brushes() {
  splash_progress(tr("Animated brushes..."));
  append_library_files(brush_table, resource_folders[folder_brushes].view(), gba_pattern,
                       [](const std::string&, const std::string& path, tbrushrecord& b) {
                         return read_library_file(path, b, read_animated_brush);
                       });
  brush_count = static_cast<int32_t>(brush_table.size());
}

// The active ordinary brush, or nil.
tbrushrecord* active_ordinary_brush() {
  // The pointer given back leads into brush_table, so it must not be kept across an insert or
  // append.
  if (active_brush < 1 || active_brush > brush_count) return nullptr;
  tbrushrecord& b = brush_at(active_brush);
  return b.fixed ? nullptr : &b;
}

void redraw_brush_windows() {
  const int32_t infobar = call_hook_or(0, info_bar_window_hook);
  if (infobar) redraw_window(infobar);
  const int32_t panel = call_hook_or(0, brushes_window_hook);
  if (panel) redraw_window(panel);
}

void after_step(bool redraw) {
  // The shape comes first because the outline is sampled from its pixels.
  build_brush_shape(active_brush);
  if (!redraw) return;
  build_brush_cursor();
  redraw_brush_windows();
}

}  // namespace

void init_brushes() {
  splash_progress(tr("Brushes..."));
  brush_table.clear();
  brush_count = 0;
  ttextlinereader reader;
  if (reader.open(brush_file_path())) {
    std::string line;
    tbrushline fields;
    for (int got; (got = reader.read_line(line)) != 0;) {
      // A negative result stops the reading, but the brushes from earlier lines stay.
      if (got < 0) break;
      if (parse_brush_line(line, fields)) append_brush_line(fields);
    }
    reader.close();
    read_animated_brushes();
  }
  active_brush = clamp_active_entry(active_brush, brush_count);
  // With an empty library no index passes the check in select_brush, so nothing is selected.
  select_brush(active_brush);
}

void select_brush(int32_t index) {
  if (index < 1 || index > brush_count) return;
  active_brush = index;
  const tbrushrecord& b = brush_at(index);
  brush_spacing = b.spacing;
  // A fixed brush leaves the editing values as the last ordinary brush set them; only the spacing
  // above is taken from it.
  if (!b.fixed) {
    edit_brush_size = b.size;
    edit_brush_hardness = b.hardness;
    edit_brush_distortion = b.distortion;
    edit_brush_angle = b.angle;
    edit_brush_spacing = b.spacing;
    edit_brush_shape = b.shape_kind;
    // Must be set before the shape is ensured, since build_brush_shape takes the texture from this
    // value and not from the record.
    edit_brush_pattern = b.texture_pattern;
  }
  ensure_brush_shape(index);
}

uint8_t* ensure_brush_shape(int32_t index) {
  if (index < 1 || index > brush_count) return nullptr;
  tbrushrecord& b = brush_at(index);
  // Only a missing shape is built here. After a parameter changes, build_brush_shape has to be
  // called directly, as after_step does.
  if (!b.pixels && !b.fixed) build_brush_shape(index);
  return b.pixels;
}

void build_brush_shape(int32_t index) {
  if (index < 1 || index > brush_count) return;
  tbrushrecord& b = brush_at(index);
  // The pixels of a fixed brush did not come from parameters, so a build would replace them with
  // something unrelated.
  if (b.fixed) return;
  b.shape = make_brush_shape(b.size, b.hardness, b.distortion, b.angle, b.shape_kind, edit_brush_pattern, b.width,
                             b.height);
  // The assignment above replaces the buffer, so the pointer is renewed after every build.
  b.pixels = b.shape.data();
}

void brush_size_step(int32_t delta) {
  tbrushrecord* b = active_ordinary_brush();
  if (!b) return;
  // A step past a limit stops there: 298 stepped by 5 gives 300.
  b->size = clamp(b->size + delta, brush_min_size, brush_max_size);
  edit_brush_size = b->size;
  after_step(true);
}

void set_brush_size(int32_t size, bool redraw) {
  tbrushrecord* b = active_ordinary_brush();
  if (!b) return;
  b->size = clamp(size, brush_min_size, brush_max_size);
  edit_brush_size = b->size;
  after_step(redraw);
}

void brush_hardness_step(int32_t delta) {
  tbrushrecord* b = active_ordinary_brush();
  if (!b) return;
  b->hardness = clamp(b->hardness + delta, 0, brush_max_hardness);
  after_step(true);
}

void build_brush_cursor() {
  // Returns before the clearing, so an outline built earlier stays in place with its stamps.
  if (!brush_preview) return;
  brush_cursor.clear();
  brush_cursor_width = brush_cursor_height = 0;
  if (brush_count == 0 || active_brush < 1 || active_brush > brush_count) return;
  const tbrushrecord& b = brush_at(active_brush);
  // The stamps are set before the pixel check, so a brush without pixels also counts as handled
  // and leaves an empty outline.
  brush_cursor_brush = active_brush;
  brush_cursor_size = b.size;
  if (!b.pixels) return;
  int32_t width = b.width, height = b.height, magnify = 1, reduce = 1;
  // Without a current image the outline keeps the brush's own size, and the zoom stamp is not
  // touched.
  if (current_image >= 1 && current_image <= image_slot_count) {
    const int32_t z = image_table[current_image].zoom;
    brush_cursor_zoom = z;
    if (z > 0) {
      // A magnified outline larger than any screen would cost gigabytes at the highest zooms; it
      // is magnified only as far as the side limit allows.
      const int32_t longest = b.width > b.height ? b.width : b.height;
      // For a 300 pixel brush the limit is 4096 / 300 = 13, so zoom 32 magnifies 13 times, to 3900
      // pixels. A side above 4096 gives 0, which the next line raises to 1.
      magnify = z < brush_cursor_max_side / longest ? z : brush_cursor_max_side / longest;
      if (magnify < 1) magnify = 1;
      width *= magnify;
      height *= magnify;
    } else if (z < 0) {
      // A negative zoom is a reduction: at -4 a side of 300 becomes 75. A side shorter than the
      // factor becomes 0, and then the outline holds its 8 header bytes and no pixels.
      reduce = -z;
      width /= reduce;
      height /= reduce;
    }
  }
  brush_cursor_width = width;
  brush_cursor_height = height;
  // The zero fill matters: for a greyscale brush the loop writes only the transparency, so red,
  // green and blue stay black.
  brush_cursor.assign(8 + static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  put_le32(brush_cursor.data(), static_cast<uint32_t>(width));
  put_le32(brush_cursor.data() + 4, static_cast<uint32_t>(height));
  uint8_t* out = brush_cursor.data() + 8;
  for (int32_t y = 0; y < height; ++y) {
    // Goes back to the nearest earlier source row: magnified 4 times, row 7 reads row 1; reduced 4
    // times, row 2 reads row 8. The limits keep it inside the brush.
    const int32_t sy = clamp(y * reduce / magnify, 0, b.height - 1);
    for (int32_t x = 0; x < width; ++x, out += 4) {
      const int32_t sx = clamp(x * reduce / magnify, 0, b.width - 1);
      const size_t source = static_cast<size_t>(sy) * static_cast<size_t>(b.width) + static_cast<size_t>(sx);
      // The outline is at most half opaque: full coverage shows at transparency 127, none at 254.
      if (b.colour) {
        const uint8_t* p = b.pixels + source * 4;
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        // The fourth byte is already a transparency, so it is only scaled: 0 gives 127 and 255
        // gives 254.
        out[3] = static_cast<uint8_t>(p[3] / 2 + 127);
      } else {
        // The greyscale byte is coverage, so it is inverted first: 255 gives 127 and 0 gives 254.
        out[3] = static_cast<uint8_t>((255 - b.pixels[source]) / 2 + 127);
      }
    }
  }
}

void new_brush() {
  int32_t at = 1;
  // Searches from the end for the last ordinary brush. With five ordinary brushes followed by
  // three animated ones, the new brush goes in at 6.
  for (int32_t i = brush_count; i >= 1; --i)
    if (!brush_at(i).fixed) {
      at = i + 1;
      break;
    }
  tbrushrecord b;
  // Counts the fixed brushes too, so in a library of eight the name is "Custom 9" even when it is
  // inserted at 6.
  b.name = "Custom " + std::to_string(brush_count + 1);
  b.size = new_brush_size;
  b.hardness = new_brush_hardness;
  b.spacing = new_brush_spacing;
  b.shape_kind = brush_shape_circle;
  // Every brush behind the insertion point moves up by one index, and references taken from
  // brush_at before this are no longer valid.
  brush_table.insert(brush_table.begin() + (at - 1), std::move(b));
  brush_count = static_cast<int32_t>(brush_table.size());
  // Needs the new count. It also fills the editing values and builds the shape, which the new
  // record does not have yet.
  select_brush(at);
  call_hook(brush_popup_new_brush_hook);
  // Set after the hook has run, so the flag ends up set whatever the hook does to it.
  brushes_modified = -1;
}

bool save_brushes() {
  const std::string path = brush_file_path();
  if (!replace_file_contents(path, brush_file_text())) {
    message("#" + std::string(format_text1(tr("Error writing brushes to file:;%s"), path).view()));
    return false;
  }
  brushes_modified = 0;
  return true;
}
