// The ".thm" cache files of the image browser (see thumb_cache.h).
#include "services/import/thumb_cache.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "os/bytes.h"
#include "os/folders.h"
#include "os/md5.h"

std::string thumbs_folder;

namespace {

constexpr uint32_t thm_version = 1;
// Eight 32-bit words: the version, the five size values, and the thumbnail's width and height at
// offsets 24 and 28. The pixels start at 32.
constexpr size_t thm_header = 32;

bool thm_mtime(const std::string& path, struct timespec& t) {
  struct stat st {};
  // A missing path or anything but a regular file gives false, which thm_is_fresh passes on as not
  // fresh.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  t = st.st_mtim;
  return true;
}

}  // namespace

std::string thumbs_folder_default() {
  const std::string cache = xdg_cache_home();
  // Without a cache home the result is empty, and write_thm writes nothing while thumbs_folder is
  // empty.
  return cache.empty() ? std::string() : cache + "/Gavro Atelier/Thumbs";
}

std::string thm_file_name(std::string_view absolute_path) {
  // The path's bytes are digested as they stand, with no percent-encoding, so two spellings of one
  // path give two cache files.
  const std::string key = "file://" + std::string(absolute_path);
  tmd5 md5;
  md5.add(key.data(), key.size());
  return md5.hex() + ".thm";
}

std::string thm_path(std::string_view absolute_path) { return thumbs_folder + "/" + thm_file_name(absolute_path); }

void write_thm(const timagebuffer* thumbnail, const std::string& path, const tthumbsizes& sizes) {
  if (!thumbnail || thumbs_folder.empty()) return;
  std::error_code ignored;
  // The error-code form does not throw for file system errors; a folder that could not be made
  // shows up as a failed fopen below.
  std::filesystem::create_directories(thumbs_folder, ignored);
  // A 128 by 96 thumbnail at 4 bytes a pixel takes 49152 bytes, 49184 with the header.
  const size_t pixels = size_t(thumbnail->width) * size_t(thumbnail->height) * size_t(screen_bytes_per_pixel);
  std::vector<uint8_t> bytes(thm_header + pixels);
  put_le32(&bytes[0], thm_version);
  put_le32(&bytes[4], uint32_t(sizes.width));
  put_le32(&bytes[8], uint32_t(sizes.height));
  put_le32(&bytes[12], uint32_t(sizes.full_width));
  put_le32(&bytes[16], uint32_t(sizes.full_height));
  put_le32(&bytes[20], uint32_t(sizes.dpi));
  put_le32(&bytes[24], uint32_t(thumbnail->width));
  put_le32(&bytes[28], uint32_t(thumbnail->height));
  std::memcpy(&bytes[thm_header], thumbnail->pixels(), pixels);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fwrite may only have filled the stream's buffer, so a full disk can first show at fclose. Both
  // results must be good for the file to stay.
  if (std::fclose(f) != 0 || !written) std::remove(path.c_str());
}

timagebuffer* parse_thm(const uint8_t* data, size_t size, tthumbsizes& sizes) {
  // The length is tested before the version because the words up to offset 31 can be read only
  // from a whole header.
  if (!data || size < thm_header || get_le32(data) != thm_version) return nullptr;
  const uint32_t tw = get_le32(data + 24), th = get_le32(data + 28);
  // Bounding the sides first keeps the product below small, whatever the file claims.
  if (tw < 1 || th < 1 || tw > uint32_t(thm_max_side) || th > uint32_t(thm_max_side)) return nullptr;
  const size_t pixels = size_t(tw) * th * size_t(screen_bytes_per_pixel);
  // Any other length was written at another screen depth, or cut short.
  if (screen_bytes_per_pixel < 1 || size != thm_header + pixels) return nullptr;
  timagebuffer* picture = new_image_buffer(int32_t(tw), int32_t(th));
  if (!picture) return nullptr;
  std::memcpy(picture->pixels(), data + thm_header, pixels);
  sizes.width = int32_t(get_le32(data + 4));
  sizes.height = int32_t(get_le32(data + 8));
  sizes.full_width = int32_t(get_le32(data + 12));
  sizes.full_height = int32_t(get_le32(data + 16));
  sizes.dpi = int32_t(get_le32(data + 20));
  return picture;
}

timagebuffer* read_thm(const std::string& path, tthumbsizes& sizes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  // One byte past the largest sound file tells a longer file from a sound one.
  const size_t limit = thm_header + size_t(thm_max_side) * thm_max_side * 4 + 1;
  // The buffer holds 32 + 256 x 256 x 4 + 1 = 262177 bytes. A short read needs no test of its own,
  // as parse_thm compares the count with the exact length.
  std::vector<uint8_t> bytes(limit);
  const size_t got = std::fread(bytes.data(), 1, limit, f);
  std::fclose(f);
  return parse_thm(bytes.data(), got, sizes);
}

bool thm_is_fresh(const std::string& thm, const std::string& image_path) {
  struct timespec t {}, image {};
  if (!thm_mtime(thm, t) || !thm_mtime(image_path, image)) return false;
  // Nanoseconds count only when the seconds are equal, and equal times count as fresh.
  return t.tv_sec > image.tv_sec || (t.tv_sec == image.tv_sec && t.tv_nsec >= image.tv_nsec);
}
