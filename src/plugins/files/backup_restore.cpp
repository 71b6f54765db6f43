// Restoring crash-recovery backups: the question at start-up, the reading of one file into a new
// image and its window (see backups.h).
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "app/config/config.h"
#include "app/ui/message.h"
#include "gui/shell/question.h"
#include "image/records/images.h"
#include "os/files.h"
#include "os/folders.h"
#include "os/memory.h"
#include "os/rounding.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/files/backups.h"
#include "plugins/files/image_slot.h"
#include "plugins/files/open_internal.h"

namespace {

// The numbers follow the order in which the buttons are passed to ask_choice. None is 0, which
// restore_backups uses for "not asked yet".
constexpr int32_t answer_restore = 1, answer_delete = 2, answer_leave = 3;

// Closes the file on every way out of read_backup, early returns included.
struct tbackupfile {
  std::FILE* f = nullptr;
  ~tbackupfile() {
    if (f) std::fclose(f);
  }
};

bool read_bytes(std::FILE* f, void* destination, size_t count) {
  // A short read counts as failure, and nothing to read counts as success.
  return count == 0 || std::fread(destination, 1, count, f) == count;
}

// Reads rows rows of row_bytes bytes from the file into a new buffer.
bool read_plane(std::FILE* f, tvbufferhandle& handle, int32_t row_bytes, int32_t rows, std::vector<uint8_t>& row) {
  // The size is multiplied in 64 bits, as a large plane can pass the 32-bit range. After a failure
  // the buffer is not freed here: read_backup releases the whole image slot.
  if (!vbuffer_alloc(handle, int64_t(row_bytes) * rows, row_bytes)) return false;
  row.resize(size_t(row_bytes));
  for (int32_t y = 0; y < rows; ++y)
    if (!read_bytes(f, row.data(), row.size()) || !vbuffer_write(row.data(), row_bytes, handle, int64_t(y) * row_bytes))
      return false;
  return true;
}

// The image record as the plan gives it; every pointer, handle, list and transform of the writing
// run stays empty.
void fill_image(timagerecord& r, const tbackupplan& plan) {
  r.horizontal_resolution = plan.horizontal_resolution;
  r.vertical_resolution = plan.vertical_resolution;
  r.creation_date = plan.creation_date;
  r.web_views = plan.web_views;
  r.view_tab = plan.view_tab;
  r.animation = plan.animation ? -1 : 0;
  // Copies the size of the destination, so both arrays must keep the same type and length.
  std::memcpy(r.channel_shown, plan.channel_shown, sizeof r.channel_shown);
  r.active_channel = plan.active_channel;
  r.edit_target = plan.edit_target;
  r.flags = plan.flags;
  r.hdr_exposure = plan.hdr_exposure;
  stamp_image_change(r);
  // Marks the restored image as changed.
  r.modified = -1;
  // Only the measures are set. has_selection waits for read_planes, so the flag never stands
  // without its mask.
  if (plan.has_selection) {
    r.selection_width = plan.selection_width;
    r.selection_height = plan.selection_height;
    r.selection_x = plan.selection_x;
    r.selection_y = plan.selection_y;
  }
}

void fill_layer(tlayerrecord& l, const tbackuplayer& from, const timagerecord& r) {
  l.name = from.name;
  // Testing the width is enough, because plan_backup_layers lets -1 through only when the height
  // is -1 too. Such a layer takes the place and size of the whole image.
  const bool none = from.width == -1;
  l.x = none ? 0 : from.x;
  l.y = none ? 0 : from.y;
  l.width = none ? r.width : from.width;
  l.height = none ? r.height : from.height;
  // The box edges are inclusive: a layer 10 wide ends at 9.
  l.box_x2 = l.width - 1;
  l.box_y2 = l.height - 1;
  l.transparency = from.transparency;
  l.blend_mode = from.blend_mode;
  l.kind = from.kind;
  l.mask_enabled = from.mask_enabled ? -1 : 0;
  l.visible = from.visible ? -1 : 0;
  l.locks = 1;
}

// The planes in file order: the selection, then each layer's pixels and mask.
bool read_planes(std::FILE* f, int32_t image, const tbackupplan& plan) {
  // One row buffer serves all planes and is resized for each.
  std::vector<uint8_t> row;
  timagerecord& r = image_table[image];
  if (plan.has_selection) {
    if (!read_plane(f, r.selection_mask, plan.selection_width, plan.selection_height, row)) return false;
    // Set only after the whole plane has been read; the mask flag further down follows the same
    // rule.
    r.has_selection = -1;
  }
  for (int32_t i = 0; i < plan.layer_count; ++i) {
    tlayerrecord& l = r.layers[i];
    const tbackuplayer& from = plan.layers[size_t(i)];
    // The file holds no bytes for such a layer. Trying to read some would shift every plane after
    // it.
    if (from.width == -1) continue;
    if (!read_plane(f, l.pixels, from.width * 4, from.height, row)) return false;
    if (from.has_mask) {
      if (!read_plane(f, l.mask, from.width, from.height, row)) return false;
      l.has_mask = -1;
    }
  }
  return true;
}

bool build_restored_window(int32_t image) {
  // read_backup only allocates the display composite and never fills it, so it must not pass as
  // ready.
  render_state[image].composite_ready = 0;
  topencall call;
  call.redraw = true;
  return show_new_image_window(call, image);
}

}  // namespace

