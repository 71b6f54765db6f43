// Saving layer styles (see style_save.h).
#include "adjust/styles/style_save.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/config/config.h"
#include "app/resources/library_files.h"
#include "app/resources/styles.h"
#include "app/run/main_loop_hooks.h"
#include "app/ui/message.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "os/bytes.h"
#include "os/folder_ops.h"
#include "os/hooks.h"
#include "os/text_strings.h"
#include "os/translation.h"

namespace {

// Collects a layer's effects, lays them out as bytes with a ready-made preview, and stores the
// result under the first numbered name still free. The bytes go to a temporary file first, which
// is then renamed, so a partly written file does not appear under a style name. The style table
// grows only after the rename succeeds, from the same effect list the file was made from, so both
// hold the same effects.
constexpr uint16_t style_save_major = 1, style_save_minor = 3;
// Names tried past style_count + 1 before giving up: a folder that full is not one we write into.
constexpr int32_t style_save_tries = 10000;

// Pads to at least three digits: 7 gives "style007.sty", 1000 gives "style1000.sty". Even the
// longest int32 fits the 24 bytes.
std::string style_save_name(int32_t n) {
  char text[24];
  std::snprintf(text, sizeof text, "style%03d.sty", n);
  return text;
}

// Writes all bytes to a new file in the folder; its path, or "" when it could not be written.
std::string style_save_temporary(const std::string& folder, const std::vector<uint8_t>& bytes) {
  // The temporary file lies in the target folder itself, so the later rename does not have to
  // cross file systems. mkstemp replaces the X characters in place, and path then holds the real
  // name.
  std::string path = folder + "/.style-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return "";
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. An error or
  // a zero result leaves done short, which counts as failure below.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  // fsync comes before the caller's rename, so the final name is not given to data still waiting
  // to reach the disk.
  const bool ok = done == bytes.size() && fsync(fd) == 0;
  // close stands first in the test so that the descriptor is closed even when writing has failed.
  if (close(fd) != 0 || !ok) {
    unlink(path.c_str());
    return "";
  }
  return path;
}

}  // namespace

// The header takes 4 + 2 + 2 + 4 = 12 bytes, so the preview block starts at offset 12. Its length
// is not stored: a reader works it out from the block's width and height. A 64 x 64 preview takes
// 8 + 16384 bytes, which puts the first effect at offset 16404.
std::vector<uint8_t> style_file_bytes(const std::vector<uint8_t>& preview_block, const std::vector<tstyleeffect>& effects) {
  tbytewriter w;
  w.bytes("GSTY", 4);
  w.le16(style_save_major);
  w.le16(style_save_minor);
  w.le32(uint32_t(effects.size()));
  w.bytes(preview_block.data(), preview_block.size());
  for (const tstyleeffect& e : effects) {
    w.le32(uint32_t(e.kind));
    w.le32(uint32_t(e.enabled));
    w.le32(uint32_t(e.settings.size()));
    for (int32_t v : e.settings) w.le32(uint32_t(v));
  }
  return w.out;
}

std::vector<tstyleeffect> style_effects_of(int32_t image, int32_t layer) {
  std::vector<tstyleeffect> out;
  const tlayerrecord* l = image_layer(image, layer);
  // Effects are numbered from 1 but stored from index 0. A missing layer or a null effect array
  // gives an empty list.
  for (int32_t e = 1; l && l->effects && e <= l->effect_count; ++e) {
    const teffectrecord& fx = l->effects[e - 1];
    tstyleeffect s;
    s.kind = fx.kind;
    s.enabled = fx.enabled;
    if (fx.settings && fx.setting_count > 0) s.settings.assign(fx.settings, fx.settings + fx.setting_count);
    // Counted from the copy, so an effect without a settings array gets 0 whatever its record
    // says.
    s.setting_count = int32_t(s.settings.size());
    out.push_back(std::move(s));
  }
  return out;
}

int32_t style_save(int32_t image, int32_t layer, const std::vector<uint8_t>& preview_block) {
  const std::string folder = library_path(user_folder.view(), styles_folder_name);
  if (!is_folder(folder)) make_folder(folder);
  const std::vector<tstyleeffect> effects = style_effects_of(image, layer);
  const std::vector<uint8_t> bytes = style_file_bytes(preview_block, effects);
  int32_t n = style_count + 1;
  // Set before the loop so that the failure message can name a path even when no temporary file
  // was made.
  std::string path = library_path(folder, style_save_name(n));
  const std::string temporary = style_save_temporary(folder, bytes);
  bool saved = false;
  // n and tries advance together, and the break on success skips the increment, so n stays the
  // number of the name that was taken into use.
  for (int32_t tries = 0; !temporary.empty() && tries < style_save_tries; ++tries, ++n) {
    path = library_path(folder, style_save_name(n));
    if (rename_entry(temporary, path)) {
      saved = true;
      break;
    }
    // Only a name that is taken moves on to the next; any other failure is the folder's.
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
    if (lstat(path.c_str(), &st) != 0) break;
  }
  if (!saved) {
    if (!temporary.empty()) unlink(temporary.c_str());
    message("#" + format_ansi(tr("Failed to save style to %s"), path));
    return 0;
  }
  tstylerecord s;
  // The table name is not padded: number 7 is listed as "style7" while its file is "style007.sty".
  s.name = ("style" + std::to_string(n)).c_str();
  s.path = path;
  // The first 8 bytes are the width and height, the rest pixels. A shorter block leaves the
  // record's preview fields at their defaults.
  if (preview_block.size() >= 8) {
    s.preview_width = int32_t(get_le32(preview_block.data()));
    s.preview_height = int32_t(get_le32(preview_block.data() + 4));
    s.preview.assign(preview_block.begin() + 8, preview_block.end());
  }
  s.effect_count = int32_t(effects.size());
  s.effects = effects;
  style_table.push_back(std::move(s));
  style_count = int32_t(style_table.size());
  const int32_t panel = call_hook_or(0, panel_window_hook, panel_color);
  if (panel) redraw_window(panel);
  message(format_ansi(tr("Custom style with %s effects saved."), std::to_string(effects.size())));
  // This is the file's number, which can run ahead of the table: with 4 styles and "style005.sty"
  // already taken, it is 6 while the table has 5 entries.
  return n;
}
