// A brush-effect library as an outside author builds it, against the SDK headers only. Item 1
// "Checker" keeps every command-4 record it is handed and paints a pixel from the record's column,
// row and coverage, so that a test sees what the host passed; items 2 and 3 fail at command 1,
// without and with a text of their own. Built three ways: complete, without "g32"
// (BRUSHFX_TEST_NO_G32) and without the interface-version export (BRUSHFX_TEST_NO_VERSION).
#include <cstring>

#include "plugins/sdk/brushfx_sdk.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t item_count = 3;
constexpr int32_t log_capacity = 4096;

tpluginapi* cells[item_count];
tpluginitem items[item_count];
tbrushfxpixel log_entries[log_capacity];
int32_t log_count = 0;
int32_t init_count = 0;

// Unreferenced in the variant built without g32, which the host must refuse.
[[maybe_unused]] void command(int32_t code, int32_t function, void* data) {
  if (function < 1 || function > item_count) return;
  tpluginapi* api = cells[function - 1];
  if (code == brushfx_command_init) {
    ++init_count;
    if (!sdkinit(api)) return;
    if (function == 2) plugin_store(api->ok, 0);
    if (function == 3) sdk_set_error(api, "The checker has no licence.");
    return;
  }
  if (code != brushfx_command_pixel || !data) return;
  auto* p = static_cast<tbrushfxpixel*>(data);
  if (log_count < log_capacity) log_entries[log_count++] = *p;
  uint8_t bytes[4];
  std::memcpy(bytes, &p->pixel, 4);
  bytes[0] = static_cast<uint8_t>(p->column * 40);
  bytes[1] = static_cast<uint8_t>(p->row * 40);
  bytes[2] = p->coverage;
  std::memcpy(&p->pixel, bytes, 4);
}

}  // namespace

#ifndef BRUSHFX_TEST_NO_VERSION
GAVRO_BRUSHFX_VERSION_EXPORT;
#endif

#ifndef BRUSHFX_TEST_NO_G32
extern "C" __attribute__((visibility("default"))) void g32(int32_t* count, tpluginitem** out) {
  const char* names[item_count] = {"Checker", "Silent failure", "Own failure"};
  for (int32_t i = 0; i < item_count; ++i) {
    items[i] = tpluginitem{};
    items[i].kind = pk_brush;
    items[i].name = names[i];
    items[i].item = i + 1;
    items[i].cell = &cells[i];
    sdk_set_brushfx_command(items[i], command);
  }
  *count = item_count;
  *out = items;
}
#endif

// What the test reads back while the library is loaded.
extern "C" __attribute__((visibility("default"))) const tbrushfxpixel* brushfx_test_log(int32_t* count) {
  *count = log_count;
  return log_entries;
}
extern "C" __attribute__((visibility("default"))) int32_t brushfx_test_inits() { return init_count; }
