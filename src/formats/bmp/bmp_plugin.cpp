// The BMP plug-in's row of the format table frame: its item, commands and About text.
#include "formats/bmp/bmp_format.h"
#include "formats/frame/format_table.h"

namespace {

constexpr uint32_t bmp_flags = ff_read | ff_write | ff_save_options | ff_rgb | ff_alpha;
static_assert(bmp_flags == 0x180b);

constexpr tformatrow bmp_format_rows[] = {
    {{"Microsoft Bitmap", "*.bmp,dib", bmp_flags, nullptr},
     {{pcmd_read, bmp_read}, {pcmd_write, bmp_write}, {pcmd_options, bmp_save_options}}}};
constexpr tformatplugin bmp_format_table[] = {{bmp_format_rows, 1, "Windows bitmap reader and writer"}};

}  // namespace

void bmp_register(int32_t* count, tpluginitem** items) { format_table_register<bmp_format_table>(count, items); }
