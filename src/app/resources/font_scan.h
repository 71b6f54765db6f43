// The font library's scan, as its tests and benchmark reach it (see fonts.h for the library).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/resources/freetype_binding.h"
#include "app/resources/fonts.h"

// Whether the scan includes the system's font folders (on unless a test looks at its own folders
// alone).
extern bool scan_system_font_folders;

// The folders scanned, in order: the parts of the setting "Fonts" (";"-separated, empty parts
// skipped), program_folder + "/Fonts", then the system's folders. The scan visits each real
// folder once.
std::vector<std::string> font_folders();
// The 32 x 22 preview of the text in the face (set to its size already): 255 paper, 255 - coverage
// ink, the pen from x = 2 on the baseline y = 19.
std::vector<uint8_t> render_font_preview(FT_Face face, std::string_view text);
// addfont, telling the face it added (nil when the family had that style already).
tfontstyle* add_face(tfontscan& scan, std::string_view family, std::string_view style, int32_t preview_offset,
                     int32_t& new_family, std::string_view file);
