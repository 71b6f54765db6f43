// The TIFF format: a built-in format plug-in of the plug-in host with its own reader and writer (no
// codec library). The reader takes the first image of a file: strips only, chunky samples,
// uncompressed, PackBits or LZW data with the horizontal predictor, in the sample layouts the
// program's colour models can hold (grey 1, 8 and 16 bits, 4- and 8-bit palettes, RGB, RGBA, CMYK
// and CIE L*a*b* of 8 and 16 bits, 32-bit float RGB and RGBA as HDR, YCbCr without subsampling, and
// RGBA with a fifth sample as the layer mask). The writer saves uncompressed strips of 16 rows in
// either byte order. GUI thread only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "plugins/sdk/plugin_records.h"

// The plug-in's registration procedure: one item, "Tagged Interchange Format" (*.tif, tiff).
void tiff_register(int32_t* count, tpluginitem** items);

// Reads the file the host record names into its prepared slot; failures store their text and leave
// the slot unmarked.
void tiff_read(tpluginapi* api);
// Writes the record's image to the named file with the record's options items; false once a
// failure is stored.
bool tiff_write(tpluginapi* api);
void tiff_save_options(tpluginapi* api);

// ---- Strip decoding and sample conversion ----

// What the decoders and the row conversion work from, set by the reader before the first strip.
struct ttiffrows {
  uint32_t width = 0;
  uint32_t bits = 0, samples = 0, photometric = 0;
  bool predictor = false;
  bool big_endian = false;
  std::vector<uint8_t> map;  // colour map entries, three bytes each (red, green, blue)
  int64_t row_bytes = 0;     // bytes of one file row
  int32_t bytes_per_pixel = 0;
  std::vector<uint8_t> strip_row;  // row_bytes + 1024
  // The file row the decoder reads when it is not strip_row: a row inside a block of uncompressed
  // rows read whole, with room past its end as strip_row has. Nil: strip_row.
  uint8_t* in = nullptr;
  int64_t fill = 0;
  std::vector<uint8_t> image_row;  // width x bytes per pixel
  // Where the decoder writes when not image_row: a piece of the layer's row in its page. Nil:
  // image_row.
  uint8_t* out = nullptr;
  std::vector<uint8_t> mask_row;   // width
  // The layout's row decoder and whether it undoes the predictor, chosen once per image.
  void (*decode)(ttiffrows& rows) = nullptr;
  bool differenced = false;
  // The decoder converts any run of whole pixels on its own (so a row may go straight into the
  // pages piece by piece), and it writes every byte of each pixel (else the untouched bytes are 0,
  // as in image_row).
  bool piecewise = false, whole_pixels = false;
};

// Bytes of one file row for the layout; 0 for a layout the reader does not take.
int64_t tiff_row_bytes(uint32_t width, uint32_t bits, uint32_t samples);
// Chooses the row decoder for the rows' layout (nothing is done for a layout the reader refuses).
void tiff_choose_row_decoder(ttiffrows& rows);
// Converts the strip row buffer into the image row (and the mask row for five samples), choosing
// the decoder first.
void tiff_convert_row(ttiffrows& rows);
void tiff_ycbcr_to_rgb(uint8_t y, uint8_t cb, uint8_t cr, uint8_t& r, uint8_t& g, uint8_t& b);
float tiff_float_sample(const uint8_t* bytes, bool big_endian);

// The row sink: called once per completed file row with the rows' state.
using ttiffsink = void (*)(void* context, ttiffrows& rows);

// Decodes one LZW strip from the file's current position until its End code, a code it cannot
// decode or the end of the file, calling the sink for every completed row; rows continue across
// strips. Returns the rows completed.
int64_t tiff_lzw_strip(std::FILE* file, ttiffrows& rows, ttiffsink sink, void* context);
// Decodes PackBits rows until max_rows rows are done or the data ends.
int64_t tiff_packbits_strip(std::FILE* file, ttiffrows& rows, int64_t max_rows, ttiffsink sink, void* context);

// ---- Messages ----
inline constexpr const char* tiff_open_text = "File seems to be corrupted or is in use by another process.";
inline constexpr const char* tiff_byte_order_text = "This TIFF does not have the Intel or Mac byte order.";
inline constexpr const char* tiff_version_text = "Incorrect TIFF version, file cannot be read.";
inline constexpr const char* tiff_directory_text = "Pointer to Image Directory exceeds file size.";
inline constexpr const char* tiff_read_text = "Error while reading TIFF format.";
inline constexpr const char* tiff_bit_sizes_text = "Found different bit size of color components, not yet supported.";
inline constexpr const char* tiff_bits_text = "Unexpected BitsPerSample, got %s, expected 1,4,8,16 or 32.";
inline constexpr const char* tiff_samples_text = "Unexpected SamplesPerPixel, got %s, expected 1,2,3 or 4.";
inline constexpr const char* tiff_size_text = "Size of TIFF image was not defined correctly.";
inline constexpr const char* tiff_compression_text =
    "CCITT, JPEG, ZIP and other types of compression in TIFF images are not yet supported.";
inline constexpr const char* tiff_strips_text = "Image data strips were not defined in TIFF image.";
inline constexpr const char* tiff_rows_text = "Rows per strip count were not defined in TIFF image.";
inline constexpr const char* tiff_planar_text = "Unsupported planar configuration of image data.";
inline constexpr const char* tiff_photometric_text = "Unsupported photometric interpretation (%s).";
inline constexpr const char* tiff_tiles_text = "Tiled TIFF images not yet supported.";
inline constexpr const char* tiff_layout_text = "Unsupported TIFF color format (%sbits/%schan.)";
inline constexpr const char* tiff_strip_offset_text = "Strip offset exceeds file size, probably corrupted.";
inline constexpr const char* tiff_data_text = "Error while reading image data.";
inline constexpr const char* tiff_no_indices_text = "You must generate optimized image before saving.";
inline constexpr const char* tiff_create_text = "Error while creating output file.";
inline constexpr const char* tiff_header_text = "Error writing TIFF header to file.";
inline constexpr const char* tiff_write_text = "Error writing TIFF data to file.";
