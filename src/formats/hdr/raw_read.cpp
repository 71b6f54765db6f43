// Camera raw files through LibRaw (loaded at first use, raw_library.h; C interface, one handle per
// run on the GUI thread):
// developing into a private PPM file that the PPM reader then takes, the camera's information
// list, and in thumbnail mode the camera's embedded preview handed to the host as a file of its
// own. Every temporary file gets a unique name in the process's private folder.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/hdr/hdr_format.h"
#include "formats/hdr/raw_library.h"
#include "os/tempfolder.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// A new empty file in the private folder named base, a number when that name is taken, and the
// extension; its path, or empty when none could be made.
std::string raw_private_file(const char* base, const char* extension) {
  for (int32_t n = 0; n < 1000; ++n) {
    std::string path;
    const std::string name = std::string(base) + (n ? "-" + std::to_string(n) : std::string()) + extension;
    const int fd = create_private_file(name, &path);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
  }
  return {};
}

int raw_progress(void* data, enum LibRaw_progress stage, int iteration, int expected) {
  auto* api = static_cast<tpluginapi*>(data);
  if (api->wait_text) api->wait_text((std::string(libraw.strprogress(stage)) + "...").c_str());
  if (api->wait_step) api->wait_step(iteration, expected);
  return 0;
}

std::string raw_one_decimal(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// Six decimals without trailing zeros (nor a trailing point).
std::string raw_six_decimals(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", v);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string raw_joined(const float* values, int32_t count) {
  std::string s;
  for (int32_t i = 0; i < count; ++i) s += (i ? ", " : "") + raw_six_decimals(values[i]);
  return s;
}

std::string raw_base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The camera's data as text entries appended to the image's information list.
void raw_add_information(tpluginapi* api, timagerecord& r, const libraw_data_t& d, const std::string& file_name) {
  const double shutter = d.other.shutter > 0 ? 1.0 / d.other.shutter : 0.0;
  const bool turned = d.sizes.flip & 4;
  const std::pair<const char*, std::string> lines[] = {
      {"Filename", raw_base_name(file_name)},
      {"Make", d.idata.make},
      {"Model", d.idata.model},
      {"Owner", std::string(d.other.artist, strnlen(d.other.artist, sizeof d.other.artist))},
      {"ISO speed", raw_one_decimal(d.other.iso_speed)},
      {"Shutter", "1/" + raw_one_decimal(shutter) + " sec"},
      {"Aperture", "f/" + raw_one_decimal(d.other.aperture)},
      {"Focal length", raw_one_decimal(d.other.focal_len) + " mm"},
      {"RAW size", std::to_string(d.sizes.raw_width) + "x" + std::to_string(d.sizes.raw_height)},
      {"Output size", std::to_string(turned ? d.sizes.iheight : d.sizes.iwidth) + "x" +
                          std::to_string(turned ? d.sizes.iwidth : d.sizes.iheight)},
      {"Thumbnail", std::to_string(d.thumbnail.twidth) + "x" + std::to_string(d.thumbnail.theight)},
      {"RAW colors", std::to_string(d.idata.colors)},
      {"Number of images", std::to_string(d.idata.raw_count)},
      {"Flash used", raw_one_decimal(d.color.flash_used)},
      {"Daylight multipliers", raw_joined(d.color.pre_mul, 3)},
      {"Camera multipliers", raw_joined(d.color.cam_mul, 4)}};
  constexpr int64_t added = sizeof lines / sizeof lines[0];
  if (!r.exif) {
    r.exif = static_cast<texiflist*>(sdk_alloc(api, sizeof(texiflist)));
    if (!r.exif) return;
    *r.exif = texiflist{};
  }
  const int64_t old_count = r.exif->entry_count;
  const int64_t entry = int64_t(sizeof(texifentry));
  if (!sdk_resize(api, r.exif->entries, old_count * entry, (old_count + added) * entry) || !r.exif->entries) return;
  for (int64_t i = 0; i < added; ++i) {
    texifentry& e = r.exif->entries[old_count + i];
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    e.kind = 3;
    e.name = std::string_view(lines[i].first).substr(0, 31);
    e.value = std::string_view(lines[i].second).substr(0, 31);
  }
  r.exif->entry_count = int32_t(old_count + added);
}

void raw_step_error(tpluginapi* api, const char* step, int code) {
  if (code != 0) sdk_set_error(api, std::string(step) + libraw.strerror(code));
}

// Develops the raw file into the PPM file at output; every failing step adds its text, and the
// steps after it still run (they fail harmlessly on a handle that holds nothing).
void read_camera_raw(tpluginapi* api, libraw_data_t* raw_handle, const std::string& file_name,
                     const std::string& output) {
  if (!raw_handle) return;
  libraw.set_progress_handler(raw_handle, raw_progress, api);
  raw_step_error(api, "Open file: ", libraw.open_file(raw_handle, file_name.c_str()));
  timagerecord* r = sdk_image(api, api->image);
  if (r && raw_handle->color.profile && raw_handle->color.profile_length > 0 &&
      raw_handle->color.profile_length <= INT32_MAX) {
    if (void* block = sdk_alloc(api, raw_handle->color.profile_length)) {
      std::memcpy(block, raw_handle->color.profile, raw_handle->color.profile_length);
      sdk_free(api, r->embedded_profile);
      r->embedded_profile = block;
      r->embedded_profile_size = int32_t(raw_handle->color.profile_length);
    }
  } else {
    raw_handle->params.output_color = 1;
    if (r && !r->profile_name)
      if (void* block = sdk_alloc(api, sizeof(string255))) r->profile_name = new (block) string255();
    if (r && r->profile_name) *r->profile_name = "sRGB IEC61966-2.1";
  }
  raw_handle->params.use_camera_wb = 1;
  if (r) raw_add_information(api, *r, *raw_handle, file_name);
  raw_step_error(api, "Unpack: ", libraw.unpack(raw_handle));
  raw_step_error(api, "Process: ", libraw.dcraw_process(raw_handle));
  raw_step_error(api, "Export: ", libraw.dcraw_ppm_tiff_writer(raw_handle, output.c_str()));
  libraw.recycle(raw_handle);
}

// The camera's embedded preview into the file at output; true when it wrote anything.
bool raw_thumbnail(libraw_data_t* raw_handle, const std::string& file_name, const std::string& output) {
  if (!raw_handle) return false;
  // A preview is the image browser's: it opens no window, so nothing may pump events meanwhile.
  libraw.set_progress_handler(raw_handle, nullptr, nullptr);
  const bool written = libraw.open_file(raw_handle, file_name.c_str()) == 0 && libraw.unpack_thumb(raw_handle) == 0 &&
                       libraw.dcraw_thumb_writer(raw_handle, output.c_str()) == 0;
  libraw.recycle(raw_handle);
  return written;
}

// Thumbnail mode: the preview goes to the host as a file of its own, ".jpg" for a JPEG preview and
// ".ppm" for a bitmap one, which the host deletes once read.
void raw_hand_over_thumbnail(tpluginapi* api, libraw_data_t* raw_handle, const std::string& file_name) {
  std::string path = raw_private_file("gvtmp", ".jpg");
  if (path.empty()) {
    sdk_set_error(api, ppm_header_text);
    return;
  }
  uint8_t start[2] = {0, 0};
  bool written = raw_thumbnail(raw_handle, file_name, path);
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    written = written && std::fread(start, 1, 2, f) == 2;
    std::fclose(f);
  }
  if (!written) {
    std::remove(path.c_str());
    sdk_set_error(api, ppm_header_text);
    return;
  }
  if (!(start[0] == 0xFF && start[1] == 0xD8)) {
    const std::string bitmap = raw_private_file("gvtmp", ".ppm");
    if (bitmap.empty() || std::rename(path.c_str(), bitmap.c_str()) != 0) {
      std::remove(path.c_str());
      if (!bitmap.empty()) std::remove(bitmap.c_str());
      sdk_set_error(api, ppm_header_text);
      return;
    }
    path = bitmap;
  }
  const size_t slash = path.rfind('/');
  api->redirect_folder = path.substr(0, slash);
  api->redirect_name = path.substr(slash + 1);
  api->redirect = -1;
  api->delete_after_redirect = -1;
}

}  // namespace

void read_raw_ppm(tpluginapi* api, const std::string& file_name) {
  if (!libraw_load()) {
    sdk_set_error(api, sdk_format1("Cannot open library %s", libraw_library_name).str());
    return;
  }
  // Kept from the first raw read to the end of the run, recycled after every use; nil when LibRaw
  // could not make it, and then the steps below fail without it.
  libraw_data_t* raw_handle = libraw_handle();
  if (api->thumbnail_mode) {
    raw_hand_over_thumbnail(api, raw_handle, file_name);
    return;
  }
  const std::string output = raw_private_file("gvtmp", "");
  if (output.empty()) {
    sdk_set_error(api, ppm_header_text);
    return;
  }
  if (api->wait_open) api->wait_open(raw_decoding_text, 1, 0);
  read_camera_raw(api, raw_handle, file_name, output);
  // LibRaw leaves the reserved file empty when it wrote nothing: the PPM reader then says so.
  hdr_read_ppm(api, output, true);
  if (api->wait_close) api->wait_close();
  std::remove(output.c_str());
}
