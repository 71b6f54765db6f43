// The high-dynamic-range format plug-in: one plug-in with five items (Radiance HDR, Portable
// Floatmap, Kodak Cineon, OpenEXR through the library loaded at run time, camera raw through
// LibRaw), the HDR image layout its readers share (16-byte pixels: three floats, gamma-encoded,
// then the transparency byte) and the texts of its readers and writer. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "plugins/sdk/plugin_records.h"

// The plug-in's registration procedure: the five items in their order. The first registration of
// a run loads the OpenEXR library and reports its absence once through hdr_warning_hook.
void hdr_register(int32_t* count, tpluginitem** items);

// The start-up's warning procedure; nil: the warning goes nowhere. Filled by the start-up
// (app/run/startup.cpp) with add_startup_warning (app/ui/startup_warnings.h) through
// set_hdr_warning_hook, before the plug-ins register.
extern void (*hdr_warning_hook)(std::string_view text);
void set_hdr_warning_hook(void (*warning)(std::string_view text));

// The item numbers (sub-functions) of the five items.
enum : int32_t { hdr_item_radiance = 1, hdr_item_pfm = 2, hdr_item_cineon = 3, hdr_item_exr = 4, hdr_item_raw = 5 };
constexpr int32_t hdr_item_count = 5;

// ---- The HDR image layout ----

constexpr int32_t hdr_pixel_bytes = 16;

// A linear file value as the image keeps it: v^(1/2.2); 0 or below, NaN and infinities give 0.
float hdr_gamma_in(float v);
// An image value as files keep it: v^2.2; 0 or below (and NaN) give 0.
float hdr_gamma_out(float v);
// Pixel x of an HDR row.
void hdr_put_pixel(uint8_t* row, int64_t x, float r, float g, float b, uint8_t transparency);
void hdr_get_pixel(const uint8_t* row, int64_t x, float& r, float& g, float& b, uint8_t& transparency);

// Sets the record's image up as an HDR image of the sides (checked by the caller) and adds its one
// layer, filled with opaque black, so that rows a short file does not reach read as zeros. The
// slot counts as in use from here on (the host's row routines need it). False (no layer, the slot
// unmarked, the memory text stored) when the layer cannot be made.
bool hdr_setup_image(tpluginapi* api, int32_t width, int32_t height);
// Writes an HDR row as row y of layer 1.
void hdr_put_row(tpluginapi* api, int32_t width, int32_t y, uint8_t* row);
// Ends a read: the slot stays in use only when the read succeeded and no failure was stored.
void hdr_mark_read(tpluginapi* api, bool read);

// ---- Readers and the writer ----

void read_radiance(tpluginapi* api, const std::string& file_name);
void read_pfm(tpluginapi* api, const std::string& file_name);
void read_cineon(tpluginapi* api, const std::string& file_name);
void read_exr(tpluginapi* api, const std::string& file_name);
// What an OpenEXR file's header allows before the library opens it (exr_header.cpp): every
// attribute inside the file, the data window within the size limit, the chunk offsets in the file.
// A file that is not OpenEXR at all passes, for the library to refuse in its own words.
enum texrheader : int32_t { exr_header_ok = 0, exr_header_broken = 1, exr_header_sides = 2 };
texrheader exr_check_header(const std::string& file_name);
void writeexr(tpluginapi* api, const std::string& file_name);
void read_raw_ppm(tpluginapi* api, const std::string& file_name);
// The binary PPM (P5, P6) reader behind the camera-raw item: reads the file into the record's
// image; failures store their texts. With a progress window open, its bar follows the rows.
bool hdr_read_ppm(tpluginapi* api, const std::string& file_name, bool with_window);

// The OpenEXR save options: five radio buttons, PIZ chosen.
void hdr_exr_options(tpluginapi* api);
// The library compression code of the chosen option (PIZ without options).
int32_t hdr_exr_compression(const tpluginapi* api);

// ---- The OpenEXR library ----

// The sonames tried in order; the first is the one the warning names.
inline constexpr const char* openexr_sonames[] = {"libOpenEXR-3_1.so.30", "libOpenEXR.so"};
// Loads the library (the first of the names that opens) and resolves its eighteen entry points in
// their order; true when all were found. The first missing name ends the loading: the library stays
// open, the names before it resolved but unused. Called once per run, at the first registration.
// When start_openexr_load ran, it waits for that worker and gives its result instead.
bool load_openexr();
// Waits for start_openexr_load's worker, if one runs.
bool openexr_loaded();
// The start-up's early step: loads the library on a worker thread while the start-up goes on
// (the library and the three it needs take milliseconds to load and bind); the registration's
// load_openexr then takes its result, and its warning keeps its place among the start-up's.
void start_openexr_load();
// Set once the first registration has tried the library.
extern bool openexr_tried;
// Closes the library and forgets it and openexr_tried, so that the next registration tries the
// given names (nil: the sonames above) afresh. Tests load a stub library by its path this way.
void openexr_forget(const char* const* names, int32_t count);
// The library's last error text; empty without ImfErrorMessage.
std::string openexr_error_message();
// The start-up warning for a library that could not be loaded.
std::string hdr_openexr_warning();

// ---- Texts ----
inline constexpr const char* hdr_memory_text = "Not enough memory to open the image.";
inline constexpr const char* radiance_open_text = "Cannot open file: ";
inline constexpr const char* radiance_format_text = "This file has an incorrect Radiance HDR format.";
inline constexpr const char* radiance_io_text = "I/O Error while reading from file.";
inline constexpr const char* radiance_rle_text = "Only 32-bit RLE RGB compression/format supported (";
inline constexpr const char* radiance_reopen_text = "Failed to open file for reading.";
inline constexpr const char* pfm_open_text = "Failed to open file: %s";
inline constexpr const char* pfm_header_text = "Error while reading header from file.";
inline constexpr const char* pfm_format_text = "This file has an incorrect Portable floating map (HDR).";
inline constexpr const char* cineon_open_text = "Cannot open file: ";
inline constexpr const char* cineon_magic_text = "This is not a valid Kodak Cineon file (%s).";
inline constexpr const char* exr_write_text = "Failed to write OpenEXR file: %s";
inline constexpr const char* exr_read_text = "Failed to read OpenEXR file: %s";
inline constexpr const char* raw_decoding_text = "Decoding RAW file...";
inline constexpr const char* raw_transfer_text = "Transferring image...";
inline constexpr const char* ppm_header_text = "Error while trying to open file and read header.";
inline constexpr const char* ppm_binary_text = "Only binary version of PPM supported at present.";
inline constexpr const char* ppm_depth_text = "Only 8/16-bit PPM images supported (%s).";
inline constexpr const char* ppm_data_text = "Error while reading binary data from file.";
