// Crash-recovery backups: at start-up restore_backups offers the backup files found in the user
// folder's "Backup" sub-folder ("*.bkp" in any case) once, and restores them as new images, deletes
// them or leaves them, as the user answers. Nothing in the program writes these files; the reader
// takes the layout the file format describes (32-bit records of 512 bytes, little-endian) and
// treats every file as hostile: only the fields it names are read, every pointer, handle, list
// and transform of the writing run is dropped, and every size and count is checked against the
// file's length before anything is allocated. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t backup_record_size = 512;
// More layers than the tiled memory has buffers cannot be restored.
constexpr int32_t backup_max_layers = 4096;

// One layer's record as the file gives it, checked.
struct tbackuplayer {
  std::string name;
  int32_t x = 0, y = 0;
  int32_t width = -1, height = -1;  // -1, -1: no pixels
  int32_t transparency = 0;
  int32_t blend_mode = 0;
  int32_t kind = 1;
  bool has_mask = false;
  bool mask_enabled = false;
  bool visible = true;
};

// What a backup file holds, checked: the image record's named fields, its layers, and where the
// selection and the planes lie.
struct tbackupplan {
  std::string name;
  float horizontal_resolution = 72.0f, vertical_resolution = 72.0f;
  uint32_t creation_date = 0;
  int32_t width = 0, height = 0;
  int32_t selection_width = 0, selection_height = 0, selection_x = 0, selection_y = 0;
  int32_t layer_count = 0, current_layer = 1;
  int32_t web_views = 0, view_tab = 1;
  bool animation = false;
  int32_t channel_shown[4] = {-1, -1, -1, -1};
  int32_t active_channel = 0, edit_target = 0;
  int32_t color_model = 1, channels = 4, bytes_per_channel = 1, bytes_per_pixel = 4, spare_channels = 0;
  bool has_selection = false;
  int32_t flags = 0;
  float hdr_exposure = 1.0f;
  std::vector<tbackuplayer> layers;
  uint64_t data_size = 0;  // bytes the file must hold: records, selection and every plane
};

// Checks the 512-byte image record against the file's length; the layer count tells how many layer
// records to read next. False for a record no image can be made of.
bool plan_backup_image(const uint8_t* record, uint64_t file_length, tbackupplan& plan);
// Checks the layer records (layer_count x 512 bytes) and the total size of the planes they and the
// selection ask for against the file's length.
bool plan_backup_layers(const uint8_t* records, uint64_t file_length, tbackupplan& plan);

// Reads a backup into a new image without a window: its number, or 0 (nothing left behind) when the
// file is unreadable, cut short or not a backup this reader takes.
int32_t read_backup(const std::string& path);
// Restores one backup: the image, rendered, in a window of its own, counted as modified. False,
// with the message "Error restoring backup from %s...", when it failed.
bool restore_backup(const std::string& path);

// The start-up's step: asks once and restores, deletes or leaves every backup. Restored and
// deleted files go; a backup whose restore failed stays for the next start.
void restore_backups();
// The folder of the backups: the user folder's "Backup" (made with mode 0700 when missing).
std::string backup_folder();
