// The netpbm/X plug-in: one built-in format plug-in of nine items (the portable bitmap family, X
// bitmaps, pixmaps and window dumps, SDL and X cursors, PostScript). Its readers take plain and
// gzip-compressed files alike through zlib's gzip stream, which passes plain files through. GUI
// thread only: one command runs at a time.
#pragma once
#include <cstdint>
#include "plugins/sdk/plugin_records.h"

// The registration procedure: nine items, sub-function = position.
void xx_register(int32_t* count, tpluginitem** items);

// The items' sub-functions.
enum txxitem : int32_t {
  // The values are positions counted from 1 in the plug-in's format rows, so the enum and the rows
  // must be reordered together.
  xx_portable_bitmap = 1,
  xx_portable_pixmap = 2,
  xx_x_bitmap = 3,
  xx_x_pixmap = 4,
  xx_portable_graymap = 5,
  xx_x_window_dump = 6,
  xx_sdl_cursor = 7,
  xx_x_cursor = 8,
  xx_postscript = 9
};
// Sizes the array of format rows, so a new item needs a number here, a higher count and a row.
constexpr int32_t xx_item_count = 9;

// Readers (command 1).
void pbm_read(tpluginapi* api);  // the "PF" hint, then P4 and P1 as black and white
// Answers for both the pixmap and the graymap item. The file's magic decides between RGB and grey,
// so a P5 file opened as a pixmap still loads as grey.
void pnm_read(tpluginapi* api);  // P6 and P5, 8 and 16 bits
void xpm_read(tpluginapi* api);
void xwd_read(tpluginapi* api);
void xcursor_read(tpluginapi* api);
// Writers (command 2) and the graymap's options (command 4).
void ppm_write(tpluginapi* api);
void pgm_write(tpluginapi* api);
// Only the graymap item answers the options command.
void pgm_save_options(tpluginapi* api);
void xpm_write(tpluginapi* api);
void sdl_cursor_write(tpluginapi* api);
// Takes 8-bit RGB, CMYK and grey images and refuses other layouts with xx_layout_text.
void eps_write(tpluginapi* api);

// ---- Messages ----
inline constexpr const char* pnm_open_text = "Error opening file: %s";
// Used when the stream itself failed; a header that merely ends too soon gets pnm_header_text
// instead.
inline constexpr const char* pnm_read_text = "Error while reading from file.";
// Set by pbm_read when the first two bytes are "PF"; nothing further is read from the file.
inline constexpr const char* pnm_float_text =
    "This file is probably a high dynamic range image using an incorrect extension.;please change its "
    "extension from .pbm to .pfm to open it with another plugin.";
// Also covers a file that cannot be opened by pnm_read, a size line with other text on it and a
// maximum value of 0.
inline constexpr const char* pnm_header_text = "Error while trying to open file and read header.";
// The answer of pnm_read to any magic but P5 and P6, so the plain-text P2 and P3 files end here.
inline constexpr const char* pnm_binary_only_text = "Only binary version of PPM supported at present.";
// The marker takes the whole line of the maximum value, not a parsed number, so it can show text
// such as "70000" or one that is no number.
inline constexpr const char* pnm_depth_text = "Only 8/16-bit PPM images supported (%s).";
// A warning, not an error: loading goes on. A maximum of 4095 gives 65535 / 4095, shown as
// "16.004".
inline constexpr const char* pnm_scaled_text = "This picture is not fully 16-bit, it was multiplied by %s";
// Given before the picture is made when a plain file is too short, and while reading rows when the
// data ends early or a plain bitmap holds a character other than 0 or 1.
inline constexpr const char* pnm_data_text = "Error while reading binary data from file.";
inline constexpr const char* pnm_write_text = "Error writing to file, disk may be full.";
inline constexpr const char* pnm_create_text = "Error while creating file, disk may be full.";
inline constexpr const char* pnm_optimized_text = "You must generate optimized image first.";
// Set by eps_write before it opens a file, also for an image with no pixels to write.
inline constexpr const char* xx_layout_text = "This image cannot be saved in this format.";
// The X Bitmap item is registered with a read command whose whole answer is this text.
inline constexpr const char* xbm_unsupported_text = "X Bitmap files are not supported.";

inline constexpr const char* xpm_decompress_text = "Error while decompressing file.";
inline constexpr const char* xpm_open_text = "Failed to open selected image.";
inline constexpr const char* xpm_read_text = "Error while reading from file.";
// Each marker is filled with text, so numbers must be converted before they are passed, and the
// four arguments must keep this order.
inline constexpr const char* xpm_values_text = "Error while parsing, cannot determine pixmap format (%s,%s,%s,%s).";
inline constexpr const char* xpm_hsv_text = "Cannot load pixmap, HSV color model not implemented yet.";
inline constexpr const char* xpm_pixel_text = "Wrong pixel, cannot find entry in color map (%sx%s,%s).";
inline constexpr const char* xpm_stage_text = "Error while parsing file format (stage %s).";
inline constexpr const char* xpm_truncated_text = "File probably truncated, not all rows decoded.";
inline constexpr const char* xpm_optimized_text = "You must generate optimized image before saving.";

inline constexpr const char* xwd_header_text = "Error opening file and reading header information.";
inline constexpr const char* xwd_version_text = "Unsupported file format or format version.";
inline constexpr const char* xwd_depth_text = "Unsupported bitmap color depth.";
inline constexpr const char* xwd_locate_text = "Error locating bitmap in file.";
inline constexpr const char* xwd_eof_text = "Unexpected end of file, file corrupt.";

inline constexpr const char* xcur_open_text = "Failed to open X cursor file.";
inline constexpr const char* xcur_header_text = "Failed to read X cursor header, file corrupt.";
inline constexpr const char* xcur_magic_text = "This file is not an X cursor file.";
inline constexpr const char* xcur_toc_text = "Failed to read table of contents.";
inline constexpr const char* xcur_seek_text = "Failed seeking to next chunk.";
inline constexpr const char* xcur_image_text = "Error while reading image header.";
inline constexpr const char* xcur_return_text = "Error returning file position to TOC.";
inline constexpr const char* xcur_pixels_text = "X cursor image data is incomplete, file corrupt.";
inline constexpr const char* xcur_empty_text = "This X cursor file holds no image.";
// The X Cursor item does answer the write command, but only with this text, so a save is not
// mistaken for a success.
inline constexpr const char* xcur_write_text = "X cursor files cannot be written.";

// Covers every failure of eps_write after the layout check: opening, writing, closing and also
// reading the image's own rows.
inline constexpr const char* eps_create_text = "Error while creating file, disk may be full.";
