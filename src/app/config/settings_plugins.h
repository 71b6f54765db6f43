// Settings of opening and saving images and of the effects that the configuration file keeps,
// with the recent-files list. Flags are -1 (on) and 0 (off).
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// "UnsupportedWarning": the save routine warns about features the format cannot keep.
extern int32_t unsupported_warning;
// "AutodetectAnimations": opening a file detects animations.
extern int32_t autodetect_animation;
// "AutoEffectPreview": effect previews update by themselves.
extern int32_t auto_effect_preview;
// The recent-files list, most recent first: "Recent1".."Recent9" (the file names, shown in the File
// menu) and "Recent1path".."Recent9path" (the full paths: folder, '/', file name).
constexpr int32_t recent_file_count = 9;
extern string255 recent_file_names[recent_file_count];
extern string255 recent_file_folders[recent_file_count];
