// The swatch sets (see swatches.h).
#include "app/resources/swatches.h"

#include <cstring>
#include <string>

#include "app/config/config.h"
#include "app/ui/splash.h"
#include "gui/interaction/popup_menu.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "os/translation.h"

// Loads the swatch sets with all their colours at start-up and makes a menu of their names.
// init_swatches reads the files through read_swatch_set, sorts the table and builds the menu last,
// because the items follow the table's order. A change to the table later needs the count and the
// menu renewed as well.
std::vector<tswatchset> swatch_table;
int32_t swatch_count = 0;
tmenurecord* swatch_sets_menu = nullptr;

namespace {

constexpr const char* swatch_files = "*.gsw";
constexpr size_t swatch_header_bytes = 256;
constexpr size_t swatch_entry_bytes = 44;
constexpr size_t swatch_set_name_capacity = 239;
constexpr size_t swatch_entry_name_capacity = 31;

// The items go into the menu that new_menu starts and get_current_menu returns, so these calls
// must keep their order.
void build_swatch_sets_menu() {
  free_menu(swatch_sets_menu);
  new_menu();
  for (const tswatchset& s : swatch_table) add_menu_item(s.name.view(), 0);
  if (swatch_table.empty()) add_menu_item(tr("none"), mi_greyed);
  swatch_sets_menu = get_current_menu();
}

}  // namespace

bool read_swatch_set(const tlibraryfile& file, tswatchset& set) {
  uint8_t header[swatch_header_bytes];
  if (!library_read_at(file, 0, header, sizeof header)) return false;
  if (std::memcmp(header, "GSW>", 4) != 0) return false;
  tbytereader r(header, sizeof header);
  r.pos = 4;
  const int32_t one = r.sle32(), other_one = r.sle32(), count = r.sle32();
  if (one != 1 || other_one != 1 || count < 0) return false;
  // Checked before count sizes any buffer: 10 entries need a file of at least 256 + 440 = 696
  // bytes.
  if (!span_fits(swatch_header_bytes, static_cast<uint64_t>(count), swatch_entry_bytes, static_cast<uint64_t>(file.size)))
    return false;
  // The name takes up the rest of the header: the mark and three int32 values fill 16 bytes, and a
  // length byte with room for 239 characters reaches 256.
  const std::string name = r.counted(swatch_set_name_capacity);
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * swatch_entry_bytes);
  if (!library_read_at(file, swatch_header_bytes, bytes.data(), bytes.size())) return false;
  std::vector<tswatchentry> entries(static_cast<size_t>(count));
  tbytereader e(bytes.data(), bytes.size());
  for (tswatchentry& entry : entries) {
    const size_t start = e.pos;
    entry.name = e.counted(swatch_entry_name_capacity);
    // The name field is 32 bytes wide however short the name is, so the position is set from the
    // entry's start. Entry 2 starts at 44, its components at 76, and it ends at 88.
    e.pos = start + swatch_entry_name_capacity + 1;
    for (float& c : entry.components) c = e.lefloat();
  }
  set = tswatchset{};
  set.name = name;
  set.entry_count = count;
  set.entries = std::move(entries);
  return true;
}

void init_swatches() {
  splash_progress(tr("Swatches..."));
  swatch_table.clear();
  append_library_files(swatch_table, resource_folders[folder_gradients].view(), swatch_files,
                       [](const std::string&, const std::string& path, tswatchset& set) {
                         return read_library_file(path, set, read_swatch_set);
                       });
  sort_library_by_name(swatch_table, [](const tswatchset& s) { return s.name.view(); });
  swatch_count = static_cast<int32_t>(swatch_table.size());
  build_swatch_sets_menu();
}
