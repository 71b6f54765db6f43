// Growing, shrinking and naming the path arrays (see path_records.h).
#include "tools/paths/path_records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "image/records/images.h"
#include "image/records/record_lists.h"
#include "os/memory.h"

namespace {

// Makes room for one more entry when the array has none left; the new entry is zeroed.
template <class T>
T& append_entry(T*& array, int32_t& count) {
  // A null array counts as empty whatever count holds, so a stale count cannot index memory that
  // is not there.
  const int64_t have = array ? count : 0;
  // The capacity is not stored but worked out again from the count, so an array grown anywhere
  // else would have its room misjudged. Growth may move the array, which makes references to its
  // earlier entries invalid.
  if (!array || have + 1 > path_array_room(have))
    mem_resize(array, array ? std::max<int64_t>(have, 1) * int64_t(sizeof(T)) : 0,
               path_array_room(have + 1) * int64_t(sizeof(T)));
  std::memset(static_cast<void*>(&array[have]), 0, sizeof(T));
  count = static_cast<int32_t>(have + 1);
  return array[have];
}

}  // namespace

tpathrecord& append_path_entry(tpathrecord*& paths, int32_t& count) { return append_entry(paths, count); }

tsubpathrecord& append_subpath(tpathrecord& path) { return append_entry(path.subpaths, path.subpath_count); }

tpathpoint& append_segment(tsubpathrecord& subpath) { return append_entry(subpath.segments, subpath.segment_count); }

void remove_segment(tsubpathrecord& subpath, int32_t index) {
  if (!subpath.segments || index < 0 || index >= subpath.segment_count) return;
  // With 5 segments and index 1, the 3 entries behind it move down one place; for the last index
  // the length is 0.
  std::memmove(static_cast<void*>(&subpath.segments[index]), &subpath.segments[index + 1],
               size_t(subpath.segment_count - index - 1) * sizeof(tpathpoint));
  if (--subpath.segment_count == 0) mem_free(subpath.segments);
}

tpathrecord& add_named_path(timagerecord& image, std::string_view word) {
  if (!image.paths) image.path_count = 0;
  tpathrecord& path = append_path_entry(image.paths, image.path_count);
  path.visible = -1;
  // The count already includes the new path, so with two paths present the name ends in 3, which
  // is also the path's 1-based number.
  path.name = std::string(word) + " " + std::to_string(image.path_count);
  image.current_path = image.path_count;
  return path;
}

void free_path(tpathrecord& path) {
  // The segment arrays go first, because their pointers live in the subpath array that is freed
  // next.
  for (int32_t k = 0; path.subpaths && k < path.subpath_count; ++k) mem_free(path.subpaths[k].segments);
  mem_free(path.subpaths);
  path = tpathrecord{};
}

tpathrecord* image_path(int32_t image, int32_t path) {
  timagerecord* r = image_record(image);
  if (!r || !r->paths || path < 1 || path > r->path_count) return nullptr;
  return &r->paths[path - 1];
}

tsubpathrecord* path_subpath(tpathrecord* path, int32_t subpath) {
  if (!path || !path->subpaths || subpath < 1 || subpath > path->subpath_count) return nullptr;
  return &path->subpaths[subpath - 1];
}
