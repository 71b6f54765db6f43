// The miscellaneous formats' row of the format table frame: the eight items, the commands each
// answers and the About text. A command an item has no entry for does nothing and reports nothing.
#include "formats/frame/format_table.h"
#include "formats/misc/misc_format.h"

namespace {

constexpr int32_t misc_item_count = 8;

// Shared by the icon, cursor and animated cursor rows.
constexpr uint32_t misc_icon_flags =
    ff_read | ff_write | ff_save_options | ff_indexed | ff_indexed_transparency | ff_rgb | ff_alpha;
// The first sum is the literal used in the RAW row, so a flag whose bit changes stops the build
// instead of silently altering what that row announces.
static_assert((ff_write | ff_save_options | ff_rgb | ff_alpha | ff_grayscale | ff_cmyk | ff_lab | ff_16bit) == 0x4f80a);
static_assert(misc_icon_flags == 0x1e0b);
static_assert((ff_read | ff_no_thumbnails) == 0x20001);

// A table entry is called with the api pointer alone, so these two fix the type: 1 for an icon, 2
// for a cursor.
void misc_icon_write_icon(tpluginapi* api) { misc_icon_write(api, 1); }
void misc_icon_write_cursor(tpluginapi* api) { misc_icon_write(api, 2); }

// Row order is the item numbering less one: misc_item_iff, 7, is index 6. Icon and cursor share
// one reader, which takes the type from the file's header, while the animated cursor answers both
// reading and writing with the refusal.
constexpr tformatrow misc_format_rows[misc_item_count] = {
    {{"RAW Image", "*.raw", 0x4f80a, nullptr}, {{pcmd_write, misc_raw_write}, {pcmd_options, misc_raw_options}}},
    {{"HTML Image", "*.htm", ff_write | ff_save_options | ff_rgb, nullptr},
     {{pcmd_write, misc_html_write}, {pcmd_options, misc_html_options}}},
    {{"Icon", "*.ico", misc_icon_flags, nullptr},
     {{pcmd_read, misc_icon_read}, {pcmd_write, misc_icon_write_icon}, {pcmd_options, misc_icon_options}}},
    {{"Cursor", "*.cur", misc_icon_flags, nullptr},
     {{pcmd_read, misc_icon_read}, {pcmd_write, misc_icon_write_cursor}, {pcmd_options, misc_cursor_options}}},
    {{"Animated cursor", "*.ani", misc_icon_flags, nullptr},
     {{pcmd_read, misc_ani_refuse}, {pcmd_write, misc_ani_refuse}, {pcmd_options, misc_cursor_options}}},
    {{"Gavro32 Color mixer", "*.mix", ff_write | ff_save_options | ff_rgb, nullptr}, {{pcmd_write, misc_mixer_write}}},
    {{"IFF Interleaved Bitmap", "*.iff,ilbm", ff_read, nullptr}, {{pcmd_read, misc_iff_read}}},
    {{"Icon library", "*.exe,dll,cpl,icl", ff_read | ff_no_thumbnails, nullptr}, {{pcmd_read, misc_library_read}}},
};
constexpr tformatplugin misc_format_table[] = {{misc_format_rows, misc_item_count, "Miscellaneous formats"}};

}  // namespace

// The table is passed as a template argument, so it has to stay a constant with static storage.
void misc_register(int32_t* count, tpluginitem** items) { format_table_register<misc_format_table>(count, items); }
