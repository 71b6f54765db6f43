// The layer styles (see styles.h).
#include "app/resources/styles.h"

#include <string>

#include "app/config/config.h"
#include "app/resources/library_files.h"
#include "app/ui/splash.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "os/os_startup.h"
#include "os/translation.h"

// Loads the layer styles whole at start-up, so nothing is fetched from their files later.
// init_styles passes the files to read_style, which checks the preview size, the effect count and
// each setting count against the file's length before it allocates for them. Nothing sorts the
// table, so entries stay in the order they were appended, and style_count is set only after the
// folder loop ends.
std::vector<tstylerecord> style_table;
int32_t style_count = 0;

namespace {

constexpr const char* style_files = "*.sty";
constexpr size_t style_header_bytes = 12;
constexpr uint16_t style_major = 1;
constexpr uint16_t style_minor_old = 2, style_minor_new = 3;
// An effect's kind, enabled flag and setting count, four bytes each.
constexpr uint64_t effect_head_bytes = 12;

}  // namespace

bool read_style(const tlibraryfile& file, tstylerecord& style) {
  // The extra 8 bytes are the preview's width and height. The version words lie at 4 and 6, the
  // effect count at 8, the sides at 12 and 16, so the preview starts at offset 20.
  uint8_t header[style_header_bytes + 8];
  if (!library_read_at(file, 0, header, sizeof header)) return false;
  tbytereader h(header, sizeof header);
  h.pos = 4;
  const uint16_t major = h.le16(), minor = h.le16();
  const uint32_t effect_count = h.le32();
  const int32_t pw = h.sle32(), ph = h.sle32();
  if (major != style_major || (minor != style_minor_old && minor != style_minor_new)) return false;
  if (!image_size_ok(pw, ph, 4)) return false;
  const uint64_t preview_bytes = static_cast<uint64_t>(pw) * static_cast<uint64_t>(ph) * 4;
  if (!span_fits(sizeof header, preview_bytes, 1, static_cast<uint64_t>(file.size))) return false;
  const uint64_t effects_offset = sizeof header + preview_bytes;
  // Every effect needs its three head fields at least.
  if (!span_fits(effects_offset, effect_count, effect_head_bytes, static_cast<uint64_t>(file.size))) return false;

  std::vector<uint8_t> preview(static_cast<size_t>(preview_bytes));
  std::vector<uint8_t> rest(static_cast<size_t>(static_cast<uint64_t>(file.size) - effects_offset));
  if (!library_read_at(file, static_cast<int64_t>(sizeof header), preview.data(), preview.size()) ||
      !library_read_at(file, static_cast<int64_t>(effects_offset), rest.data(), rest.size()))
    return false;
  tbytereader r(rest.data(), rest.size());
  std::vector<tstyleeffect> effects(effect_count);
  for (tstyleeffect& e : effects) {
    e.kind = r.sle32();
    e.enabled = r.sle32();
    e.setting_count = r.sle32();
    // The count check above allowed for heads only, so settings of earlier effects may have used
    // up the bytes of a later head; short_read catches that. Once the settings are known to fit,
    // the loop that reads them cannot run short.
    if (r.short_read || e.setting_count < 0 || !span_fits(r.pos, static_cast<uint64_t>(e.setting_count), 4, rest.size()))
      return false;
    e.settings.resize(static_cast<size_t>(e.setting_count));
    for (int32_t& v : e.settings) v = r.sle32();
    // Brings an old bevel to the newer layout in memory: settings 10, 20, 30 become 10, 20, 30,
    // 75. The added value takes no bytes from the file, so the reader's position stays right for
    // the next effect.
    if (minor == style_minor_old && e.kind == style_effect_bevel && e.setting_count == 3) {
      e.settings.push_back(bevel_fourth_setting_default);
      e.setting_count = 4;
    }
  }
  style = tstylerecord{};
  style.preview_width = pw;
  style.preview_height = ph;
  style.preview = std::move(preview);
  style.effect_count = static_cast<int32_t>(effect_count);
  style.effects = std::move(effects);
  return true;
}

void init_styles() {
  splash_progress(tr("Searching for styles..."));
  style_table.clear();
  // The program folder's styles first, then those the user saved (the program folder is read-only).
  const std::string folder = library_path(program_folder.view(), styles_folder_name);
  // An unset user folder stays an empty path, which the loop skips.
  const std::string user = user_folder.view().empty() ? "" : library_path(user_folder.view(), styles_folder_name);
  for (const std::string& f : {folder, user}) {
    if (f.empty() || (f == user && user == folder)) continue;
    append_library_files(style_table, f, style_files, [](const std::string&, const std::string& path, tstylerecord& s) {
      if (!read_library_file(path, s, read_style)) return false;
      // Has to follow read_style, which overwrites the whole record, path included.
      s.path = path;
      return true;
    });
  }
  style_count = static_cast<int32_t>(style_table.size());
}
