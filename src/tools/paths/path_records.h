// The arrays of an image's vector paths: appending and removing single entries (the arrays keep
// room for path_array_room(count) entries, so a long run of appends moves each array only
// O(log n) times), adding a named path and freeing a path that never joined an image. GUI thread,
// or any thread for a path of its own.
#pragma once
#include <cstdint>
#include <string_view>

#include "image/records/image_records.h"

struct timagerecord;

// A new zeroed entry at the end of the array (count grows by one); its reference.
tpathrecord& append_path_entry(tpathrecord*& paths, int32_t& count);
tsubpathrecord& append_subpath(tpathrecord& path);
tpathpoint& append_segment(tsubpathrecord& subpath);
// Removes segment index (0-based); the following ones move up. The array is freed when it empties.
void remove_segment(tsubpathrecord& subpath, int32_t index);

// Appends a path named word + " " + the new path count to the image, visible, and makes it the
// current path; its reference. With paths already present the new one is numbered after them.
tpathrecord& add_named_path(timagerecord& image, std::string_view word);

// Frees the subpaths and segments of a path that is not part of an image; the record is zeroed.
void free_path(tpathrecord& path);

// The path of the image (1-based) or nil; the subpath of the path (1-based) or nil.
tpathrecord* image_path(int32_t image, int32_t path);
tsubpathrecord* path_subpath(tpathrecord* path, int32_t subpath);
