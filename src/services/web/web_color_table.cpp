// The colour-table edits of a slice and the browser preview.
#include "services/web/web_color_table.h"

#include <cstring>

#include "app/config/settings_services.h"
#include "app/run/main_loop_hooks.h"
#include "image/records/image_records.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "services/web/web_optimize.h"
#include "services/web/web_palettes.h"

namespace {

// Edits the palette stored in a slice, an array of 4-byte entries of which the first palette_count
// are in use. Each edit checks its index and the count first and returns false with nothing
// changed if they do not fit; otherwise it marks the palette as custom, both in the slice and in
// the web settings. The browser preview optimises the image and then hands it to the save for web
// hook.
void color_table_custom(tslicerecord& s) {
  s.palette_choice = palette_custom;
  web_palette = palette_custom;
}

void color_table_set(tslicerecord& s, int32_t i, uint8_t r, uint8_t g, uint8_t b) {
  s.palette[i][0] = r;
  s.palette[i][1] = g;
  s.palette[i][2] = b;
  s.palette[i][3] = 0;
}

bool color_table_has_transparent(const tslicerecord& s) {
  return s.transparent_index >= 0 && s.transparent_index < s.palette_count;
}

}  // namespace

// The flags follow the limits of the edits: at 256 entries both adding and changing are refused,
// while deleting still works and makes them possible again.
tcolortablegrey color_table_greyed(int32_t count, bool on_entry) {
  return {count >= 256, count >= 256 || !on_entry, !on_entry, count <= 0};
}

bool color_table_add(tslicerecord& s, int32_t index, uint8_t r, uint8_t g, uint8_t b) {
  if (s.palette_count < 0 || s.palette_count >= 256) return false;
  color_table_custom(s);
  const int32_t count = ++s.palette_count;
  if (index > 0 && index < count) {
    // count already includes the new entry, so count - 1 - index old entries move up. Inserting at
    // 1 into 4 entries makes count 5 and moves three, from 1..3 to 2..4. Index 0 does not insert
    // but appends.
    std::memmove(s.palette[index + 1], s.palette[index], static_cast<size_t>(count - 1 - index) * 4);
    color_table_set(s, index, r, g, b);
  } else {
    color_table_set(s, count - 1, r, g, b);
  }
  return true;
}

bool color_table_change(tslicerecord& s, int32_t index, uint8_t r, uint8_t g, uint8_t b) {
  if (index < 0 || index >= s.palette_count || s.palette_count >= 256) return false;
  color_table_custom(s);
  color_table_set(s, index, r, g, b);
  return true;
}

bool color_table_delete(tslicerecord& s, int32_t index) {
  if (index < 0 || index >= s.palette_count) return false;
  color_table_custom(s);
  // Deleting entry 1 of 4 moves two entries down; deleting the last one moves none.
  std::memmove(s.palette[index], s.palette[index + 1], static_cast<size_t>(s.palette_count - 1 - index) * 4);
  --s.palette_count;
  // The transparent entry follows its colour, and goes with it.
  if (s.transparent_index != no_transparent_index) {
    // With entry 5 transparent, deleting entry 2 makes it 4.
    if (s.transparent_index == index)
      s.transparent_index = no_transparent_index;
    else if (s.transparent_index > index && s.transparent_index < 256)
      --s.transparent_index;
  }
  return true;
}

bool color_table_make_transparent(tslicerecord& s, int32_t index) {
  if (index < 0 || index >= s.palette_count) return false;
  color_table_custom(s);
  s.transparent_index = index;
  return true;
}

uint8_t web_safe_channel(uint8_t v) {
  if (v % 51 == 0) return v;
  if (v < 51) return v < 22 ? 0 : 51;
  // Multiples of 51 have returned already, so lower is at most 204 and the upper neighbour at most
  // 255. For 75 the lower one is 51 and 75 < 76 keeps it; 76 goes to 102.
  int32_t lower = v / 51 * 51;
  return static_cast<uint8_t>(v < lower + 25 ? lower : lower + 51);
}

void color_table_web_safe(tslicerecord& s) {
  int32_t n = s.palette_count - (color_table_has_transparent(s) ? 1 : 0);
  for (int32_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) s.palette[i][c] = web_safe_channel(s.palette[i][c]);
  // Later duplicates go; the transparent entry stays, and keeps pointing at itself.
  for (int32_t i = 0; i < s.palette_count; ++i) {
    if (color_table_has_transparent(s) && i == s.transparent_index) continue;
    // Each entry is compared with those before it, so the first of several equal colours stays and
    // the order of the rest is kept.
    for (int32_t j = 0; j < i; ++j)
      if (std::memcmp(s.palette[i], s.palette[j], 4) == 0) {
        std::memmove(s.palette[i], s.palette[i + 1], static_cast<size_t>(s.palette_count - 1 - i) * 4);
        --s.palette_count;
        if (s.transparent_index != no_transparent_index && s.transparent_index > i && s.transparent_index < 256)
          --s.transparent_index;
        // The next entry has moved into place i, so i steps back for the loop to look at the same
        // place again. In A B A C, removing the second A puts C at 2, which is tested next.
        --i;
        break;
      }
  }
  color_table_custom(s);
}

// The transparent entry is counted like the others.
int32_t color_table_web_safe_count(const tslicerecord& s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s.palette_count; ++i)
    if (s.palette[i][0] % 51 == 0 && s.palette[i][1] % 51 == 0 && s.palette[i][2] % 51 == 0) ++n;
  return n;
}

void browser_preview() {
  if (!image_record(current_image)) return;
  // The number is taken before optimising, so the hook gets the same image even if current_image
  // changes meanwhile.
  const int32_t image = current_image;
  image_optimize();
  call_hook(image_save_forweb_hook, image, true);
}
