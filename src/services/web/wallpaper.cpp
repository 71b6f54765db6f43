// The wallpaper's BMP writer and the two File menu commands around the desktop's setting tool.
#include "services/web/wallpaper.h"

#include <vector>

#include "app/config/composite_rows.h"
#include "app/config/config.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/dialogs/file_selector.h"
#include "gui/surface/gui_settings.h"
#include "image/records/images.h"
#include "os/bytes.h"
#include "os/cursors.h"
#include "os/settings_file_io.h"
#include "os/shell.h"
#include "os/translation.h"
#include "plugins/files/image_open.h"

namespace {

// Turns the composite of the current image into a BMP held in memory, writes it to one fixed file
// in the user folder and passes that path to the desktop. The way back asks the desktop for its
// wallpaper path and opens it through the file selector's variables. wallpaper_bmp reports
// progress per row, so its caller brackets it with progress_begin and progress_end.
void wallpaper_put32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string wallpaper_file_name() { return user_folder.str() + "/" + user_folder_name + "_Wallpaper.bmp"; }

bool wallpaper_bmp(int32_t image, std::string& bytes) {
  const timagerecord* r = image_record(image);
  if (!r || r->width < 1 || r->height < 1) return false;
  // Rows are filled up to a multiple of 4 bytes: 5 pixels need 15 bytes and take 16.
  const uint32_t row_size = (static_cast<uint32_t>(r->width) * 3 + 3) & ~3u;
  const uint32_t pixels = row_size * static_cast<uint32_t>(r->height);
  // The headers take 54 bytes, 14 for the file and 40 for the picture. Filling with zeros also
  // sets the padding and the header fields not written below, such as compression, where 0 means
  // none.
  bytes.assign(54 + static_cast<size_t>(pixels), '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  wallpaper_put32(bytes, 2, 54 + pixels);
  wallpaper_put32(bytes, 10, 54);
  wallpaper_put32(bytes, 14, 40);
  wallpaper_put32(bytes, 18, static_cast<uint32_t>(r->width));
  wallpaper_put32(bytes, 22, static_cast<uint32_t>(r->height));
  bytes[26] = 1;
  bytes[28] = 24;
  wallpaper_put32(bytes, 34, pixels);
  std::vector<uint8_t> row(static_cast<size_t>(r->width) * 4);
  for (int32_t y = 0; y < r->height; ++y) {
    progress_step(y, r->height - 1);
    // A positive height in the header means bottom-up rows, so file row 0 is the last image row.
    // On a failed read, bytes is left partly filled and must not be used.
    if (!image_composite_rgbt_row(image, r->height - 1 - y, 0, r->width, row.data())) return false;
    char* out = bytes.data() + 54 + static_cast<size_t>(y) * row_size;
    for (int32_t x = 0; x < r->width; ++x) {
      out[3 * x] = static_cast<char>(row[4 * x + 2]);
      out[3 * x + 1] = static_cast<char>(row[4 * x + 1]);
      out[3 * x + 2] = static_cast<char>(row[4 * x]);
    }
  }
  return true;
}

void export_wallpaper() {
  if (!image_record(current_image)) return;
  set_cursor(cursor_busy);
  const std::string file = wallpaper_file_name();
  progress_begin(tr("Exporting wallpaper..."));
  std::string bytes;
  // The short circuit keeps the old file when the picture could not be built.
  const bool written = wallpaper_bmp(current_image, bytes) && replace_file_contents(file, bytes);
  progress_end();
  set_cursor(cursor_arrow);
  if (!written) {
    message(std::string(tr("Error exporting desktop wallpaper.")) + ";" + file);
    return;
  }
  set_wallpaper(file);
}

void import_wallpaper() {
  const string255 folder = file_selector_dir, chosen = chosen_file;
  const std::string path(get_wallpaper().view());
  if (path.empty()) {
    message("!" + std::string(tr("There is no desktop wallpaper installed.")));
    return;
  }
  const size_t slash = path.rfind('/');
  // image_open takes its path from these two variables, so "/pics/a.bmp" is split into "/pics" and
  // "a.bmp". The user's own folder and file were saved at the top and are put back afterwards.
  file_selector_dir = std::string_view(path).substr(0, slash);
  chosen_file = std::string_view(path).substr(slash + 1);
  image_open(false, true, true, 0);
  file_selector_dir = folder;
  chosen_file = chosen;
}

bool wallpaper_export_available() { return image_record(current_image) != nullptr && wallpaper_supported(); }
