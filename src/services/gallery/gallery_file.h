// Gallery settings files (".wps"): the dialog's Load and Save buttons, the text a file holds and the
// reading of one into gallery_settings and gallery_batch. A file is written whole through a
// temporary file and a rename, so a failed save leaves the old file as it was. Values read are
// brought into the ranges the dialog's fields allow, so no file can hand the generator a table of
// 0 columns or a thumbnail box of 0 pixels. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "services/gallery/gallery_settings.h"

// How a key's value is written and read.
enum class tgallerykeykind : uint8_t { text, number, flag, color };

// One key of the file, in file order: the field it stands for (one of the three members, by kind)
// and, for numbers, the range of its field in the dialog.
struct tgallerykey {
  const char* name;
  tgallerykeykind kind;
  string255 tgallerysettings::*text;
  int32_t tgallerysettings::*number;  // numbers and flags
  tgallerycolor tgallerysettings::*color;
  int32_t minimum, maximum;
};

constexpr int32_t gallery_key_count = 50;
extern const tgallerykey gallery_keys[gallery_key_count];

// The key of that name (exact case); nil when there is none.
const tgallerykey* gallery_key(std::string_view name);

// Appends the line key=value with its CR LF.
void store(std::string& file, std::string_view key, std::string_view value);

// The whole file for the settings and the batch list as they are now.
std::string gallery_settings_text();

// Writes gallery_settings_text to the path (replacing a file there); false when any step failed,
// the old file then unchanged.
bool write_gallery_settings(std::string_view path);

// Reads a file into gallery_settings and gallery_batch (the old list dropped first). False when it
// cannot be read whole: nothing is changed then. Values outside their ranges are brought to the
// nearest end; batch_cut is set when the file named more folders than the list holds (the first
// gallery_batch_max are taken).
bool read_gallery_settings(std::string_view path, bool& batch_cut);

// The Load and Save buttons: the file selector in the user's folder over "*.wps" files, the
// question before overwriting and the messages.
void load_photo_gallery();
void save_photo_gallery();
