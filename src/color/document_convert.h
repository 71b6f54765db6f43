// Document colour conversion: a whole document changes its colour model and/or depth layer by
// layer, through an ICC transform of the engine when the document has a profile and a profile
// pair can be found, else through the plain per-pixel converters; one undo step of the whole
// image takes it back. Afterwards the document is colour-managed with the profile of its new mode
// and rendered. The worker behind the Image menu's mode and depth entries, the Convert to profile
// dialog and "and convert to working space". GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "image/memory/vbuffer.h"
#include "image/records/images.h"

// Converts the image to the model (1..5) and depth (1, 2, 4). An empty name means no profile is
// given: the source is the image's profile, the destination the image's profile when the model
// stays, else the working space of the new model. Failures are reported to the user; a failure or
// Esc during the conversion leaves the image as it was.
void colormgmt_convert(int32_t image, int32_t model, int32_t bytes_per_channel, std::string_view source_profile,
                       std::string_view destination_profile);

// ---- The steps, shared with the tests and the benchmark ----

// One conversion planned before anything changes.
struct tconversion {
  int32_t image = 0;
  int32_t source_model = 0, source_depth = 0;
  int32_t target_model = 0, target_depth = 0;
  tpixellayout source{}, target{};
  void* transform = nullptr;  // nil: the plain converters
  // The new pixel buffer of each layer (0 for a layer without pixels), in layer order.
  std::vector<tvbufferhandle> buffers;
};

// Fills the layouts of a plan from the image and the target; false for a layout that has none.
bool plan_conversion(tconversion& c, int32_t image, int32_t model, int32_t bytes_per_channel);
// Gives every layer with pixels its new buffer in the target layout; false, with the memory
// message shown and nothing kept, when the tiled memory refuses one.
bool conversion_buffers(tconversion& c);
// Frees the new buffers (a conversion given up).
void free_conversion_buffers(tconversion& c);
// Converts every layer's rows into its new buffer, with the progress "Converting image"; false
// when Esc stopped it.
bool convert_layer_rows(tconversion& c);
// One row of count pixels from the source layout into the target layout.
void convert_row(const tconversion& c, const uint8_t* source, uint8_t* target, int32_t count);
