// The files that hold one byte plane: a magic text ending in 0x1A, the width and the height
// (int32, little-endian), then the rows top first, width bytes each, nothing after. Layer-mask
// files (".gvm") and selection files (".gvs") are two magics of this one layout. Reading checks
// the header and the file's length before the caller changes anything; writing goes to a
// temporary file beside the target that replaces it only when every byte was written. GUI thread
// only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "image/memory/vbuffer.h"

inline constexpr std::string_view mask_file_magic{"Gavro32_Mask\x1A", 13};
inline constexpr std::string_view selection_file_magic{"Gavro32_Selection\x1A", 18};

// The path chosen in the file selector with its one file type (caption: patterns, Tab, column
// byte, description), the extension added to a name without '.'; empty when cancelled. Saving
// proposes the name the selector kept when keep_name is set.
std::string choose_plane_file(std::string_view title, bool open, std::string_view type_caption,
                              std::string_view extension, bool keep_name);

// An open plane file whose header has been read.
struct tplanefile {
  FILE* file = nullptr;
  int32_t width = 0, height = 0;
  int64_t length = 0;  // bytes of the whole file
};
// False when the file cannot be opened, is shorter than its header or its magic differs.
bool open_plane_file(const std::string& path, std::string_view magic, tplanefile& plane);
// The file holds every row its header promises (sides above 0, no overflow).
bool plane_file_complete(const tplanefile& plane);
// Reads the rows into a plane of the file's width (row y at offset y x width) with progress steps;
// false at the first row that cannot be read (the rows before it stay written).
bool read_plane_rows(tplanefile& plane, tvbufferhandle destination);
void close_plane_file(tplanefile& plane);

// Writes the plane's rows under the magic; on failure the message "Error creating file." (the file
// or its header) or "Error writing to file." (a row) and the old file stays. Progress shows the
// text while rows are written.
bool write_plane_file(const std::string& path, std::string_view magic, tvbufferhandle plane, int32_t width,
                      int32_t height, std::string_view progress_text);
