// The quiet read of one named file into a slot (see image_open_path in image_open.h).
#include <string>

#include "gui/dialogs/file_selector.h"
#include "gui/surface/gui_settings.h"
#include "image/records/images.h"
#include "plugins/files/image_open.h"
#include "plugins/files/open_internal.h"

int32_t image_open_path(std::string_view folder, std::string_view name) {
  topencall call;
  call.interactive = false;
  call.redraw = false;
  call.kept_folder = file_selector_dir;
  call.kept_file = chosen_file;
  const int32_t image = read_image_file(call, std::string(folder), std::string(name));
  if (image < 1 || !image_table[image].in_use) return 0;
  return image;
}
