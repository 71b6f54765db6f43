// What every adjustment does when it applies: one history step over the whole image for the current
// layer, the row procedure over every row with the status bar's progress, and the image marked
// modified and shown anew. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "adjust/tones/adjust_globals.h"

// Records the step (kind 1, the name given) and runs the prepare procedure (when given) and the
// row procedure over rows 0..height - 1, then adjust_finish. On an adjustment layer only
// adjust_finish. False, nothing changed, when the step could not be recorded.
bool adjust_apply_rows(int32_t image, tadjustrowproc row_proc, tadjustprepareproc prepare_proc,
                       std::string_view undo_name, std::string_view progress_text);
// MODIFIED, the change stamp, layers_changed, and the image rendered anew.
void adjust_finish(int32_t image);
// The current layer's number when it is a raster layer with pixels, else 0.
int32_t adjust_raster_layer(int32_t image);
