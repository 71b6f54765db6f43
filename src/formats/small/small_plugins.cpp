// The frames of the eight small format plug-ins: one table row per plug-in with its item, the
// commands it answers and its About text. The host calls a plug-in's main and poll procedures
// without a context, so each plug-in gets its own instance of them and its own host-record slot.
#include <string>

#include "formats/small/small_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t small_command_limit = 7;

struct tsmallplugin {
  tformatitem description;
  const char* about;
  tformatcommand commands[small_command_limit];  // ends at the first empty run
};

void small_wbmp_read_file(tpluginapi* api) { wbmp_read(api, false); }
void small_wbmp_read_stream(tpluginapi* api) { wbmp_read(api, true); }
void small_wbmp_write_file(tpluginapi* api) { wbmp_write(api, false); }
void small_wbmp_write_stream(tpluginapi* api) { wbmp_write(api, true); }

enum tsmallkind : int32_t { sk_pat, sk_pcd, sk_gtx, sk_anibrush, sk_ras, sk_sgi, sk_wbmp, sk_scx, sk_count };

static_assert((ff_read | ff_write | ff_rgb) == 0x803);
static_assert((ff_read | ff_write | ff_save_options | ff_rgb) == 0x80b);
static_assert((ff_write | ff_save_options | ff_rgb) == 0x80a);
static_assert((ff_write | ff_rgb) == 0x802);
static_assert((ff_read | ff_write | ff_web | ff_indexed | ff_1bit | ff_web_options) == 0x300283);

const tsmallplugin small_plugins[sk_count] = {
    {{"Gimp Pattern", "*.pat", ff_read, nullptr}, "GIMP pattern reader", {{pcmd_read, pat_read}}},
    {{"Kodak PCD", "*.pcd", ff_read, nullptr}, "Kodak Photo CD reader", {{pcmd_read, pcd_read}}},
    {{"Gavro32 Pattern", "*.gtx", ff_read | ff_write | ff_rgb, nullptr},
     "Pattern reader and writer",
     {{pcmd_read, gtx_read}, {pcmd_write, gtx_write}}},
    {{"Gavro32 Animated Brush", "*.gba", ff_write | ff_save_options | ff_rgb, nullptr},
     "Animated brush writer",
     {{pcmd_write, gba_write}, {pcmd_options, gba_options}}},
    {{"Sun RasterFile Format", "*.ras", ff_read | ff_write | ff_save_options | ff_rgb, nullptr},
     "Sun raster reader and writer",
     {{pcmd_read, ras_read}, {pcmd_write, ras_write}, {pcmd_options, ras_options}}},
    {{"Silicon Graphics Image", "*.sgi,rle,rgb,bw", ff_write | ff_rgb, nullptr},
     "SGI image writer",
     {{pcmd_write, sgi_write}, {pcmd_options, sgi_options}}},
    {{"Wireless Bitmap", "*.wbm,wbmp,wap", ff_read | ff_write | ff_web | ff_indexed | ff_1bit | ff_web_options,
      "WAP Bitmap"},
     "Wireless Bitmap reader and writer",
     {{pcmd_read, small_wbmp_read_file},
      {pcmd_write, small_wbmp_write_file},
      {pcmd_options, wbmp_options},
      {pcmd_read_stream, small_wbmp_read_stream},
      {pcmd_write_stream, small_wbmp_write_stream},
      {pcmd_web_options, wbmp_web_options}}},
    {{"ColoRIX", "*.scx,sct,sci", ff_read, nullptr}, "ColoRIX reader", {{pcmd_read, scx_read}}},
};

tpluginitem small_items[sk_count];
tpluginapi* small_api_slots[sk_count][2] = {};

template <int32_t K>
void small_main(int32_t code, int32_t item) {
  tpluginapi* api = format_slot(small_api_slots[K], 1, item);
  if (!sdkinit(api)) return;
  const tsmallplugin& p = small_plugins[K];
  if (code == pcmd_about) {
    format_about(api, small_items[K], "", p.about, std::string("Built ") + __DATE__, "All Rights Reserved");
    return;
  }
  for (const tformatcommand& c : p.commands)
    if (c.run && c.code == code) {
      c.run(api);
      return;
    }
}

template <int32_t K>
void small_poll(int32_t* done, int32_t item) {
  format_poll(format_slot(small_api_slots[K], 1, item), small_main<K>, done, item);
}

template <int32_t K>
void small_register(int32_t* count, tpluginitem** items) {
  format_register_items(&small_items[K], small_api_slots[K], &small_plugins[K].description, 1, small_main<K>,
                        small_poll<K>, count, items);
}

}  // namespace

void pat_register(int32_t* count, tpluginitem** items) { small_register<sk_pat>(count, items); }
void pcd_register(int32_t* count, tpluginitem** items) { small_register<sk_pcd>(count, items); }
void gtx_register(int32_t* count, tpluginitem** items) { small_register<sk_gtx>(count, items); }
void anibrush_register(int32_t* count, tpluginitem** items) { small_register<sk_anibrush>(count, items); }
void ras_register(int32_t* count, tpluginitem** items) { small_register<sk_ras>(count, items); }
void sgi_register(int32_t* count, tpluginitem** items) { small_register<sk_sgi>(count, items); }
void wbmp_register(int32_t* count, tpluginitem** items) { small_register<sk_wbmp>(count, items); }
void scx_register(int32_t* count, tpluginitem** items) { small_register<sk_scx>(count, items); }
