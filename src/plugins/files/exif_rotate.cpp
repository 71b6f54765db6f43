// Turning a photo by the orientation its camera wrote into the EXIF data (see image_open.h).
#include "image/records/images.h"
#include "image/undo/undo_hooks.h"
#include "os/hooks.h"
#include "os/text_numbers.h"
#include "plugins/files/image_open.h"

namespace {

constexpr int32_t exif_integer = 1;
constexpr int32_t turned_right = 6;  // the camera was turned clockwise
constexpr int32_t turned_left = 8;

}  // namespace

void exif_autorotate(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r || !r->exif || !r->exif->entries) return;
  int32_t orientation = 0;
  for (int32_t i = 0; i < r->exif->entry_count; ++i) {
    const texifentry& e = r->exif->entries[i];
    if (!(e.name == "Orientation")) continue;
    if (e.kind == exif_integer) {
      // An integer entry keeps its value as the first four bytes of the value field.
      orientation = int32_t(uint8_t(e.value.len) | uint32_t(uint8_t(e.value.chars[0])) << 8 |
                            uint32_t(uint8_t(e.value.chars[1])) << 16 | uint32_t(uint8_t(e.value.chars[2])) << 24);
    } else {
      orientation = text_to_int(e.value.view());
    }
    break;
  }
  if (orientation != turned_right && orientation != turned_left) return;
  current_image = image;
  call_hook(orientation == turned_right ? image_rotate_right_hook : image_rotate_left_hook, image, true, false);
}