// An empty result means that there is no user folder, and callers have to test for it. Failing to
// create the folders is not reported: the path is returned all the same.
std::string backup_folder() {
  const string255 user = appdata_folder(user_folder_name);
  if (user.empty()) return {};
  const std::string folder = user.str() + "/Backup";
  // A private folder for a writer to come; an existing one stays as it is.
  std::error_code ignored;
  std::filesystem::create_directories(user.str(), ignored);
  mkdir(folder.c_str(), 0700);
  return folder;
}

// Returns the number of the new image, or 0. All checks of the records come before
// create_image_depth, so a bad file is turned away with nothing to undo; after that call every
// failure must release the slot.
int32_t read_backup(const std::string& path) {
  tbackupfile file;
  file.f = std::fopen(path.c_str(), "rb");
  if (!file.f) return 0;
  struct stat st {};
  // Asked of the open handle, so the length belongs to the very file that is read. Only a regular
  // file has a length that the plan can be measured against.
  if (fstat(fileno(file.f), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  const uint64_t length = uint64_t(st.st_size);
  uint8_t head[backup_record_size];
  tbackupplan plan;
  if (!read_bytes(file.f, head, sizeof head) || !plan_backup_image(head, length, plan)) return 0;
  // The size has a limit because plan_backup_image has already bounded layer_count.
  std::vector<uint8_t> records(size_t(plan.layer_count) * backup_record_size);
  if (!read_bytes(file.f, records.data(), records.size()) || !plan_backup_layers(records.data(), length, plan))
    return 0;

  // The resolution is passed rounded, but fill_image then stores the exact value from the plan.
  const int32_t image = create_image_depth(plan.width, plan.height, plan.name, float(round_int(plan.horizontal_resolution)),
                                           0, plan.color_model, plan.bytes_per_channel);
  if (!image) return 0;
  timagerecord& r = image_table[image];
  fill_image(r, plan);
  {
    // The lock covers the exchange of the layer table and ends with this block, before the long
    // reading of the planes.
    tvbufferlock g;
    mem_alloc(r.layers, int64_t(plan.layer_count) * int64_t(sizeof(tlayerrecord)));
    // Clearing must come before fill_layer, which leaves the pixel and mask handles alone: they
    // have to be empty when read_plane allocates into them or when the slot is released early.
    std::memset(static_cast<void*>(r.layers), 0, sizeof(tlayerrecord) * size_t(plan.layer_count));
    for (int32_t i = 0; i < plan.layer_count; ++i) fill_layer(r.layers[i], plan.layers[size_t(i)], r);
    r.layer_count = plan.layer_count;
    r.current_layer = plan.current_layer;
  }
  const bool ok = vbuffer_alloc(r.display_composite, int64_t(r.width) * 4 * r.height, r.width * 4) &&
                  read_planes(file.f, image, plan);
  if (!ok) {
    // Frees the partly filled image, with whatever planes had been read by then.
    release_image_slot(image);
    return 0;
  }
  return image;
}

bool restore_backup(const std::string& path) {
  const int32_t image = read_backup(path);
  if (image && build_restored_window(image)) return true;
  // Reached with an image only when its window could not be shown; a failed read_backup has
  // already cleaned up after itself.
  if (image) release_image_slot(image);
  const size_t slash = path.rfind('/');
  // If the path has no slash, npos + 1 wraps to 0 and the whole path is shown as the name.
  message("!" + format_ansi(tr("Error restoring backup from %s..."), path.substr(slash + 1)));
  return false;
}

void restore_backups() {
  const std::string folder = backup_folder();
  if (folder.empty()) return;
  tfindrecord found;
  find_first(folder + "/*.bkp", find_files, found);
  int32_t answer = 0;
  // find_first and find_next report through find_error, so nothing may change it between the
  // search call and this test.
  while (find_error == find_ok) {
    // The question appears only once a backup has been found, and the one answer holds for all
    // files.
    if (!answer)
      answer = ask_choice(tr("How do you want to proceed ?"),
                          tr("Due to a program crash there are some backed up;images stored on disk, do you want "
                             "to restore them ?"),
                          tr("Restore;Restore backups"), tr("Delete;Do not restore but delete backups"),
                          tr("Leave;Do not restore and leave backups on disk"), answer_leave);
    // Leaving ends the loop at once but still passes through find_close below.
    if (answer == answer_leave) break;
    const std::string path = folder + "/" + found.name.str();
    const bool restored = answer == answer_restore && restore_backup(path);
    // A backup that could not be restored stays on disk; only a restored one, or one the user
    // chose to delete, is erased.
    if (answer == answer_delete || restored) erase_file(path);
    find_next(found);
  }
  find_close(found);
}
