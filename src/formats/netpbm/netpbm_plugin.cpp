// The netpbm/X plug-in's frame: its nine items, the dispatch of every command by item, and the
// About box. Items that read or write nothing of their own say so rather than succeed with no
// image or file.
#include <zlib.h>

#include <string>

#include "formats/netpbm/netpbm_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

tpluginitem xx_items[xx_item_count];
tpluginapi* xx_api_slots[xx_item_count + 1] = {};

void xbm_read(tpluginapi* api) { sdk_set_error(api, xbm_unsupported_text); }
void xcursor_write(tpluginapi* api) { sdk_set_error(api, xcur_write_text); }


// What each item runs for each command it answers.
struct txxcommand {
  int32_t item, code;
  void (*run)(tpluginapi* api);
};
const txxcommand xx_commands[] = {
    {xx_portable_bitmap, pcmd_read, pbm_read},       {xx_portable_pixmap, pcmd_read, pnm_read},
    {xx_x_bitmap, pcmd_read, xbm_read},              {xx_x_pixmap, pcmd_read, xpm_read},
    {xx_portable_graymap, pcmd_read, pnm_read},      {xx_x_window_dump, pcmd_read, xwd_read},
    {xx_x_cursor, pcmd_read, xcursor_read},          {xx_portable_pixmap, pcmd_write, ppm_write},
    {xx_x_pixmap, pcmd_write, xpm_write},            {xx_portable_graymap, pcmd_write, pgm_write},
    {xx_sdl_cursor, pcmd_write, sdl_cursor_write},   {xx_x_cursor, pcmd_write, xcursor_write},
    {xx_postscript, pcmd_write, eps_write},          {xx_portable_graymap, pcmd_options, pgm_save_options},
};

void xx_plugin_main(int32_t code, int32_t item) {
  tpluginapi* api = format_slot(xx_api_slots, xx_item_count, item);
  if (!sdkinit(api)) return;
  if (code == pcmd_about) {
    format_about(api, xx_items[item - 1], "", "Portable bitmaps, X pixmaps, window dumps, cursors and PostScript",
                 std::string("Built ") + __DATE__ + ", zlib " + ZLIB_VERSION, "All Rights Reserved");
    return;
  }
  for (const txxcommand& c : xx_commands)
    if (c.item == item && c.code == code) {
      c.run(api);
      return;
    }
}

void xx_plugin_poll(int32_t* done, int32_t item) {
  format_poll(format_slot(xx_api_slots, xx_item_count, item), xx_plugin_main, done, item);
}

}  // namespace

void xx_register(int32_t* count, tpluginitem** items) {
  static const tformatitem descriptions[xx_item_count] = {
      {"Portable Bitmap", "*.pbm,pbm.gz", ff_read, nullptr},
      {"Portable Pixmap", "*.ppm,ppm.gz", ff_read | ff_write | ff_rgb, nullptr},
      {"X Bitmap", "*.xbm,xbm.gz", ff_read, nullptr},
      {"X Pixmap", "*.xpm,xpm.gz", ff_read | ff_write | ff_indexed | ff_rgb, nullptr},
      {"Portable Graymap", "*.pgm,pgm.gz", ff_read | ff_write | ff_save_options | ff_grayscale, nullptr},
      {"X Window Dump", "*.xwd", ff_read, nullptr},
      {"SDL Cursor", "*.sdl", ff_write | ff_rgb | ff_alpha, nullptr},
      {"X Cursor", "*.xcr,xcur", ff_read | ff_write | ff_rgb, nullptr},
      {"PostScript", "*.ps", ff_write | ff_rgb | ff_grayscale | ff_cmyk, nullptr}};
  static_assert((ff_read | ff_write | ff_rgb) == 0x803);
  static_assert((ff_read | ff_write | ff_indexed | ff_rgb) == 0xa03);
  static_assert((ff_read | ff_write | ff_save_options | ff_grayscale) == 0x200b);
  static_assert((ff_write | ff_rgb | ff_alpha) == 0x1802);
  static_assert((ff_write | ff_rgb | ff_grayscale | ff_cmyk) == 0x6802);
  format_register_items(xx_items, xx_api_slots, descriptions, xx_item_count, xx_plugin_main, xx_plugin_poll, count,
                        items);
}
