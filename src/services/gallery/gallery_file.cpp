// Gallery settings files: the key table, writing, reading with the ranges applied, and the Load
// and Save buttons around them.
#include "services/gallery/gallery_file.h"

#include <algorithm>

#include "app/config/config.h"
#include "app/ui/message.h"
#include "gui/dialogs/file_selector.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/files.h"
#include "os/settings_file.h"
#include "os/settings_file_io.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/files/file_paths.h"
#include "services/gallery/gallery_dialog.h"

namespace {

using S = tgallerysettings;
using K = tgallerykeykind;

// Turns gallery_settings and the batch list into a settings file and back, driven by one table
// that ties each key name to a member, a kind and a range. Writing walks the table in order and
// then adds the batch entries; reading walks the same table, clamps numbers and colors, and
// replaces the batch list. A new setting therefore needs one table entry to be both saved and
// loaded. Save and Load wrap this with the file selector and messages, and a file that cannot be
// loaded leaves the settings as they were.
constexpr tgallerykey text_key(const char* name, string255 S::*field) {
  return {name, K::text, field, nullptr, nullptr, 0, 0};
}
// Both ends of the range are allowed values; reading clamps to them and add_key_spin offers them.
constexpr tgallerykey number_key(const char* name, int32_t S::*field, int32_t minimum, int32_t maximum) {
  return {name, K::number, nullptr, field, nullptr, minimum, maximum};
}
// A flag shares the number member pointer with number keys, so code must look at kind to tell them
// apart; a non-null number alone does not prove a numeric setting.
constexpr tgallerykey flag_key(const char* name, int32_t S::*field) {
  return {name, K::flag, nullptr, field, nullptr, -1, 0};
}
constexpr tgallerykey color_key(const char* name, tgallerycolor S::*field) {
  return {name, K::color, nullptr, nullptr, field, 0, 255};
}

// Files get the same line ends on every platform.
constexpr const char* crlf = "\r\n";

}  // namespace

// The ranges are those of the dialog's spin fields, menus and radio buttons.
const tgallerykey gallery_keys[gallery_key_count] = {
    text_key("Source", &S::Source),
    text_key("Destination", &S::Destination),
    text_key("Texture", &S::Texture),
    flag_key("SubDirectories", &S::SubDirectories),
    flag_key("Navigate", &S::Navigate),
    flag_key("Comments", &S::Comments),
    flag_key("Tags", &S::Tags),
    text_key("Title", &S::Title),
    text_key("Author", &S::Author),
    text_key("Mail", &S::Mail),
    text_key("Date", &S::Date),
    number_key("ThumbSize", &S::ThumbSize, 1, 100),
    number_key("Cols", &S::Cols, 1, 32),
    number_key("Rows", &S::Rows, 1, 256),
    number_key("ThumbQuality", &S::ThumbQuality, 0, 100),
    number_key("ThumbHorizSpace", &S::ThumbHorizSpace, 0, 100),
    number_key("ThumbVertSpace", &S::ThumbVertSpace, 0, 100),
    number_key("Border", &S::Border, 0, 32),
    color_key("Back", &S::Back),
    color_key("Link", &S::Link),
    color_key("Text", &S::Text),
    number_key("TitleAlign", &S::TitleAlign, 1, 3),
    number_key("Caption", &S::Caption, 1, 5),
    number_key("LinkTarget", &S::LinkTarget, 1, 3),
    number_key("ExtType", &S::ExtType, 1, 3),
    number_key("Sorting", &S::Sorting, 1, 4),
    number_key("Encoding", &S::Encoding, 1, 2),
    text_key("Font", &S::Font),
    text_key("Header", &S::Header),
    text_key("Footer", &S::Footer),
    number_key("FontSize", &S::FontSize, 0, 64),
    number_key("ScreenWidth", &S::ScreenWidth, 32, 1600),
    number_key("ScreenHeight", &S::ScreenHeight, 32, 1200),
    text_key("PrevText", &S::PrevText),
    text_key("UpText", &S::UpText),
    text_key("NextText", &S::NextText),
    text_key("PrevFile", &S::PrevFile),
    text_key("UpFile", &S::UpFile),
    text_key("NextFile", &S::NextFile),
    text_key("Charset", &S::Charset),
    flag_key("ButtonBubble", &S::ButtonBubble),
    flag_key("Recompress", &S::Recompress),
    flag_key("Launch", &S::Launch),
    number_key("ButtonType", &S::ButtonType, 1, 2),
    number_key("MarginLeft", &S::MarginLeft, 0, 50),
    number_key("MarginTop", &S::MarginTop, 0, 50),
    number_key("MarginRight", &S::MarginRight, 0, 50),
    number_key("MarginBottom", &S::MarginBottom, 0, 50),
    flag_key("UseNameFile", &S::UseNameFile),
    text_key("NameFile", &S::NameFile),
};

const tgallerykey* gallery_key(std::string_view name) {
  // Names are compared exactly, including case: "cols" does not find "Cols" and gives null.
  for (const tgallerykey& k : gallery_keys)
    if (name == k.name) return &k;
  return nullptr;
}

// Appends one line, for instance Cols=5, to the end of the text; the value is written as it
// stands, without quoting.
void store(std::string& file, std::string_view key, std::string_view value) {
  file.append(key);
  file += '=';
  file.append(value);
  file += crlf;
}

