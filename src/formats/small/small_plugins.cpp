// The eight small format plug-ins on the format table frame: one row per plug-in with its item,
// the commands it answers and its About text.
#include "formats/frame/format_table.h"
#include "formats/small/small_format.h"

namespace {

// Ties eight format plug-ins to the host through two constant tables. A row in small_rows holds a
// plug-in's item and pairs each command with the function that answers it; small_plugins wraps
// that row with an item count of 1 and the About text. The registration procedures at the end pass
// small_plugins and one enumerator to the frame's template. The enumerators index both tables, so
// their order must match the order of the rows, and sk_count must stay last because it sizes both
// arrays.
enum tsmallkind : int32_t { sk_pat, sk_pcd, sk_gtx, sk_anibrush, sk_ras, sk_sgi, sk_wbmp, sk_scx, sk_count };

// Pins the combined flag values at compile time, so a changed ff_ constant stops the build. The
// expressions are copies of those in the rows, not references to them: editing a row's flags needs
// the matching assert edited by hand.
static_assert((ff_read | ff_write | ff_rgb) == 0x803);
static_assert((ff_read | ff_write | ff_save_options | ff_rgb) == 0x80b);
static_assert((ff_write | ff_save_options | ff_rgb) == 0x80a);
static_assert((ff_write | ff_rgb) == 0x802);
static_assert((ff_read | ff_write | ff_web | ff_indexed | ff_1bit | ff_web_options) == 0x300283);

// Rows are placed by position, not by name. One inserted in the middle without its enumerator in
// the same place would shift every later plug-in onto its neighbour's commands.
constexpr tformatrow small_rows[sk_count] = {
    {{"Gimp Pattern", "*.pat", ff_read, nullptr}, {{pcmd_read, pat_read}}},
    {{"Kodak PCD", "*.pcd", ff_read, nullptr}, {{pcmd_read, pcd_read}}},
    {{"Gavro32 Pattern", "*.gtx", ff_read | ff_write | ff_rgb, nullptr},
     {{pcmd_read, gtx_read}, {pcmd_write, gtx_write}}},
    {{"Gavro32 Animated Brush", "*.gba", ff_write | ff_save_options | ff_rgb, nullptr},
     {{pcmd_write, gba_write}, {pcmd_options, gba_options}}},
    {{"Sun RasterFile Format", "*.ras", ff_read | ff_write | ff_save_options | ff_rgb, nullptr},
     {{pcmd_read, ras_read}, {pcmd_write, ras_write}, {pcmd_options, ras_options}}},
    {{"Silicon Graphics Image", "*.sgi,rle,rgb,bw", ff_write | ff_rgb, nullptr},
     {{pcmd_write, sgi_write}, {pcmd_options, sgi_options}}},
    {{"Wireless Bitmap", "*.wbm,wbmp,wap", ff_read | ff_write | ff_web | ff_indexed | ff_1bit | ff_web_options,
      "WAP Bitmap"},
     {{pcmd_read, format_on_stream<wbmp_read, false>},
      {pcmd_write, format_on_stream<wbmp_write, false>},
      {pcmd_options, wbmp_options},
      {pcmd_read_stream, format_on_stream<wbmp_read, true>},
      {pcmd_write_stream, format_on_stream<wbmp_write, true>},
      {pcmd_web_options, wbmp_web_options}}},
    {{"ColoRIX", "*.scx,sct,sci", ff_read, nullptr}, {{pcmd_read, scx_read}}},
};

// Eight plug-ins of one item each, every one with its own About text.
constexpr tformatplugin small_plugins[sk_count] = {
    {&small_rows[sk_pat], 1, "GIMP pattern reader"},
    {&small_rows[sk_pcd], 1, "Kodak Photo CD reader"},
    {&small_rows[sk_gtx], 1, "Pattern reader and writer"},
    {&small_rows[sk_anibrush], 1, "Animated brush writer"},
    {&small_rows[sk_ras], 1, "Sun raster reader and writer"},
    {&small_rows[sk_sgi], 1, "SGI image writer"},
    {&small_rows[sk_wbmp], 1, "Wireless Bitmap reader and writer"},
    {&small_rows[sk_scx], 1, "ColoRIX reader"},
};

}  // namespace

// The table and the index are template arguments, so each procedure is its own instantiation,
// bound at compile time to one plug-in.
void pat_register(int32_t* count, tpluginitem** items) { format_table_register<small_plugins, sk_pat>(count, items); }
void pcd_register(int32_t* count, tpluginitem** items) { format_table_register<small_plugins, sk_pcd>(count, items); }
void gtx_register(int32_t* count, tpluginitem** items) { format_table_register<small_plugins, sk_gtx>(count, items); }
void anibrush_register(int32_t* count, tpluginitem** items) {
  format_table_register<small_plugins, sk_anibrush>(count, items);
}
void ras_register(int32_t* count, tpluginitem** items) { format_table_register<small_plugins, sk_ras>(count, items); }
void sgi_register(int32_t* count, tpluginitem** items) { format_table_register<small_plugins, sk_sgi>(count, items); }
void wbmp_register(int32_t* count, tpluginitem** items) { format_table_register<small_plugins, sk_wbmp>(count, items); }
void scx_register(int32_t* count, tpluginitem** items) { format_table_register<small_plugins, sk_scx>(count, items); }
