// Owner of the plug-in blend-mode hook and the one place where the kernels call through it.
#include "render/kernels/blend_plugins.h"

#include "image/records/blend_codes.h"
#include "os/hooks.h"

tplugin_blendmode_lookup plugin_blendmode_hook = nullptr;

void blend_plugin_row(int32_t code, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                      int32_t count) {
  if (code < blend_first_plugin || code > blend_last_plugin || count <= 0) return;
  int32_t user = 0;
  tplugin_blendproc proc = call_hook_or(nullptr, plugin_blendmode_hook, code - blend_external_header, user);
  if (proc) proc(user, x, y, count, composite, layer);
}
