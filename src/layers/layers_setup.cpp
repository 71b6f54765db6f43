// The layers unit's set-up (see layers_setup.h).
#include "layers/layers_setup.h"

#include "app/run/main_loop_hooks.h"
#include "layers/merge.h"

void init_proc1() {
  mergelayer_rect_hook = mergelayer_rect;
  mergedown_hook = mergedown;
  flattenlayers_hook = flattenlayers;
}
