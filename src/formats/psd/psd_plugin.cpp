// The Photoshop plug-in's row of the format table frame: its item, commands and About text.
#include "formats/frame/format_table.h"
#include "formats/psd/psd_format.h"

namespace {

// Read only: with no colour-model flag the save dialog never offers the format.
constexpr uint32_t psd_flags = ff_read | ff_write;
static_assert(psd_flags == 0x3);

// The write flag lets a name ending in ".psd" find the format; a save through it must fail aloud
// rather than report a file it never wrote.
void psd_refuse_write(tpluginapi* api) { sdk_set_error(api, psd_write_text); }

constexpr tformatrow psd_format_rows[] = {
    {{"Adobe Photoshop", "*.psd", psd_flags, nullptr}, {{pcmd_read, psd_read}, {pcmd_write, psd_refuse_write}}}};
constexpr tformatplugin psd_format_table[] = {
    {psd_format_rows, 1, "Photoshop document reader: layers, masks and layer effects"}};

}  // namespace

void psd_register(int32_t* count, tpluginitem** items) { format_table_register<psd_format_table>(count, items); }
