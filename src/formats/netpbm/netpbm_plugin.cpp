// The netpbm/X plug-in's row of the format table frame: its nine items, the commands each answers
// and the About text. Items that read or write nothing of their own say so rather than succeed
// with no image or file.
#include <zlib.h>

#include <string>

#include "formats/frame/format_table.h"
#include "formats/netpbm/netpbm_format.h"

namespace {

void xbm_read(tpluginapi* api) { sdk_set_error(api, xbm_unsupported_text); }
void xcursor_write(tpluginapi* api) { sdk_set_error(api, xcur_write_text); }

std::string xx_library() { return std::string("Built ") + __DATE__ + ", zlib " + ZLIB_VERSION; }

static_assert((ff_read | ff_write | ff_rgb) == 0x803);
static_assert((ff_read | ff_write | ff_indexed | ff_rgb) == 0xa03);
static_assert((ff_read | ff_write | ff_save_options | ff_grayscale) == 0x200b);
static_assert((ff_write | ff_rgb | ff_alpha) == 0x1802);
static_assert((ff_write | ff_rgb | ff_grayscale | ff_cmyk) == 0x6802);

// In the order of the item numbers (netpbm_format.h).
constexpr tformatrow xx_format_rows[xx_item_count] = {
    {{"Portable Bitmap", "*.pbm,pbm.gz", ff_read, nullptr}, {{pcmd_read, pbm_read}}},
    {{"Portable Pixmap", "*.ppm,ppm.gz", ff_read | ff_write | ff_rgb, nullptr},
     {{pcmd_read, pnm_read}, {pcmd_write, ppm_write}}},
    {{"X Bitmap", "*.xbm,xbm.gz", ff_read, nullptr}, {{pcmd_read, xbm_read}}},
    {{"X Pixmap", "*.xpm,xpm.gz", ff_read | ff_write | ff_indexed | ff_rgb, nullptr},
     {{pcmd_read, xpm_read}, {pcmd_write, xpm_write}}},
    {{"Portable Graymap", "*.pgm,pgm.gz", ff_read | ff_write | ff_save_options | ff_grayscale, nullptr},
     {{pcmd_read, pnm_read}, {pcmd_write, pgm_write}, {pcmd_options, pgm_save_options}}},
    {{"X Window Dump", "*.xwd", ff_read, nullptr}, {{pcmd_read, xwd_read}}},
    {{"SDL Cursor", "*.sdl", ff_write | ff_rgb | ff_alpha, nullptr}, {{pcmd_write, sdl_cursor_write}}},
    {{"X Cursor", "*.xcr,xcur", ff_read | ff_write | ff_rgb, nullptr},
     {{pcmd_read, xcursor_read}, {pcmd_write, xcursor_write}}},
    {{"PostScript", "*.ps", ff_write | ff_rgb | ff_grayscale | ff_cmyk, nullptr}, {{pcmd_write, eps_write}}}};
constexpr tformatplugin xx_format_table[] = {{xx_format_rows, xx_item_count,
                                              "Portable bitmaps, X pixmaps, window dumps, cursors and PostScript", "",
                                              xx_library}};

}  // namespace

void xx_register(int32_t* count, tpluginitem** items) { format_table_register<xx_format_table>(count, items); }
