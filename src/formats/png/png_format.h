// The PNG format: a built-in format plug-in of the plug-in host that opens PNG files of every colour
// type and depth into one layer and saves the flattened image as greyscale, RGB (with or without
// alpha, 8 or 16 bits) or as the 8-bit palette of a web slice, into a file or the host's memory
// stream for the web optimiser. Decoding and encoding are libpng's. GUI thread only (the host calls
// it in its poll step).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "plugins/sdk/plugin_records.h"

// The plug-in's registration procedure: one item, "Portable Network Graphics" (*.png).
void png_register(int32_t* count, tpluginitem** items);

// Reads the file the host record names ("folder/file name"), or the host's memory stream, into the
// record's prepared image slot. Failures store their text through the SDK and leave the slot
// unmarked.
void png_read_image(tpluginapi* api, bool from_stream);
// Writes the record's rectangle of its image into the named file, or the memory stream, with the
// record's options items; false once a failure is stored.
bool png_write_image(tpluginapi* api, bool to_stream);

// The options items of a save (pcmd_options) and of the save-for-web panel (pcmd_web_options).
void png_save_options(tpluginapi* api);
void png_web_options(tpluginapi* api);

// The keyword of an iCCP chunk made of a profile name: Latin-1 printable characters only, no
// leading, trailing or doubled spaces, at most 79 characters; "ICC profile" when nothing is left.
std::string png_profile_keyword(std::string_view name);

// The message of a palette save without the web optimiser's index buffer.
inline constexpr const char* png_no_indices_text = "You must generate optimized image before saving.";
inline constexpr const char* png_cut_text = "The PNG data ended early, the file is cut short or damaged.";
inline constexpr const char* png_write_failed_text = "Error creating or writing to file.";

// The reader's limits on libpng: ancillary chunks kept, and the memory of one chunk's inflated
// text or profile.
inline constexpr uint32_t png_chunk_cache_most = 1000;
inline constexpr uint32_t png_chunk_memory_most = 8000000;
