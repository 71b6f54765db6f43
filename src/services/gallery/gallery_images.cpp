// The gallery's work on one source folder: each image opened quietly, its full-size JPEG copied or
// written, its thumbnail averaged and written, and a log line per file.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "app/config/composite_rows.h"
#include "gui/dialogs/batch_log.h"
#include "gui/surface/colors.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/settings_file_io.h"
#include "os/translation.h"
#include "plugins/files/format_choice.h"
#include "plugins/files/image_open.h"
#include "plugins/files/image_slot.h"
#include "plugins/files/safe_write.h"
#include "plugins/host/format_run.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_tables.h"
#include "plugins/sdk/plugin_records.h"
#include "render/compositor/compositor.h"
#include "services/gallery/gallery_run.h"
#include "services/gallery/gallery_settings.h"

namespace {

// Only the first four bytes are used: the code 3 and the colour 255, 0, 0. The user passes the
// length 4 explicitly because a C string would end at the first zero.
constexpr char gallery_images_red[] = {3, char(255), 0, 0, 0};
constexpr char gallery_images_bold = 7, gallery_images_normal = 6, gallery_images_tab = 9;

// Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
// The block positions and the thumbnail sizes both rely on this one rounding.
int32_t gallery_images_round(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Builds one log line. With tab 0 it ends after the name; otherwise byte 9 and a column byte
// follow, then the status word, which is translated here, so callers pass it in English.
std::string gallery_images_line(bool red, std::string_view name, int32_t tab, std::string_view word, bool bold) {
  std::string line = red ? std::string(gallery_images_red, 4) : std::string();
  line += std::string(tr("Image")) + " " + std::string(name);
  if (tab) {
    line += gallery_images_tab;
    line += char(tab);
    if (bold) line += gallery_images_bold;
    line += tr(word);
    if (bold) line += gallery_images_normal;
  }
  return line;
}

// The sorted plain files of a folder (symbolic links to files included).
std::vector<std::string> gallery_images_files(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened yields an empty list, so process_images then does nothing for
  // it.
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      struct stat st{};
      // stat follows symbolic links, so a link to a file counts as a file. The entries "." and
      // ".." are folders and drop out here.
      if (stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    closedir(d);
  }
  // readdir returns names in no fixed order. Sorting makes the run repeatable, including which of
  // two clashing names gets the "-2" in gallery_unique_name.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace


// The gallery's JPEG quality and encoding in place of the JPEG writer's defaults.
static void gallery_images_jpeg_options(std::string_view title, toptionitem* items, int32_t count) {
  // The hook stays installed for the whole write, so it checks the title and leaves the options of
  // other formats untouched.
  if (title != "JPEG" || !items) return;
  if (count > 0 && items[0].value_count > 0)
    items[0].values[0] = std::clamp(gallery_settings.ThumbQuality, int32_t{0}, int32_t{100});
  // Encoding 2 sets the fourth option to 1, every other value sets it to 0. The count is tested
  // first, so a shorter option list is never indexed past its end.
  if (count > 3 && items[3].value_count > 0) items[3].values[0] = gallery_settings.Encoding == 2 ? 1 : 0;
}

// Writes an 8-bit RGB image as folder/name through the JPEG format, staged beside the target.
bool gallery_save_jpeg(int32_t image, const std::string& folder, const std::string& name) {
  const int32_t format = write_format_for("jpg");
  timagerecord* r = image_record(image);
  if (!format || !r) return false;
  tsafewrite staged;
  // A failed start returns at once; from here on, every way out either commits the staged file or
  // aborts it.
  if (!begin_safe_write(folder, staged, false)) return false;
  // These globals steer the writer for this one call. Both are put back straight after it,
  // whatever it returned, so that later saves do not pick up the gallery's options.
  batch_saving = -1;
  batch_saving_options = gallery_images_jpeg_options;
  const bool written = runfilter_write(image, *plugin_formats[format], staged.stage, name, r->width, r->height);
  batch_saving_options = nullptr;
  batch_saving = 0;
  // The commit runs only after a successful write. If either fails, control falls through to the
  // abort, and the target name is never given a half-written file.
  if (written && commit_safe_write(staged, name, false)) return true;
  abort_safe_write(staged);
  return false;
}

// A new 8-bit RGB image of width x height whose one layer holds rows (4 bytes a pixel); 0 when no
// slot or memory is left.
int32_t gallery_rgb_image(int32_t width, int32_t height, const uint8_t* rows) {
  const int32_t image = create_image(width, height, "gallery", 72.0f, 3, color_model_rgb);
  timagerecord* r = image_record(image);
  if (!r) return 0;
  // The tiled memory takes one row a call.
  for (int32_t y = 0; y < height; ++y)
    if (!vbuffer_write_row(0, y, width * 4 - 1, r->layers[0].pixels, rows + size_t(y) * size_t(width) * 4)) {
      release_image_slot(image);
      return 0;
    }
  return image;
}

// The full-size copy of any layout as 8-bit RGB, row by row through the composite rows.
static int32_t gallery_images_rgb_copy(int32_t source) {
  const timagerecord& s = image_table[source];
  const int32_t image = create_image(s.width, s.height, "gallery", 72.0f, 3, color_model_rgb);
  timagerecord* r = image_record(image);
  if (!r) return 0;
  // One buffer serves all rows. At 4 bytes a pixel the last byte index is width * 4 - 1, so a row
  // of 100 pixels fills bytes 0 to 399.
  std::vector<uint8_t> row(size_t(s.width) * 4);
  for (int32_t y = 0; y < s.height; ++y)
    if (!image_composite_rgbt_row(source, y, 0, s.width, row.data()) ||
        !vbuffer_write_row(0, y, s.width * 4 - 1, r->layers[0].pixels, row.data())) {
      release_image_slot(image);
      return 0;
    }
  return image;
}

// An 8-bit RGB image is saved directly. Any other layout goes through a temporary RGB copy, whose
// slot is released whether or not the save worked.
bool gallery_write_full_size(int32_t image, const std::string& folder, const std::string& name) {
  const timagerecord& r = image_table[image];
  if (r.color_model == color_model_rgb && r.bytes_per_channel == 1) return gallery_save_jpeg(image, folder, name);
  const int32_t copy = gallery_images_rgb_copy(image);
  if (!copy) return false;
  const bool written = gallery_save_jpeg(copy, folder, name);
  release_image_slot(copy);
  return written;
}

namespace {

// The thumbnail written; with Comments on, the comment window asked first (Cancel turns Comments
// off for the rest of the run and after it).
bool gallery_images_write_thumbnail(int32_t image, const std::string& folder, const std::string& name,
                                    std::string_view source_name) {
  std::vector<uint8_t> pixels;
  int32_t tw = 0, th = 0;
  if (!make_gallery_thumbnail(image, pixels, tw, th)) return false;
  const int32_t thumb = gallery_rgb_image(tw, th, pixels.data());
  if (!thumb) return false;
  // Without a hook the comment is simply empty and Comments stays on; only a hook that returns
  // false switches it off. In both cases the thumbnail is still saved.
  if (gallery_settings.Comments) {
    string255 comment;
    if (!gallery_comment_hook || !gallery_comment_hook(thumb, source_name, comment)) {
      if (gallery_comment_hook) gallery_settings.Comments = 0;
      comment.clear();
    }
    // The last three letters of the name are swapped, so "a.jpg" leaves its comment in "a.cmt"
    // beside the thumbnail. list_gallery_thumbs looks for the file under that name.
    if (!comment.empty())
      replace_file_contents(folder + "/" + name.substr(0, name.size() - 3) + "cmt", comment.str() + "\r\n");
  }
  const bool written = gallery_save_jpeg(thumb, folder, name);
  release_image_slot(thumb);
  return written;
}

// Esc waiting in the key queue: other keys taken on the way are dropped.
bool gallery_images_escape() {
  // Waiting events are handled first so that a fresh key press can reach the queue. The loop then
  // empties the queue even after it has met Esc.
  poll_messages();
  bool escape = false;
  while (key_pending())
    if (read_key() == 27) escape = true;
  return escape;
}

}  // namespace

// Only the last extension is replaced: "a.b.tif" gives "a.b.jpg", and "scan" gives "scan.jpg".
// Different sources can therefore end up with one name, which gallery_unique_name sorts out.
std::string gallery_output_name(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(name) + ".jpg";
  return std::string(name.substr(0, dot + 1)) + "jpg";
}

// The wanted name must end in a four-character extension, which is cut off for the stem. Sources
// "a.png", "a.tif" and "a.bmp" become "a.jpg", "a-2.jpg" and "a-3.jpg". The result is recorded in
// gallery_run, so calling this twice for one file uses up two names.
std::string gallery_unique_name(const std::string& wanted) {
  std::string name = wanted;
  const std::string stem = wanted.substr(0, wanted.size() - 4);
  for (int32_t n = 2; gallery_run.output_names.count(name); ++n) name = stem + "-" + std::to_string(n) + ".jpg";
  gallery_run.output_names.insert(name);
  return name;
}

void gallery_thumbnail_size(int32_t width, int32_t height, int32_t& thumb_width, int32_t& thumb_height, float& f) {
  const tgallerysettings& s = gallery_settings;
  // Values from a settings file are clamped to the dialog's ranges, so nothing divides by 0.
  const float box_width = float(std::clamp(s.ScreenWidth, int32_t{32}, int32_t{1600}));
  const float box_height = float(std::clamp(s.ScreenHeight, int32_t{32}, int32_t{1200}));
  const float percent = float(std::clamp(s.ThumbSize, int32_t{1}, int32_t{100}));
  // f is the number of source pixels per thumbnail pixel. A 1600 x 1200 image with a 200 x 150 box
  // and ThumbSize 100 gives f = 8 and a 200 x 150 thumbnail. A square image takes the height
  // branch.
  f = width > height ? float(width) / box_width : float(height) / box_height;
  f = f / 100.0f * percent;
  // A factor below 1 would enlarge the image, so small images keep their own size.
  if (f < 1.0f) f = 1.0f;
  // A very flat image could round to 0 on its short side: 2 pixels at f = 8 give 0.25. One pixel
  // is the least.
  thumb_width = std::max(1, gallery_images_round(float(width) / f));
  thumb_height = std::max(1, gallery_images_round(float(height) / f));
}

bool make_gallery_thumbnail(int32_t image, std::vector<uint8_t>& pixels, int32_t& tw, int32_t& th) {
  const timagerecord* r = image_record(image);
  if (!r || r->width < 1 || r->height < 1) return false;
  const int32_t w = r->width, h = r->height;
  float f = 1.0f;
  gallery_thumbnail_size(w, h, tw, th, f);
  // The distance from a block's first to its last source pixel, not its size: f = 8 gives 7, so
  // the block covers 8 pixels.
  const int32_t block = std::max(0, gallery_images_round(f) - 1);
  pixels.assign(size_t(tw) * size_t(th) * 4, 0);
  // The source rows of one output row are read once each; every output pixel then sums its block.
  std::vector<uint8_t> rows(size_t(block + 1) * size_t(w) * 4);
  const tgallerycolor& back = gallery_settings.Back;
  for (int32_t j = 0; j < th; ++j) {
    // Blocks start at rounded multiples of f. With f = 2.5 and block 1 they cover rows 0-1, 2-3,
    // 5-6 and 8-9, so row 4 is not sampled. The end is held inside the image.
    const int32_t y0 = gallery_images_round(float(j) * f), y1 = std::min(y0 + block, h - 1);
    const int32_t row_count = std::max(0, y1 - y0 + 1);
    for (int32_t k = 0; k < row_count; ++k)
      if (!image_composite_rgbt_row(image, y0 + k, 0, w, rows.data() + size_t(k) * size_t(w) * 4)) return false;
    uint8_t* out = pixels.data() + size_t(j) * size_t(tw) * 4;
    for (int32_t i = 0; i < tw; ++i) {
      const int32_t x0 = gallery_images_round(float(i) * f), x1 = std::min(x0 + block, w - 1);
      uint32_t sum[4] = {0, 0, 0, 0};
      uint32_t count = 0;
      for (int32_t k = 0; k < row_count; ++k) {
        const uint8_t* p = rows.data() + (size_t(k) * size_t(w) + size_t(std::max(x0, 0))) * 4;
        for (int32_t x = x0; x <= x1; ++x, p += 4) {
          sum[0] += p[0], sum[1] += p[1], sum[2] += p[2], sum[3] += p[3];
          ++count;
        }
      }
      // A block that lies wholly past the edge adds nothing; the divisor 1 then leaves its sums at
      // 0.
      count = std::max(count, uint32_t{1});
      int32_t v[4];
      for (int c = 0; c < 4; ++c) v[c] = int32_t(sum[c] / count);
      // The fourth value is averaged like the colours. Where it is not 0, the gallery's background
      // colour is blended in; otherwise the averaged colour stands.
      if (v[3] != 0) alpha_blend_rgb(back.r, back.g, back.b, v[0], v[1], v[2], v[3], v[0], v[1], v[2]);
      for (int c = 0; c < 4; ++c) out[4 * i + c] = uint8_t(v[c]);
    }
  }
  return true;
}

void process_images(const std::string& folder, const std::string& output) {
  const std::string images = output + "/Images", thumbs = output + "/Thumbs";
  for (const std::string& name : gallery_images_files(folder)) {
    // Esc is looked at between files only, so the file in hand is always finished before the run
    // stops.
    if (gallery_images_escape()) {
      gallery_run.abort = -1;
      return;
    }
    if (!read_format_for(name)) {
      ++gallery_run.unrecognised;
      batch_log_add(gallery_images_line(true, name, 180, "Unknown format", true));
      continue;
    }
    batch_log_add(gallery_images_line(false, name, 0, "", false));
    // The name is reserved before the file is opened, so a file that then fails to open still
    // keeps its name from later ones.
    const std::string out_name = gallery_unique_name(gallery_output_name(name));
    const std::string_view view(name);
    // The test is for lower-case "jpg" only. "photo.JPG" and "photo.jpeg" are decoded and written
    // anew even with Recompress off.
    const bool copy = view.size() >= 3 && view.substr(view.size() - 3) == "jpg" && !gallery_settings.Recompress;
    if (copy && !copy_file_blocks(folder + "/" + name, images + "/" + out_name)) {
      ++gallery_run.errors;
      batch_log_set(gallery_images_line(false, name, 185, "Failed to copy", true));
    }
    // A copied file is opened too, because its thumbnail is made from the decoded image.
    const int32_t image = image_open_path(folder, name);
    if (!image) {
      ++gallery_run.errors;
      batch_log_set(gallery_images_line(true, name, 185, "Failed to open", true));
      continue;
    }
    timagerecord& r = image_table[image];
    if (r.has_selection) r.has_selection = 0;
    render_whole_image_now(image);
    bool ok = true;
    if (!copy && !gallery_write_full_size(image, images, out_name)) {
      batch_log_set(gallery_images_line(true, name, 185, "Failed to save", true));
      ok = false;
    }
    // The thumbnail is tried only when the full-size file is in place, so a failed save leaves no
    // thumbnail pointing at a missing picture.
    if (ok && !gallery_images_write_thumbnail(image, thumbs, out_name, name)) {
      batch_log_set(gallery_images_line(true, name, 185, "Failed to save", true));
      ok = false;
    }
    release_image_slot(image);
    if (ok) {
      ++gallery_run.processed;
      batch_log_set(gallery_images_line(false, name, 220, "OK", false));
    } else {
      ++gallery_run.errors;
    }
  }
}
