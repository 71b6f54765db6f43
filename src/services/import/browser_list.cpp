// The image browser's entry list: which files are listed, the folder scan and the sorts (see
// browser.h).
#include <algorithm>
#include <cctype>

#include "gui/surface/primitives.h"
#include "os/files.h"
#include "os/text_strings.h"
#include "plugins/host/plugin_tables.h"
#include "plugins/sdk/plugin_records.h"
#include "services/import/browser.h"

std::vector<tbrowseentry> browse_entries;
int32_t browse_current = 0;
bool browse_multi = false;
bool browse_scanning = false;
int32_t browse_scroll = 0, browse_scroll_max = 0;
int32_t browse_panel_width = 0, browse_panel_height = 0;
int32_t thumb_size = 128;
int32_t thumb_max_width = 0, thumb_max_height = 0;
int32_t browse_sorting = sort_by_name;
int32_t browse_show_names = -1;
string255 browser_last_folder;
std::string browse_folder;

namespace {

// Whether the format's list ("*.jpg,jpe,jpeg") holds the extension as one whole item: a part of an
// item ("jp" of "jpg") is not enough.
bool browser_list_has_extension(std::string_view list, const std::string& extension) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view item = list.substr(start, end - start);
    while (!item.empty() && (item.front() == '*' || item.front() == '.' || item.front() == ' ')) item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty() && lower_text(item) == extension) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

int32_t browse_count() { return int32_t(browse_entries.size()); }

bool readable_format_lists(std::string_view name, uint32_t skipped_flags) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 >= name.size()) return false;
  const std::string extension = lower_text(name.substr(dot + 1));
  for (int32_t i = 1; i <= plugin_format_count; ++i) {
    const tpluginformat* f = plugin_formats[i];
    if (!f || !(f->flags & ff_read) || f->import_only || (f->flags & skipped_flags)) continue;
    if (browser_list_has_extension(f->extensions.view(), extension)) return true;
  }
  return false;
}

// The formats that make no thumbnails (the HDR readers, the icon library) are not browsed; a
// format that merely writes HDR (TIFF) is.
bool browsable_file(std::string_view name) { return readable_format_lists(name, ff_no_thumbnails); }

void free_browse_entries() {
  for (tbrowseentry& e : browse_entries) free_image_buffer(e.thumbnail);
  browse_entries.clear();
  // The selection named entries of the list that is gone.
  browse_current = 0;
  browse_multi = false;
}

void sort_browse_entries(int32_t sorting) {
  if (sorting == sort_by_name) {
    std::stable_sort(browse_entries.begin(), browse_entries.end(), [](const tbrowseentry& a, const tbrowseentry& b) {
      return upper_text(a.name.view()) < upper_text(b.name.view());
    });
  } else if (sorting == sort_by_size) {
    std::stable_sort(browse_entries.begin(), browse_entries.end(),
                     [](const tbrowseentry& a, const tbrowseentry& b) { return a.size < b.size; });
  }
}

void scan_browse_folder(const std::string& folder) {
  free_browse_entries();
  browse_folder = folder;
  tfindrecord found;
  for (find_first(folder + "/*.*", find_files, found); find_error == find_ok; find_next(found)) {
    if (!browsable_file(found.name.view())) continue;
    tbrowseentry e;
    e.name = found.name.view();
    e.size = found.size;
    browse_entries.push_back(e);
  }
  find_close(found);
  sort_browse_entries(browse_sorting);
}
