// The high-dynamic-range plug-in's frame: its five items, the dispatch of main and poll by command
// and item, the About box, the OpenEXR save options and the start-up warning of a missing OpenEXR
// library, given once per run.
#include <string>

#include "formats/hdr/hdr_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

void (*hdr_warning_hook)(std::string_view text) = nullptr;

void set_hdr_warning_hook(void (*warning)(std::string_view text)) { hdr_warning_hook = warning; }

namespace {

tpluginitem hdr_items[hdr_item_count];
tpluginapi* hdr_api_slots[hdr_item_count + 1] = {};

constexpr uint32_t hdr_scan_flags = ff_read | ff_no_thumbnails;
constexpr uint32_t hdr_exr_flags = ff_read | ff_write | ff_save_options | ff_no_thumbnails | ff_hdr;
static_assert(hdr_scan_flags == 0x20001 && hdr_exr_flags == 0x42000B);

const tformatitem hdr_descriptions[hdr_item_count] = {
    {"Radiance HDR", "*.hdr", hdr_scan_flags, nullptr},
    {"Portable Floatmap", "*.pfm,pfm.gz", hdr_scan_flags, nullptr},
    {"Kodak Cineon", "*.cin", ff_read, nullptr},
    {"ILM OpenEXR", "*.exr", hdr_exr_flags, nullptr},
    {"Digital Camera RAW (dcraw)",
     "*.raw,dng,crw,mrw,arw,nef,bay,bmq,cr2,cs1,dc2,dcr,erf,fff,k25,kdc,mdc,mos,orf,pef,pxn,raf,rdc,sr2,srf,sti,"
     "x3f,3fr,mef,nrw",
     ff_read, nullptr}};

struct thdroption {
  int32_t value;
  const char* text;
  int32_t compression;
};
constexpr thdroption hdr_exr_choices[] = {{1, "Uncompressed", 0},
                                          {2, "PIZ Compression (photo)", 4},
                                          {3, "ZIP Compression (texture)", 3},
                                          {4, "RLE Compression (drawing)", 1},
                                          {5, "PXR24 Compression (lossy)", 5}};

void hdr_read(tpluginapi* api, int32_t item) {
  const std::string file = format_path(api);
  switch (item) {
    case hdr_item_radiance: read_radiance(api, file); break;
    case hdr_item_pfm: read_pfm(api, file); break;
    case hdr_item_cineon: read_cineon(api, file); break;
    case hdr_item_exr: read_exr(api, file); break;
    case hdr_item_raw: read_raw_ppm(api, file); break;
  }
}

void hdr_about(tpluginapi* api, int32_t item) {
  format_about(api, hdr_items[item - 1], "", "High dynamic range and camera raw files",
               std::string("Built ") + __DATE__, "All Rights Reserved");
}

void hdr_plugin_main(int32_t code, int32_t item) {
  tpluginapi* api = format_slot(hdr_api_slots, hdr_item_count, item);
  if (!sdkinit(api)) return;
  switch (code) {
    case pcmd_read: hdr_read(api, item); break;
    case pcmd_write:
      if (item == hdr_item_exr) writeexr(api, format_path(api));
      break;
    case pcmd_options:
      if (item == hdr_item_exr) hdr_exr_options(api);
      break;
    case pcmd_about: hdr_about(api, item); break;
  }
}

void hdr_plugin_poll(int32_t* done, int32_t item) {
  format_poll(format_slot(hdr_api_slots, hdr_item_count, item), hdr_plugin_main, done, item);
}

}  // namespace

void hdr_exr_options(tpluginapi* api) {
  sdk_clear_items(api);
  for (const thdroption& o : hdr_exr_choices) insert_radio(api, o.text, o.value, 1, 2);
}

int32_t hdr_exr_compression(const tpluginapi* api) {
  int32_t chosen = 2;
  if (api && api->option_count >= 1 && api->options && api->options[0].kind == opt_radio &&
      api->options[0].value_count >= 3)
    chosen = int32_t(api->options[0].values[2]);
  for (const thdroption& o : hdr_exr_choices)
    if (o.value == chosen) return o.compression;
  return 4;
}

std::string hdr_openexr_warning() {
  std::string text = "\x07OpenEXR\x06\r\n";
  text += sdk_format1("Cannot open library %s", openexr_sonames[0]).str();
  text += "\r\n";
  const std::string explanation =
      "Since ILM OpenEXR package is not installed you will not be able;to open or save HDR images in OpenEXR "
      "format.;";
  for (char c : explanation)
    if (c == ';')
      text += "\r\n";
    else
      text += c;
  return text.substr(0, 255);
}

void hdr_register(int32_t* count, tpluginitem** items) {
  // The library is tried at the first registration only, so a second one repeats no warning; the
  // OpenEXR item is listed whether or not it loaded.
  if (!openexr_tried) {
    if (!openexr_loaded() && !load_openexr() && hdr_warning_hook) hdr_warning_hook(hdr_openexr_warning());
    openexr_tried = true;
  }
  format_register_items(hdr_items, hdr_api_slots, hdr_descriptions, hdr_item_count, hdr_plugin_main,
                        hdr_plugin_poll, count, items);
}