namespace {

std::string value_text(const tgallerykey& k) {
  const S& s = gallery_settings;
  switch (k.kind) {
    case K::text: return (s.*k.text).str();
    case K::number: return std::to_string(s.*k.number);
    // Any nonzero value counts as set, so both -1 and 1 are written as TRUE.
    case K::flag: return s.*k.number != 0 ? "TRUE" : "FALSE";
    case K::color: {
      const tgallerycolor& c = s.*k.color;
      // Red, green and blue in decimal, as in 255,128,0, the order in which gallery_read_setting
      // takes them back.
      return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
  }
  return {};
}

// Reads from the file settings_load has opened, so it may run only between that call and
// settings_free.
void gallery_read_setting(const tgallerykey& k) {
  S& s = gallery_settings;
  switch (k.kind) {
    case K::text: s.*k.text = settings_get(k.name); break;
    // Keeps a hand-edited file within the dialog's limits: Cols=50 becomes 32 and Cols=0 becomes
    // 1.
    case K::number: s.*k.number = std::clamp(settings_get_int(k.name), k.minimum, k.maximum); break;
    case K::flag: s.*k.number = settings_get_bool(k.name); break;
    case K::color: {
      int32_t r = 0, g = 0, b = 0;
      settings_get_int3(k.name, r, g, b);
      // Each part is clamped on its own: 300,-5,10 becomes 255,0,10.
      s.*k.color = {std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)};
      break;
    }
  }
}

// Shared by writer and reader so the names agree. Numbers start at 1, so BatchItem(1) belongs to
// items[0].
std::string batch_item_key(int32_t i) { return "BatchItem(" + std::to_string(i) + ")"; }

}  // namespace

std::string gallery_settings_text() {
  std::string file = std::string("[WebPhotoGallery]") + crlf + crlf;
  for (const tgallerykey& k : gallery_keys) store(file, k.name, value_text(k));
  file += std::string(crlf) + "[Batch]" + crlf + crlf;
  // Without an array the count is written as 0 whatever BatchCount holds, and the loop below never
  // touches the missing items.
  const int32_t count = gallery_batch.items ? gallery_batch.BatchCount : 0;
  store(file, "BatchCount", std::to_string(count));
  for (int32_t i = 1; i <= count; ++i) store(file, batch_item_key(i), gallery_batch.items[i - 1].view());
  return file;
}

// The whole text is built in memory before the file is touched; false means it could not be
// written.
bool write_gallery_settings(std::string_view path) { return replace_file_contents(path, gallery_settings_text()); }

bool read_gallery_settings(std::string_view path, bool& batch_cut) {
  batch_cut = false;
  if (!settings_load(path)) {
    // Released on failure too. Nothing in gallery_settings or the batch list has been changed at
    // this point.
    settings_free();
    return false;
  }
  for (const tgallerykey& k : gallery_keys) gallery_read_setting(k);
  // The old list goes before the file's entries are read, so folders from two lists never mix.
  gallery_batch_drop();
  const int32_t named = settings_get_int("BatchCount");
  // Compared before clamping, as the clamped count no longer shows that folders were left out. A
  // count one above the maximum loads the first gallery_batch_max folders and sets batch_cut; a
  // negative count becomes 0.
  batch_cut = named > gallery_batch_max;
  const int32_t count = std::clamp(named, 0, gallery_batch_max);
  if (count >= 1) {
    gallery_batch_allocate();
    gallery_batch.BatchCount = count;
    // Lookups pass the key name alone, without a section, so batch names must differ from those in
    // gallery_keys.
    for (int32_t i = 1; i <= count; ++i) gallery_batch.items[i - 1] = settings_get(batch_item_key(i));
    batch_mode = 1;
  }
  // Must follow the last settings_get, including those for the batch items.
  settings_free();
  return true;
}

namespace {

// The file selector's folder and chosen name, put back on every way out.
// The selector over "*.wps" files, starting in the user's folder; the chosen path, empty when
// cancelled.
std::string choose_settings_file(std::string_view title, int32_t open) {
  // The pattern comes before the tab, the description shown to the user after it.
  const std::string caption = std::string("*.wps\t(") + std::string(tr("Gallery settings"));
  return choose_one_file({.title = title, .open = open != 0, .type_caption = caption, .folder = user_folder.view(),
                          .extension = ".wps"});
}

}  // namespace

void save_photo_gallery() {
  // Lives until the function returns, so the selector's state is restored on cancel, refusal and
  // error as well as on success.
  const tfileselectorkept kept;
  const std::string path = choose_settings_file(tr("Save settings..."), 0);
  if (path.empty()) return;
  // Asked only when the file exists; answering no ends the save with the old file intact.
  if (file_exists(path) && !ask_yes_no(tr("File already exists, are you sure you want to overwrite it ?"))) return;
  if (!write_gallery_settings(path)) {
    message(tr("There was an error saving gallery settings."));
    return;
  }
  // The file holds no password, so the saved message says only that it was saved.
  message("!" + std::string(tr("Gallery settings was saved to disk.")));
}

void load_photo_gallery() {
  const tfileselectorkept kept;
  const std::string path = choose_settings_file(tr("Load settings..."), -1);
  if (path.empty()) return;
  bool batch_cut = false;
  if (!read_gallery_settings(path, batch_cut)) {
    message(tr("There was an error loading gallery settings from file."));
    return;
  }
  // The controls point into gallery_settings, so a redraw is enough to show the loaded values,
  // including Source greyed for a loaded batch.
  if (window_in_use(photo_gallery_window)) redraw_window(photo_gallery_window);
  // Told after the redraw, since the load succeeded; the file on disk still holds the folders that
  // were left out.
  if (batch_cut)
    message("!" + format_ansi(tr("The batch list holds at most %s folders: only the first ones were loaded."),
                              std::to_string(gallery_batch_max)));
}
