// The TIFF plug-in's row of the format table frame: its item, commands and About text.
#include "formats/frame/format_table.h"
#include "formats/tiff/tiff_format.h"

namespace {

constexpr uint32_t tiff_flags =
    ff_read | ff_write | ff_save_options | ff_rgb | ff_grayscale | ff_cmyk | ff_lab | ff_profile | ff_16bit | ff_hdr;
// Pins the combined bits at compile time: adding or dropping a flag above stops the build until
// this literal is changed too.
static_assert(tiff_flags == 0x45E80B);

// The lambda drops tiff_write's bool so the write command has tiff_read's void signature; a
// failure still reaches the host through its stored text.
constexpr tformatrow tiff_format_rows[] = {{{"Tagged Interchange Format", "*.tif,tiff", tiff_flags, nullptr},
                                            {{pcmd_read, tiff_read},
                                             {pcmd_write, [](tpluginapi* api) { tiff_write(api); }},
                                             {pcmd_options, tiff_save_options}}}};
// The 1 counts the entries of tiff_format_rows and must grow with them.
constexpr tformatplugin tiff_format_table[] = {{tiff_format_rows, 1, "Baseline TIFF reader and writer", " v6.0"}};

}  // namespace

void tiff_register(int32_t* count, tpluginitem** items) { format_table_register<tiff_format_table>(count, items); }
