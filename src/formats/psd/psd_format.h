// The Photoshop reader: a built-in format plug-in that opens Photoshop documents (version 1) as
// layered images. The file is read through one bounded big-endian reader: every part (resource
// block, layer record, additional-information block, channel) is checked against the length of the
// part that holds it before anything is read or allocated for it. GUI thread only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "os/bytes.h"
#include "plugins/sdk/plugin_records.h"

// The plug-in's registration procedure: one item, "Adobe Photoshop" (*.psd).
void psd_register(int32_t* count, tpluginitem** items);

// Reads the file the host record names into its prepared slot; failures store their text and leave
// the slot unmarked.
void psd_read(tpluginapi* api);

// ---- The bounded reader ----

// The open file and its read position; every read names the end of the part it lies in, and a read
// or a move past that end fails as a read past the file's end does.
struct tpsdstream {
  std::FILE* file = nullptr;
  int64_t pos = 0;
  int64_t size = 0;
};
bool psd_take(tpsdstream& s, int64_t end, void* destination, int64_t count);
bool psd_be16(tpsdstream& s, int64_t end, uint16_t& value);
bool psd_be32(tpsdstream& s, int64_t end, uint32_t& value);
// Moves to to, which must lie between the position's part start (0) and end.
bool psd_move(tpsdstream& s, int64_t to, int64_t end);
// The end of a part of length bytes that starts here; -1 when it does not fit inside end.
int64_t psd_part_end(const tpsdstream& s, uint64_t length, int64_t end);

// ---- One read ----

// Where a channel's samples go: a colour slot 0..4 of the pixel, or one of these.
constexpr int32_t psd_slot_transparency = -1;
constexpr int32_t psd_slot_mask = -2;
constexpr int32_t psd_slot_skip = -3;

struct tpsdchannel {
  int16_t id;
  int32_t slot;
  uint32_t length;  // bytes of its data, the compression field included
};

// The work record of one layer record.
struct tpsdlayerwork {
  int32_t left, top, right, bottom;  // inclusive, image coordinates
  int32_t pixel_width, pixel_height; // of the file's data; -1 when the record has no pixels
  int32_t offset_x, offset_y;        // where the file's pixels start inside the layer
  int32_t mask_left, mask_top, mask_right, mask_bottom;
  int32_t mask_width, mask_height;   // 0: no mask data
  int32_t mask_offset_x, mask_offset_y;
  int32_t has_transparency;          // -1 / 0
  uint16_t flags;
  uint8_t mask_default;              // what the mask holds outside its data
  bool filled;                       // the opaque fill has been laid (layers without transparency)
  bool grown;                        // the mask's rectangle made the layer larger
  std::vector<tpsdchannel> channels;
};

struct tpsdreader {
  tpluginapi* api = nullptr;
  int32_t image = 0;
  tpsdstream s;
  int32_t width = 0, height = 0, mode = 0, depth = 0;
  uint16_t merged_channels = 0;
  int32_t bytes_per_channel = 1, bytes_per_pixel = 4;
  int32_t color_slots = 3;           // colour samples of a pixel
  int32_t transparency_byte = 3;     // byte of the transparency within a pixel
  uint8_t palette[768] = {};
  bool indexed = false;
  int64_t section_end = 0;           // of the layer and mask section
  std::vector<tpsdlayerwork> work;
  int64_t rows_done = 0, rows_total = 0;
};

// Reports the text and returns false, so that a failing step ends with `return psd_fail(...)`.
bool psd_fail(tpsdreader& rd, const std::string& text);

// The image resources: the ICC profile, the web slices and (for a thumbnail request) the JPEG
// thumbnail. False when the read ends here (a failure, or the thumbnail handed over).
bool psd_read_resources(tpsdreader& rd, int64_t end);
// The layer and mask section from its length field on; false once the read has failed.
bool psd_read_layer_section(tpsdreader& rd);
// The records of the layer information up to its end.
bool psd_read_layer_records(tpsdreader& rd, int32_t count, int64_t end);
// The channel image data of every layer, from the position after the last record.
bool psd_read_channel_data(tpsdreader& rd, int64_t end);
// The additional-information blocks of layer k in the record's extra data.
bool psd_read_layer_blocks(tpsdreader& rd, int32_t k, const uint8_t* data, size_t size);
// The group numbers of the layer sets and their members, walking from the top layer down.
void psd_assign_groups(tpsdreader& rd);
// Removes every layer named "</Layer group>" with what it owns.
void psd_remove_dividers(tpluginapi* api, int32_t image);
// The merged image data into one new layer (documents without layers).
void psd_read_merged(tpsdreader& rd);

// Blend-mode code of a key; Normal for keys the table lacks.
int32_t psd_blend_mode(const uint8_t key[4]);
// PackBits into out (out_size bytes, the rest left as it was) from in (in_size bytes).
void psd_unpack_bits(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size);
// A 16-bit UTF-16 text as UTF-8: pairs combined, a lone surrogate U+FFFD, cut at a character
// within max_bytes.
std::string psd_utf16_to_utf8(const uint16_t* units, size_t count, size_t max_bytes);
// Opacity 0..255 as a percentage, rounded (halves to even).
int32_t psd_percent(uint8_t opacity);
// Hue -180..180 of a hue/saturation record as 0..255.
int32_t psd_hue_setting(int32_t hue);

// ---- Messages ----
inline constexpr const char* psd_open_text = "Error while opening file or reading file header.";
inline constexpr const char* psd_signature_text = "Not a valid Photoshop file.";
inline constexpr const char* psd_version_text = "Unsupported version of Photoshop file.";
inline constexpr const char* psd_bits_text = "Unsupported bits per channel (%s). Only 8 and 16 are valid.";
inline constexpr const char* psd_mode_text =
    "Unsupported color mode of the file. Only Grayscale, Indexed, RGB, CMYK and Lab are valid.";
inline constexpr const char* psd_mode_data_text = "Failed to read color mode data section (%s).";
inline constexpr const char* psd_resources_text = "Failed to read image resources section.";
inline constexpr const char* psd_slices_text =
    "Slices present in this file are in an older format.;Gavro supports slices from Photoshop 6.0 or higher.";
inline constexpr const char* psd_section_text = "Failed to read layer and mask information section.";
inline constexpr const char* psd_record_text = "Failed while reading data from file.";
inline constexpr const char* psd_dimensions_text = "Cannot continue, layer %s has dimensions %sx%s";
inline constexpr const char* psd_image_data_text = "Failed to read image data section.";
inline constexpr const char* psd_compression_text = "Unsupported type of compression used (%s).";
inline constexpr const char* psd_write_text = "Saving Photoshop files is not supported.";
inline constexpr const char* psd_memory_text = "Not enough memory to open the image.";
inline constexpr const char* psd_divider_name = "</Layer group>";
