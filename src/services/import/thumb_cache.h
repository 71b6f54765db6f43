// The on-disk cache of the image browser's thumbnails: one ".thm" file per image in
// $XDG_CACHE_HOME/Gavro Atelier/Thumbs, named by the MD5 digest of "file://" and the image's
// absolute path. A file holds a 24-byte header (version 1, the loaded width and height, the full
// width and height, the dpi; little-endian 32-bit words) and then the thumbnail as it sits in
// memory: its width and height and the pixels in the screen's format. The file carries no pixel
// format, so a file is believed only when its length fits the current screen depth exactly.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct timagebuffer;

// The five size values a cache file keeps beside the picture.
struct tthumbsizes {
  int32_t width = 0, height = 0;            // the image as the loader read it (possibly reduced)
  int32_t full_width = 0, full_height = 0;  // the image as stored in its file
  int32_t dpi = 0;
};

// The largest thumbnail side a cache file may hold.
constexpr int32_t thm_max_side = 256;

// The folder of the cache files; filled by thumbs_folder_default at every opening of the browser.
extern std::string thumbs_folder;
std::string thumbs_folder_default();

// "<32 lower-case hex digits>.thm" for the image's absolute path.
std::string thm_file_name(std::string_view absolute_path);
// thumbs_folder + "/" + thm_file_name.
std::string thm_path(std::string_view absolute_path);

// Writes the file, making the folder chain first; failures (no rights, full disk) are ignored, and
// a half-written file is removed so that it is never believed.
void write_thm(const timagebuffer* thumbnail, const std::string& path, const tthumbsizes& sizes);
// The picture of a sound file, nil otherwise (sizes then untouched): version 1, thumbnail sides
// 1..256, and a length of exactly 32 + width x height x screen_bytes_per_pixel.
timagebuffer* read_thm(const std::string& path, tthumbsizes& sizes);
// read_thm of bytes already in memory (the fuzz harness reads through it).
timagebuffer* parse_thm(const uint8_t* data, size_t size, tthumbsizes& sizes);

// True when the cache file exists and was written no earlier than the image's last change.
bool thm_is_fresh(const std::string& thm, const std::string& image_path);
