// The web photo gallery's run: from the options record and the batch list to a folder of images,
// thumbnails and pages, reported line by line in the batch log. The run's state, its folder scan,
// the block copy and the per-folder image processing live here; the pages are gallery_pages.h's.
// GUI thread only.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

// The state of one run, reset by each run.
struct tgalleryrun {
  std::vector<std::string> folders;  // single run: the folders to process; batch run: only counted
  int32_t folder_count;
  int32_t file_count;    // entries that are not folders, seen while scanning subfolders
  int32_t processed;     // images whose thumbnail was written
  int32_t unrecognised;  // files no readable format claims
  int32_t errors;
  int32_t abort;  // -1 after Esc or a declined destination
  // Folders already scanned, by device and inode, so a symbolic link back up is followed once.
  std::set<std::pair<uint64_t, uint64_t>> scanned;
  // Output names handed out in the current output folder: two sources never share one.
  std::set<std::string> output_names;
  // The texture and button settings whose files were copied into every gallery folder.
  std::set<std::string> copied_files;
};
extern tgalleryrun gallery_run;

constexpr int32_t gallery_folder_capacity = 4096;

// The comment window: shows the thumbnail image and lets the user type its comment. True with the
// text on OK or Return, false on Cancel or Esc. Nil: no window, every comment empty. Filled by
// photo_gallery_dialog_setup with the dialog unit's comment window (addcomment).
extern bool (*gallery_comment_hook)(int32_t thumbnail_image, std::string_view name, string255& comment);

// The whole run from gallery_settings and gallery_batch; everything it reports goes to the log.
void apply_photo_gallery();

// Depth first below folder: folders appended to gallery_run.folders (at most 4096), other entries
// counted in file_count. Entries in byte order of their names.
void scan_gallery_folders(const std::string& folder);

// Copies source to destination in blocks of 32768 bytes through a staged write beside the
// destination (a failure leaves an old destination file as it was). -1 when every byte was copied,
// 0 otherwise.
int32_t copy_file_blocks(const std::string& source, const std::string& destination);

// The text after the last '/' of path (the whole text without one).
std::string path_last_part(std::string_view path);
// How the pages name a texture or button file: by its file name once the run has copied it into the
// gallery folders, else as the setting gives it. The setting itself keeps what the user gave.
std::string gallery_page_file(std::string_view setting);

// The title of a gallery folder: Title, or with UseNameFile on the first line of folder/NameFile
// when that file can be read.
std::string gallery_folder_title(const std::string& folder);

// "$HOME" at the start of a path replaced by the home folder.
std::string gallery_expand_home(std::string_view path);

// ---- Image processing ----

// Processes every file of folder (byte order of names) into output/Images and output/Thumbs,
// one log line per file; stops before the next file on Esc.
void process_images(const std::string& folder, const std::string& output);

// The output name of a file: its name with everything after its last '.' replaced by "jpg" (".jpg"
// appended without one).
std::string gallery_output_name(std::string_view name);
// The name made unique among gallery_run.output_names ("-2", "-3" ... before ".jpg") and recorded.
std::string gallery_unique_name(const std::string& wanted);

// The thumbnail's size for an image of width x height in the ScreenWidth x ScreenHeight box at
// ThumbSize percent, and its scale f (source pixels per thumbnail pixel, at least 1).
void gallery_thumbnail_size(int32_t width, int32_t height, int32_t& thumb_width, int32_t& thumb_height, float& f);
// The thumbnail of an image's composite, as 8-bit R, G, B, T rows (thumb_width x 4 bytes each):
// block averages of the source, partly transparent results laid over Back. False when the
// composite cannot be read.
bool make_gallery_thumbnail(int32_t image, std::vector<uint8_t>& pixels, int32_t& thumb_width, int32_t& thumb_height);

// The steps of one image, in the order process_images takes them after its one pass of the
// compositor (render_whole_image_now; the benchmark times each): the full-size JPEG (an 8-bit RGB
// copy for other layouts); a new 8-bit RGB image from 4-byte rows; an 8-bit RGB image written as
// folder/name through the JPEG format with ThumbQuality and Encoding, staged beside the target.
bool gallery_write_full_size(int32_t image, const std::string& folder, const std::string& name);
int32_t gallery_rgb_image(int32_t width, int32_t height, const uint8_t* rows);
bool gallery_save_jpeg(int32_t image, const std::string& folder, const std::string& name);
