// The Layers window's built-in pictures (see layer_pictures.h).
#include "layers/window/layer_pictures.h"

#include <string_view>
#include <vector>

#include "gui/surface/bitmap.h"

namespace {

// Keeps pointers into the stored table for the pictures that passed the load check, and finds them
// by name; nothing is copied.
std::vector<const tstoredpicture*> loaded;

}  // namespace

int32_t load_layer_pictures() {
  loaded.clear();
  for (int32_t i = 0; i < stored_layer_picture_count; ++i) {
    const tstoredpicture& p = stored_layer_pictures[i];
    // Byte 28 of a BMP file holds the bits per pixel, so only 32-bit pictures pass.
    if (bmp_image_valid(p.data, p.size) && p.data[28] == 32) loaded.push_back(&p);
  }
  return static_cast<int32_t>(loaded.size());
}

const tbmpimage* layer_picture(std::string_view name) {
  for (const tstoredpicture* p : loaded)
    if (name == p->name) return reinterpret_cast<const tbmpimage*>(p->data);
  return nullptr;
}
