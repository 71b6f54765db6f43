// The native format's reader state and the steps every chunk reader shares: exact reads from the
// stream, the corrupt-file failure, counted strings inside their fields, and variable parts taken
// as their bytes arrive (an array grows by at most 1 MB per step, so a count or size that the
// file does not back with bytes never costs more memory than the bytes that came).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "formats/native/gv_format.h"
#include "image/records/images.h"
#include "os/bytes.h"
#include "plugins/sdk/plugin_sdk.h"

// Caps of the counts a file announces; more is a damaged file.
constexpr int32_t gv_max_layers = 32767;
constexpr int32_t gv_max_effects = 256;           // per layer
constexpr int32_t gv_max_settings = 65536;        // per effect
constexpr int32_t gv_max_web_objects = 4096;      // maps, slices, notes each
constexpr int32_t gv_max_points = 1 << 20;        // per map
constexpr int32_t gv_max_texts = 4096;            // per map or slice
constexpr int32_t gv_max_options = 32;            // per slice, as the host keeps them
constexpr int32_t gv_max_option_values = 75;      // per option item
constexpr int32_t gv_max_fonts = 65535;
constexpr int32_t gv_max_chars = 1 << 22;
constexpr int64_t gv_max_block = int64_t{1} << 31;  // profile, note data, thumbnails: int32 sizes
constexpr int64_t gv_growth_step = int64_t{1} << 20;

struct tgvreader {
  tpluginapi* api = nullptr;
  int32_t image = 0;
  timagerecord* r = nullptr;
  tgvsource* source = nullptr;
  int32_t rows_total = 0;
  int32_t rows_done = 0;
  int32_t stored_current_layer = 0;
  bool imgd = false, exif = false, seld = false, html = false;
  tpixellayout layout{};
  bool failed = false;
};

// Stores the corrupt-file message (once) and returns false.
bool gv_corrupt(tgvreader& rd);
// Reads exactly count bytes; a short read is the corrupt-file failure.
bool gv_take(tgvreader& rd, void* destination, int64_t count);
// Reads the bytes of a chunk's fixed part after its 8-byte head into a field reader.
bool gv_take_fixed(tgvreader& rd, std::string& buffer, int64_t count, tbytereader& fields);
// Progress for one row read.
void gv_row_read(tgvreader& rd);
// The last layer read (the one "mask", "effc" and "text" attach to); nil before the first "layd",
// which is the corrupt-file failure.
tlayerrecord* gv_last_layer(tgvreader& rd);

// A counted string of a fixed area of capacity + 1 bytes; a length above the capacity is the
// corrupt-file failure.
template <size_t N>
bool gv_counted(tgvreader& rd, tbytereader& fields, size_t capacity, shortstr<N>& out) {
  const uint8_t n = fields.u8();
  const uint8_t* p = nullptr;
  if (!fields.take(capacity, &p)) return gv_corrupt(rd);
  if (n > capacity || n > N) return gv_corrupt(rd);
  out = std::string_view(reinterpret_cast<const char*>(p), n);
  return true;
}

// A block of size bytes of the host's heap, read as its bytes arrive; nil and false on a short read
// (nothing is left allocated). Size 0 gives nil and true.
bool gv_take_block(tgvreader& rd, int64_t size, void*& block);

// Reads `wanted` elements into an array of the host's heap that the record owns, growing it by at
// most 1 MB a step. Each element is zeroed and counted before it is read, so that count always
// covers what the array holds: the owner's free releases a half-read array, and also the blocks a
// half-read element already owns (an option's values). read_one(element) reads one zeroed element;
// false stops.
template <class T, class C, class F>
bool gv_grow_read(tgvreader& rd, T*& array, C& count, int64_t wanted, F read_one) {
  static_assert(std::is_trivially_copyable_v<T>);
  int64_t capacity = array ? count : 0;
  const int64_t step = std::max<int64_t>(1, gv_growth_step / int64_t(sizeof(T)));
  while (int64_t(count) < wanted) {
    if (int64_t(count) == capacity) {
      const int64_t grown = std::min(wanted, capacity + step);
      if (!sdk_resize(rd.api, array, capacity * int64_t(sizeof(T)), grown * int64_t(sizeof(T))) || !array)
        return gv_corrupt(rd);
      std::memset(static_cast<void*>(array + capacity), 0, size_t(grown - capacity) * sizeof(T));
      capacity = grown;
    }
    count = C(count + 1);
    if (!read_one(array[count - 1])) return false;
  }
  return true;
}

// Chunk readers of the document, layers and web objects: each reads the chunk after its head.
bool gv_read_imgd(tgvreader& rd);
bool gv_read_exif(tgvreader& rd);
bool gv_read_seld(tgvreader& rd);
bool gv_read_html(tgvreader& rd);
bool gv_read_layd(tgvreader& rd);
bool gv_read_mask(tgvreader& rd);
bool gv_read_effc(tgvreader& rd);
bool gv_read_text(tgvreader& rd);
bool gv_read_mapd(tgvreader& rd);
bool gv_read_slcd(tgvreader& rd);
bool gv_read_note(tgvreader& rd);
