// The image browser's thumbnail loader (see thumb_loader.h).
#include "services/import/thumb_loader.h"

#include <cmath>
#include <string>

#include "app/ui/message.h"
#include "gui/dialogs/dir_chooser.h"
#include "gui/surface/primitives.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/clock.h"
#include "os/event_peek.h"
#include "plugins/files/file_hooks.h"
#include "plugins/files/image_open.h"
#include "plugins/files/image_slot.h"
#include "services/import/browser.h"
#include "services/import/thumb_cache.h"
#include "services/import/thumb_make.h"

int32_t loader_busy = 0;
int32_t loader_next = 1;

namespace {

// Work of one call before input is looked at again.
constexpr uint32_t loader_slice_ms = 30;

// The image of the entry read reduced, rendered and sampled; nil when it cannot be read.
timagebuffer* build_thumbnail(const tbrowseentry& e, tthumbsizes& sizes) {
  thumbnail_request = -1;
  thumbnail_width = thumbnail_height = thumb_size;
  const int32_t messages_before = deferred_message_count;
  const int32_t image = image_open_path(browse_folder, e.name.view());
  thumbnail_request = 0;
  // A failed read's queued messages are not the user's business while browsing.
  deferred_message_count = messages_before;
  if (!image) return nullptr;
  const timagerecord& r = image_table[image];
  timagebuffer* picture = nullptr;
  if (r.in_use && r.layer_count > 0 && r.layers) {
    picture = make_thumbnail(image, thumb_size);
    sizes.width = r.width;
    sizes.height = r.height;
    sizes.dpi = int32_t(std::nearbyint(r.horizontal_resolution));
    sizes.full_width = r.reported_width > 0 ? r.reported_width : r.width;
    sizes.full_height = r.reported_height > 0 ? r.reported_height : r.height;
  }
  release_image_slot(image);
  return picture;
}

}  // namespace

void load_thumbnail(int32_t i) {
  if (i < 1 || i > browse_count()) return;
  tbrowseentry& e = browse_entries[size_t(i - 1)];
  const std::string path = browse_folder + "/" + std::string(e.name.view());
  const std::string cache = thm_path(path);
  tthumbsizes sizes;
  timagebuffer* picture = nullptr;
  if (thm_is_fresh(cache, path)) picture = read_thm(cache, sizes);
  e.from_cache = picture != nullptr;
  if (!picture) {
    picture = build_thumbnail(e, sizes);
    if (!picture) return;
    thumb_max_width = std::max(thumb_max_width, picture->width);
    thumb_max_height = std::max(thumb_max_height, picture->height);
    write_thm(picture, cache, sizes);
  }
  e.width = sizes.width;
  e.height = sizes.height;
  e.full_width = sizes.full_width;
  e.full_height = sizes.full_height;
  e.dpi = sizes.dpi;
  free_image_buffer(e.thumbnail);
  e.thumbnail = picture;
}

void thumbnail_loader_step() {
  if (!loader_busy) return;
  const uint32_t start = get_ticks();
  const bool folder_start = loader_next == 1;
  while (loader_next <= browse_count()) {
    load_thumbnail(loader_next++);
    // The folder's first thumbnail shows as soon as it is made, and a key or a click waiting ends
    // the step, so the user's input is answered before the next file.
    if (folder_start || input_waiting() || get_ticks() - start >= loader_slice_ms) break;
  }
  // What the step made is shown now, not a timer tick later.
  if (window_in_use(dir_chooser_window) && !redraw_busy) redraw_window(dir_chooser_window);
  else dir_chooser_repaint = -1;
  if (loader_next <= browse_count()) {
    want_idle_pass();
    return;
  }
  stop_thumbnail_loader();
}

void start_thumbnail_loader() {
  stop_thumbnail_loader();
  loader_next = 1;
  if (browse_count() == 0) return;
  loader_busy = -1;
  add_idle_task(thumbnail_loader_step, "ThumbnailLoader");
  want_idle_pass();
}

void stop_thumbnail_loader() {
  if (loader_busy) remove_idle_task(thumbnail_loader_step);
  loader_busy = 0;
}
