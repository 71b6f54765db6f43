// The colour mixers (see mixers.h).
#include "app/resources/mixers.h"

#include <cstring>
#include <string>

#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/resources/mixer_layout.h"
#include "app/ui/message.h"
#include "app/ui/splash.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "os/text.h"
#include "os/translation.h"

// Lists the colour mixers and holds the pixels of one at a time. init_mixers reads only headers,
// through read_mixer_header, sorts the records, and lets mixer_load fetch the active one's pixels
// from disk by its file name. mixer_load checks its index against mixer_count, so the count must
// be set before the call. An empty table clamps the active mixer to 0, which mixer_load turns down
// without a message.
std::vector<tmixerrecord> mixer_table;
int32_t mixer_count = 0;

namespace {

constexpr const char* mixer_files = "*.mix";
constexpr size_t mixer_header_bytes = mix_header_bytes;
constexpr size_t mixer_name_capacity = mix_name_capacity;

}  // namespace

bool read_mixer_header(const tlibraryfile& file, tmixerrecord& mixer) {
  uint8_t header[mixer_header_bytes];
  if (!library_read_at(file, 0, header, sizeof header)) return false;
  tbytereader r(header, sizeof header);
  if (std::memcmp(header, "MIX\0", 4) != 0) return false;
  r.pos = 4;
  // The initialisers run left to right, taking offsets 4, 8 and 12 and leaving the reader at 16,
  // where the name's length byte is.
  const int32_t width = r.sle32(), height = r.sle32(), zero = r.sle32();
  if (width != mixer_side || height != mixer_side || zero != 0) return false;
  // Only the length is checked here; the pixels stay on disk until mixer_load.
  if (!span_fits(mixer_header_bytes, mixer_pixel_bytes, 1, static_cast<uint64_t>(file.size))) return false;
  mixer = tmixerrecord{};
  mixer.name = r.counted(mixer_name_capacity);
  return true;
}

void init_mixers() {
  splash_progress(tr("Color mixers..."));
  mixer_table.clear();
  append_library_files(mixer_table, system_folder.view(), mixer_files,
                       [](const std::string& name, const std::string& path, tmixerrecord& m) {
                         if (!read_library_file(path, m, read_mixer_header)) return false;
                         // Set after the read, since read_mixer_header replaces the whole record.
                         m.file_name = name;
                         return true;
                       });
  sort_library_by_name(mixer_table, [](const tmixerrecord& m) { return m.name.view(); });
  mixer_count = static_cast<int32_t>(mixer_table.size());
  active_color_mixer = clamp_active_entry(active_color_mixer, mixer_count);
  mixer_load(active_color_mixer);
}

int32_t mixer_load(int32_t index) {
  if (index < 1 || index > mixer_count) return 0;
  // Emptied before the file is opened, so a failed open leaves no mixer with pixels.
  for (tmixerrecord& m : mixer_table) m.pixels = {};
  tmixerrecord& m = mixer_at(index);
  const std::string path = library_path(system_folder.view(), m.file_name);
  tlibraryfile file;
  if (!library_open(path, file)) {
    message(format_text1(tr("Error loading mixer: %s"), path).view());
    return 0;
  }
  // A file that became shorter since the start-up leaves black where it ends.
  m.pixels.assign(mixer_pixel_bytes, 0);
  const int64_t available = file.size - static_cast<int64_t>(mixer_header_bytes);
  // library_read_at refuses a range past the end as a whole, so the count is cut to what is there:
  // a file of 1032 bytes gives 1000.
  const size_t count = available <= 0 ? 0 : (available < mixer_pixel_bytes ? static_cast<size_t>(available) : mixer_pixel_bytes);
  library_read_at(file, mixer_header_bytes, m.pixels.data(), count);
  library_close(file);
  return -1;
}
