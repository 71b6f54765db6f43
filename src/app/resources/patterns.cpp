// The pattern library (see patterns.h).
#include "app/resources/patterns.h"

#include <string>

#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/ui/splash.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "os/translation.h"

// Builds the pattern table at start-up and fetches full pixels separately. init_patterns has
// read_pattern_header fill each record with a name, a preview and data_offset, but no pixels.
// load_pixels later reopens the file through file_name and reads from data_offset, so these two
// fields link the stages. Indexes are 1-based, and load_pattern_pixels refuses them all until
// init_patterns has set pattern_count.
std::vector<tpatternrecord> pattern_table;
int32_t pattern_count = 0;
string255 active_pattern_name;

namespace {

constexpr const char* pattern_files = "*.gtx";
constexpr int64_t pattern_sizes_offset = 4;
constexpr size_t pattern_sizes_bytes = 17;  // four int32 sizes and the name's length byte
// What a pattern's pixels become when they cannot be read: at start-up, and later.
constexpr uint8_t unread_startup_grey = 192, unread_later_grey = 191;

// The buffer is filled with grey first, so a file that cannot be opened still leaves a full-size
// picture. A failed read may have overwritten part of it, hence the second fill. Either way pixels
// is no longer empty, so load_pattern_pixels does not try the file again.
void load_pixels(tpatternrecord& p, uint8_t unread_grey) {
  const size_t bytes = static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3;
  p.pixels.assign(bytes, unread_grey);
  tlibraryfile file;
  if (!library_open(library_path(resource_folders[folder_patterns].view(), p.file_name), file)) return;
  if (!library_read_at(file, p.data_offset, p.pixels.data(), bytes)) p.pixels.assign(bytes, unread_grey);
  library_close(file);
}

}  // namespace

bool read_pattern_header(const tlibraryfile& file, tpatternrecord& pattern) {
  uint8_t sizes[pattern_sizes_bytes];
  if (!library_read_at(file, pattern_sizes_offset, sizes, sizeof sizes)) return false;
  tbytereader r(sizes, sizeof sizes);
  const int32_t pw = r.sle32(), ph = r.sle32(), w = r.sle32(), h = r.sle32();
  const uint8_t stored = r.u8();
  if (w < 1 || h < 1 || w > pattern_max_width || h > pattern_max_height || !image_size_ok(pw, ph, 3)) return false;
  const int64_t name_offset = pattern_sizes_offset + static_cast<int64_t>(pattern_sizes_bytes);
  std::string name(stored, '\0');
  if (!library_read_at(file, name_offset, name.data(), name.size())) return false;
  // The stored name ends with one byte that is not part of it.
  name.resize(stored > 0 ? stored - 1u : 0u);

  // Steps over the whole stored length, the extra last byte included: with stored = 6 the name
  // starts at 21, keeps 5 characters, and the preview starts at 27.
  const int64_t preview_offset = name_offset + stored;
  const uint64_t preview_bytes = static_cast<uint64_t>(pw) * static_cast<uint64_t>(ph) * 3;
  const uint64_t pixel_bytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 3;
  uint64_t pixels_end = 0;
  // The pixels come last, so their end lying within the file covers the preview too. This is
  // tested before the preview buffer is allocated, so sizes the file cannot hold cost no memory.
  if (!checked_add(static_cast<uint64_t>(preview_offset) + preview_bytes, pixel_bytes, &pixels_end) ||
      pixels_end > static_cast<uint64_t>(file.size))
    return false;
  std::vector<uint8_t> preview(static_cast<size_t>(preview_bytes));
  if (!library_read_at(file, preview_offset, preview.data(), preview.size())) return false;

  pattern = tpatternrecord{};
  pattern.name = name;
  pattern.width = w;
  pattern.height = h;
  pattern.preview_width = pw;
  pattern.preview_height = ph;
  pattern.preview_pixels = std::move(preview);
  pattern.data_offset = preview_offset + static_cast<int64_t>(preview_bytes);
  return true;
}

void init_patterns() {
  splash_progress(tr("Patterns..."));
  pattern_table.clear();
  append_library_files(
      pattern_table, resource_folders[folder_patterns].view(), pattern_files,
      [](const std::string& name, const std::string& path, tpatternrecord& p) {
        if (!read_library_file(path, p, read_pattern_header)) return false;
        // Set after the read, because read_pattern_header replaces the whole record and would wipe
        // it.
        p.file_name = name;
        return true;
      },
      pattern_table_limit);
  sort_library_by_name(pattern_table, [](const tpatternrecord& p) { return p.name.view(); });
  pattern_count = static_cast<int32_t>(pattern_table.size());
  // The index means a place in the sorted table, so clamping and loading must follow the sort.
  active_pattern = clamp_active_entry(active_pattern, pattern_count);
  if (pattern_count > 0) {
    tpatternrecord& active = pattern_at(active_pattern);
    active_pattern_name = active.name.view();
    load_pixels(active, unread_startup_grey);
  }
}

int32_t load_pattern_pixels(int32_t index) {
  if (index < 1 || index > pattern_count) return 0;
  tpatternrecord& p = pattern_at(index);
  if (p.pixels.empty()) load_pixels(p, unread_later_grey);
  return -1;
}
