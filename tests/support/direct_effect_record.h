// A host record for calling an effect plug-in's procedures directly, as the runner would for a
// synchronous run: refilled by the host, on the image's current layer over the whole image, with
// the plain row writer and the worker run at once. Headers only (it needs the plug-in host).
#pragma once
#include "image/records/images.h"
#include "image/records/rows.h"
#include "plugins/host/plugin_api.h"

inline void direct_effect_record(tpluginapi& api, int32_t image) {
  reset_api(api);
  api.image = image;
  api.layer = image_table[image].current_layer;
  api.x1 = api.y1 = 0;
  api.x2 = image_table[image].width - 1;
  api.y2 = image_table[image].height - 1;
  api.layer_put_row = layer_put_row;
  api.run_worker = run_worker;
  api.synchronous = -1;
}
