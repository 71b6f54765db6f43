// The PNG plug-in: its row of the format table frame (item, commands, About text), its options
// items, and the data, error and warning routines it gives libpng.
#include <cstring>
#include <initializer_list>

#include "formats/frame/format_table.h"
#include "formats/png/png_codec.h"
#include "formats/png/png_format.h"

namespace {

// The web and 16-bit flags sit beside the plain read and write ones because this one item serves
// files and the host's memory stream alike.
constexpr uint32_t png_flags = ff_read | ff_write | ff_save_options | ff_web | ff_indexed | ff_indexed_transparency |
                               ff_rgb | ff_alpha | ff_grayscale | ff_profile | ff_16bit | ff_web_options;
// Pins the combined value, so a change to an ff_ constant or to the list above stops the build.
static_assert(png_flags == 0x253E8B);

// The text comes from the libpng in use at run time, so it is a function and not a constant of the
// table.
std::string png_library() { return std::string("libpng ") + png_get_libpng_ver(nullptr); }

// The lambdas capture nothing and so convert to plain function pointers; their bool picks the
// memory stream over the file. The result of png_write_image is dropped here.
constexpr tformatrow png_format_rows[] = {{{"Portable Network Graphics", "*.png", png_flags, "PNG"},
                                           {{pcmd_read, [](tpluginapi* api) { png_read_image(api, false); }},
                                            {pcmd_write, [](tpluginapi* api) { png_write_image(api, false); }},
                                            {pcmd_read_stream, [](tpluginapi* api) { png_read_image(api, true); }},
                                            {pcmd_write_stream, [](tpluginapi* api) { png_write_image(api, true); }},
                                            {pcmd_options, png_save_options},
                                            {pcmd_web_options, png_web_options}}}};
constexpr tformatplugin png_format_table[] = {{png_format_rows, 1, "PNG reader and writer", "", png_library}};

}  // namespace

// ---- libpng's routines ----

void png_error_hook(png_structp png, png_const_charp message) {
  auto* run = static_cast<tpngrun*>(png_get_error_ptr(png));
  sdk_set_error(run->api, message ? message : "");
  // The message is stored first because this jump never returns. It skips destructors, so no frame
  // between the setjmp and here may hold an object that needs one.
  png_longjmp(png, 1);
}

void png_warning_hook(png_structp png, png_const_charp message) {
  auto* run = static_cast<tpngrun*>(png_get_error_ptr(png));
  sdk_set_warning(run->api, message ? message : "");
}

void png_stream_read(png_structp png, png_bytep buffer, size_t count) {
  auto* run = static_cast<tpngrun*>(png_get_io_ptr(png));
  // Stays 0 when there is neither a stream routine nor an open file, so a request for bytes then
  // ends as cut data.
  int64_t got = 0;
  if (run->stream) {
    if (run->api->stream_read) run->api->stream_read(buffer, int64_t(count), &got);
  } else if (run->file) {
    got = int64_t(std::fread(buffer, 1, count, run->file));
  }
  // libpng has no way to learn of a short read but an error: the data would be garbage.
  if (got != int64_t(count)) png_error(png, png_cut_text);
  // A length of -1 skips the framing check. The position passed is still the offset of the
  // buffer's first byte, so it moves on only afterwards.
  if (run->length >= 0 && !png_framing_take(run->framing, run->position, buffer, got, run->length))
    png_error(png, png_cut_text);
  run->position += got;
}

void png_stream_write(png_structp png, png_bytep buffer, size_t count) {
  auto* run = static_cast<tpngrun*>(png_get_io_ptr(png));
  if (run->stream) {
    if (run->api->stream_write) run->api->stream_write(buffer, int64_t(count));
  } else if (!run->file || std::fwrite(buffer, 1, count, run->file) != count) {
    // Only noted: unlike a short read, this does not unwind, and libpng carries on encoding.
    run->write_failed = true;
  }
}

void png_stream_flush(png_structp) {}

// ---- Options ----

std::string png_profile_keyword(std::string_view name) {
  std::string out;
  // Unsigned, since a signed char would turn the Latin-1 letters from 161 up negative and drop
  // them.
  for (unsigned char c : name) {
    const bool printable = (c >= 32 && c <= 126) || c >= 161;
    if (!printable) continue;
    // Compares with what was kept, not with the input, so spaces around a dropped character also
    // merge: "  A  B " gives "A B".
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    if (out.size() >= 79) break;
    out += char(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? "ICC profile" : out;
}

void png_save_options(tpluginapi* api) {
  sdk_clear_items(api);
  const timagerecord* r = sdk_image(api, api->image);
  insert_slider(api, "Compression:", 6, 0, 9);
  insert_separator(api);
  if (r && (r->bytes_per_channel == 1 || r->bytes_per_channel == 2)) {
    const bool deep = r->bytes_per_channel == 2;
    int32_t selection = (r->flags & 1) ? 4 : 3;
    int32_t grey_state = 0x8000, colour_state = 0, palette_state = 0x8000;
    if (r->color_model == color_model_gray) selection = 1, grey_state = 0, colour_state = 0x8000;
    // Tested after the grey case, so a palette wins the selection. A palette PNG opened by
    // png_read_image has exactly such a single slice and starts on "256 colors".
    if (api->slice || (r->slice_count == 1 && r->slices && r->slices[0].palette_count > 0))
      selection = 2, palette_state = 0;
    insert_radio_ex(api, deep ? "Grayscale 16-bit" : "Grayscale", 1, 1, selection, grey_state);
    insert_radio_ex(api, "256 colors", 2, 1, selection, palette_state);
    insert_radio_ex(api, deep ? "RGB 16-bit" : "RGB 8-bit", 3, 1, selection, colour_state);
    insert_radio_ex(api, deep ? "RGB 16-bit+Alpha" : "RGB 8-bit+Alpha", 4, 1, selection, colour_state);
  }
  insert_separator(api);
  insert_radio_ex(api, "Not interlaced", 1, 2, 1, 0);
  insert_radio_ex(api, "Adam7 interlaced", 2, 2, 1, 0);
  insert_separator(api);
  insert_checkbox(api, "Embed ICC color profile", 0);
}

void png_web_options(tpluginapi* api) {
  sdk_clear_items(api);
  // The host builds one list at a time, so each is fetched before the next starts; null if a list
  // routine is absent.
  auto list = [&](std::initializer_list<const char*> texts) -> tmenurecord* {
    if (!api->list_start || !api->list_add || !api->list_get) return nullptr;
    api->list_start(0);
    for (const char* t : texts) api->list_add(t, 0);
    return api->list_get();
  };
  insert_slider(api, "Ratio:", 6, 0, 9);
  insert_dropdown(api, "Progress:", 1, list({"not interlaced", "adam7 interlaced"}));
  insert_dropdown(api, "Colors:", 1, list({"RGB 8-bit", "RGB 8-bit+Alpha", "Cell phones 12bit"}));
}

void png_register(int32_t* count, tpluginitem** items) { format_table_register<png_format_table>(count, items); }
