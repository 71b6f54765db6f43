// The layer and selection settings (see settings_layers.h).
#include "app/config/settings_layers.h"

int32_t clipboard_max, layer_preview, layer_selectedcolor, selection_hilight, selection_mode;
