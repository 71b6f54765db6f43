// The tool panels' built-in pictures (see panel_pictures.h).
#include "panels/tools/panel_pictures.h"

#include <map>
#include <string>

#include "app/config/tool_numbers.h"
#include "gui/draw/builtin_picture.h"
#include "gui/draw/skin_values.h"
#include "layers/window/layer_pictures.h"

// Keeps the decoded pictures in a map by name, which owns their buffers. Loading frees the old
// set, decodes the stored table and takes over the key colour the decoder leaves; lookups return
// pointers into the set, so they hold only until the next load or free.
int32_t panel_picture_key = 0;

namespace {

// std::less<> lets find take a string_view without making a string.
std::map<std::string, timagebuffer*, std::less<>> decoded;

// The BrushFX tool has pictures for these kinds and one common picture for all others.
bool brushfx_has_picture(int32_t kind) {
  return kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6 || kind == 24;
}

}  // namespace

void free_panel_pictures() {
  for (auto& entry : decoded) free_image_buffer(entry.second);
  decoded.clear();
}

void load_panel_pictures() {
  free_panel_pictures();
  load_layer_pictures();
  // Decoding changes the global key colour, so it is saved here and put back after the loop.
  const int32_t kept_key = picture_key_color;
  for (int32_t i = 0; i < stored_panel_picture_count; ++i) {
    const tstoredpicture& stored = stored_panel_pictures[i];
    timagebuffer* picture = nullptr;
    // A picture that fails to decode is left out, and its name then finds nil.
    if (load_builtin_picture(stored.data, stored.size, picture) == builtin_picture_kind && picture) {
      decoded[stored.name] = picture;
      panel_picture_key = picture_key_color;
    }
  }
  picture_key_color = kept_key;
}

const timagebuffer* panel_picture(std::string_view name) {
  auto found = decoded.find(name);
  return found == decoded.end() ? nullptr : found->second;
}

const timagebuffer* tool_picture(int32_t tool, int32_t variant) {
  const std::string base = "tool_" + std::to_string(tool);
  // Kind 4, for example, gets the common picture, while kind 5 gets its own.
  if (tool == tool_brushfx) return brushfx_has_picture(variant) ? panel_picture(base + "_" + std::to_string(variant)) : panel_picture(base);
  if (panel_picture(base + "_1")) return panel_picture(base + "_" + std::to_string(variant));
  return panel_picture(base);
}

void draw_panel_picture(int32_t x, int32_t y, const timagebuffer* picture) {
  if (picture) put_image_keyed_clipped(x, y, picture, panel_picture_key);
}
