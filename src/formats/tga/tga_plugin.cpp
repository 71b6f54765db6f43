// The Targa plug-in's row of the format table frame: its item, commands and About text.
#include "formats/frame/format_table.h"
#include "formats/tga/tga_format.h"

namespace {

constexpr uint32_t tga_flags = ff_read | ff_write | ff_save_options | ff_rgb | ff_alpha;
static_assert(tga_flags == 0x180b);

constexpr tformatrow tga_format_rows[] = {
    {{"TrueVision Targa", "*.tga,vda,icb,vst", tga_flags, nullptr},
     {{pcmd_read, tga_read}, {pcmd_write, tga_write}, {pcmd_options, tga_save_options}}}};
constexpr tformatplugin tga_format_table[] = {{tga_format_rows, 1, "Targa reader and writer"}};

}  // namespace

void tga_register(int32_t* count, tpluginitem** items) { format_table_register<tga_format_table>(count, items); }
