// The PCX plug-in's row of the format table frame: its item, commands and About text.
#include "formats/frame/format_table.h"
#include "formats/pcx/pcx_format.h"

namespace {

constexpr uint32_t pcx_flags = ff_read | ff_write | ff_indexed | ff_rgb;
static_assert(pcx_flags == 0xa03);

constexpr tformatrow pcx_format_rows[] = {
    {{"ZSoft Paintbrush", "*.pcx", pcx_flags, nullptr}, {{pcmd_read, pcx_read}, {pcmd_write, pcx_write}}}};
constexpr tformatplugin pcx_format_table[] = {{pcx_format_rows, 1, "PCX reader and writer"}};

}  // namespace

void pcx_register(int32_t* count, tpluginitem** items) { format_table_register<pcx_format_table>(count, items); }
