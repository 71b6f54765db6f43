// What the image commands call in the units above them: the colour-management library's profile
// list and transforms, which a managed new image needs. Nil until the owner's set-up fills them; a
// nil hook answers 0 (no profile, no handle, no transform).
#pragma once
#include <cstdint>
#include <string_view>

// The 1-based index of the profile of that display name in the profile list, 0 when none. Filled by
// colour management (adjust/), not built yet.
extern int32_t (*find_profile_hook)(std::string_view name);
// The profile's handle, 0 on failure. Filled by colour management (adjust/), not built yet.
extern void* (*open_profile_hook)(int32_t index);
// A transform between the two profiles for the pixel formats (the engine's own format words), 0 on
// failure. Filled by colour management (adjust/), not built yet.
extern void* (*get_transform_hook)(void* input, uint32_t input_format, void* output, uint32_t output_format,
                                   int32_t intent, uint32_t flags);
