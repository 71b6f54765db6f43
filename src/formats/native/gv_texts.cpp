// The native format's text scrambling, blend tags and the pool of font thumbnails read from files.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/native/gv_format.h"
#include "image/records/blend_codes.h"
#include "tools/text/text_state.h"

namespace {

// The one key of every text of every file.
constexpr uint8_t scramble_key[5] = {0x5A, 0x13, 0xC4, 0x7E, 0x29};

// Adds or subtracts the key byte by byte, modulo 256, starting the key again every five bytes.
// Scrambling turns 0x41 in first place into 0x9B, and 0xF0 wraps to 0x4A; the opposite sign
// restores both. The length never changes.
std::string shifted(std::string_view text, int sign) {
  std::string out(text);
  for (size_t j = 0; j < out.size(); ++j)
    out[j] = static_cast<char>(uint8_t(uint8_t(out[j]) + sign * scramble_key[j % sizeof scramble_key]));
  return out;
}

struct tblendtag {
  int32_t code;
  const char* tag;
};
constexpr tblendtag blend_tags[] = {
    {blend_normal, "norm"},       {blend_multiply, "mult"},   {blend_screen, "scrn"},
    {blend_color, "colr"},        {blend_overlay, "over"},    {blend_difference, "diff"},
    {blend_negation, "negt"},     {blend_exclusion, "excl"},  {blend_average, "avrg"},
    {blend_chessboard, "chss"},   {blend_lighten, "lght"},    {blend_darken, "drkn"},
    {blend_softlight, "sftl"},    {blend_hardlight, "hrdl"},  {blend_colordodge, "dodg"},
    {blend_colorburn, "burn"},    {blend_reflect, "refl"},    {blend_glow, "glow"},
    {blend_freeze, "frez"},       {blend_heat, "heat"},       {blend_addition, "addt"},
    {blend_subtraction, "subs"},  {blend_interpolation, "intr"}, {blend_stamp, "stmp"},
    {blend_hue, "hue "},          {blend_saturation, "satr"}, {blend_luminosity, "lumi"},
};

struct tkeptthumbnail {
  std::unique_ptr<uint8_t[]> bytes;
  int64_t size;
};
// Fonts hold plain pointers to these buffers. Each buffer is a separate allocation, so its address
// survives when the vector grows; removing an entry would leave fonts dangling.
std::vector<tkeptthumbnail> kept_thumbnails;

}  // namespace

std::string gv_scramble_text(std::string_view text) { return shifted(text, 1); }
std::string gv_unscramble_text(std::string_view text) { return shifted(text, -1); }

// A code without a tag gives an empty view.
std::string_view gv_blend_tag(int32_t code) {
  for (const tblendtag& t : blend_tags)
    if (t.code == code) return t.tag;
  return {};
}

int32_t gv_blend_mode(std::string_view tag) {
  // Cuts the tag at its first zero byte; without one, find returns npos and the minimum keeps the
  // whole tag.
  tag = tag.substr(0, std::min(tag.find('\0'), tag.size()));
  for (const tblendtag& t : blend_tags)
    if (tag == t.tag) return t.code;
  // An unknown tag does not fail the file; the layer blends normally.
  return blend_normal;
}

const uint8_t* gv_keep_thumbnail(const void* bytes, int64_t size) {
  // Shorter thumbnails get a buffer of the usual size with zeros behind them, so the room is never
  // less than text_thumbnail_size.
  const int64_t room = std::max<int64_t>(size, text_thumbnail_size);
  // Equal thumbnails share one buffer. The tail must be zero too, or a short thumbnail would match
  // a longer one that merely begins alike.
  for (const tkeptthumbnail& k : kept_thumbnails)
    if (k.size == room && std::memcmp(k.bytes.get(), bytes, size_t(size)) == 0 &&
        std::all_of(k.bytes.get() + size, k.bytes.get() + room, [](uint8_t b) { return b == 0; }))
      return k.bytes.get();
  tkeptthumbnail k{std::make_unique<uint8_t[]>(size_t(room)), room};
  std::memcpy(k.bytes.get(), bytes, size_t(size));
  kept_thumbnails.push_back(std::move(k));
  return kept_thumbnails.back().bytes.get();
}

// Pointers that are not from the pool are taken to have the standard size.
int64_t gv_thumbnail_room(const void* thumbnail) {
  for (const tkeptthumbnail& k : kept_thumbnails)
    if (k.bytes.get() == thumbnail) return k.size;
  return text_thumbnail_size;
}
