// What the small plug-ins' readers share: a file opened with its size known (so that every size a
// header promises is checked before anything is allocated), reads that either fill the whole
// destination or fail, and names cut to their fields.
#include <algorithm>
#include <cstring>

#include "formats/small/small_format.h"
#include "plugins/sdk/plugin_sdk.h"

tsmallfile small_open(const std::string& path) {
  tsmallfile f;
  f.file = std::fopen(path.c_str(), "rb");
  if (!f.file) return f;
  std::setvbuf(f.file, nullptr, _IOFBF, 1 << 16);
  if (std::fseek(f.file, 0, SEEK_END) == 0) f.size = uint64_t(std::max<long>(std::ftell(f.file), 0));
  std::rewind(f.file);
  return f;
}

void small_close(tsmallfile& f) {
  if (f.file) std::fclose(f.file);
  f.file = nullptr;
}

bool small_read(tsmallfile& f, void* destination, size_t count) {
  return f.file && std::fread(destination, 1, count, f.file) == count;
}

bool small_seek(tsmallfile& f, uint64_t position) {
  return f.file && position <= f.size && std::fseek(f.file, long(position), SEEK_SET) == 0;
}

std::string small_field_text(const uint8_t* bytes, size_t field) {
  const void* zero = std::memchr(bytes, 0, field);
  const size_t n = zero ? size_t(static_cast<const uint8_t*>(zero) - bytes) : field;
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

int32_t small_add_layer(tpluginapi* api, timagerecord& r) {
  r.in_use = -1;
  const int32_t layer = api->add_full_layer(api->image);
  return sdk_layer(api, api->image, layer) ? layer : 0;
}

void small_set_name(timagerecord& r, const std::string& name) { r.name = name.substr(0, r.name.capacity()); }

int32_t gtx_preview_at(int32_t s, int32_t side) {
  // The nearest of s x side / 23 (never a tie: 23 is prime and s below it), as integers.
  const int64_t at = (2 * int64_t(s) * side + gtx_preview_side) / (2 * gtx_preview_side);
  return int32_t(std::min<int64_t>(at, side - 1));
}

int32_t wbmp_put_integer(uint32_t value, uint8_t* out) {
  if (value < 128) {
    out[0] = uint8_t(value);
    return 1;
  }
  out[0] = uint8_t(0x80 | ((value >> 7) & 0x7F));
  out[1] = uint8_t(value & 0x7F);
  return 2;
}
