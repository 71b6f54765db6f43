// The image search's walk over the folders and its hit test (see image_search.h).
#include "services/import/image_search.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cctype>
#include <set>
#include <utility>

#include "app/ui/message.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/clock.h"
#include "os/event_pump.h"
#include "os/files.h"
#include "os/input_state.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "services/import/browser.h"

int32_t search_window = 0;
int32_t search_page = 2;
string255 search_text;
string255 search_folder;
int32_t search_check_date = 0;
int32_t search_newer_day = 1, search_newer_month = 1, search_newer_year = 1980;
int32_t search_older_day = 1, search_older_month = 1, search_older_year = 1980;
int32_t search_check_size = 0;
int32_t search_min_size = 0, search_max_size = 0;
int32_t search_supported_only = -1;
std::vector<tsearchresult> search_results;
int32_t search_count = 0;
int32_t search_selected = 0;
bool search_running = false;
string255 search_current_folder;

namespace {

// Folders already searched, by device and inode: a link back to a folder above would otherwise
// send the walk round the loop until the path no longer fits.
std::set<std::pair<uint64_t, uint64_t>> image_search_visited;

// Year, month and day as one comparable number; the time of day does not count, so both limits
// keep their whole day.
int32_t image_search_day_key(int32_t year, int32_t month, int32_t day) { return year * 10000 + month * 100 + day; }

// One poll of the pump; true when Esc was among the keys waiting (all of them are taken, as keys
// pressed during a search are not meant for anything else).
bool image_search_escape() {
  poll_messages();
  bool escape = false;
  while (key_pending())
    if (read_key() == SDLK_ESCAPE) escape = true;
  return escape;
}

bool image_search_first_visit(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return true;
  return image_search_visited.insert({uint64_t(st.st_dev), uint64_t(st.st_ino)}).second;
}

}  // namespace

bool search_hit(const std::string& name, int64_t size, uint32_t date) {
  if (!search_text.empty() &&
      upper_text(name).find(upper_text(search_text.view())) == std::string::npos)
    return false;
  if (search_check_date) {
    tdatetime dt{};
    unpack_date_time(date, dt);
    const int32_t key = image_search_day_key(dt.year, dt.month, dt.day);
    if (key < image_search_day_key(search_newer_year, search_newer_month, search_newer_day)) return false;
    if (key > image_search_day_key(search_older_year, search_older_month, search_older_day)) return false;
  }
  if (search_check_size && (size < int64_t(search_min_size) || size > int64_t(search_max_size))) return false;
  if (search_supported_only && !readable_format_lists(name, 0)) return false;
  return true;
}

std::string search_date_text(uint32_t packed) {
  tdatetime dt{};
  unpack_date_time(packed, dt);
  char text[32];
  snprintf(text, sizeof text, "%02u/%02u/%u %02u:%02u", unsigned(dt.month), unsigned(dt.day), unsigned(dt.year),
           unsigned(dt.hour), unsigned(dt.minute));
  return text;
}

std::string search_result_folder(const std::string& folder) {
  std::string out = folder;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

void clear_search_results() {
  search_results.clear();
  search_results.shrink_to_fit();
  search_count = 0;
  search_selected = 0;
  image_search_visited.clear();
}

void search_images_run(const std::string& folder) {
  if (!search_running) return;
  if (!image_search_first_visit(folder)) return;
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  search_current_folder = path;
  if (window_in_use(search_window)) redraw_window(search_window);
  tfindrecord found;
  for (find_first(path + "*.*", find_files, found); find_error == find_ok; find_next(found)) {
    if (image_search_escape()) {
      search_running = false;
      break;
    }
    if (!search_hit(std::string(found.name.view()), found.size, found.time)) continue;
    if (search_count >= search_max_results) {
      message(std::string("!").append(tr("More than 5000 matching results, please be more specific.")));
      search_running = false;
      break;
    }
    tsearchresult r;
    r.name = found.name.view();
    r.folder = search_result_folder(path);
    r.size = found.size;
    r.date = found.time;
    search_results.push_back(r);
    search_count = int32_t(search_results.size());
  }
  find_close(found);
  if (!search_running) return;
  std::vector<std::string> folders;
  for (find_first(path + "*.*", find_all, found); find_error == find_ok; find_next(found)) {
    if (image_search_escape()) {
      search_running = false;
      break;
    }
    const std::string_view name = found.name.view();
    if ((found.kind & find_kind_directory) && name != "." && name != "..") folders.emplace_back(name);
  }
  find_close(found);
  // The listing is closed before going down, so a deep tree does not hold a directory open per level.
  for (const std::string& name : folders) {
    if (!search_running) return;
    search_images_run(path + name);
  }
}
