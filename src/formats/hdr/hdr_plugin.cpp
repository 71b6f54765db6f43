// The high-dynamic-range plug-in: its row of the format table frame (five items, the commands each
// answers, the About text), the OpenEXR save options and the start-up warning of a missing OpenEXR
// library, given once per run.
#include <string>

#include "formats/frame/format_table.h"
#include "formats/hdr/hdr_format.h"

void (*hdr_warning_hook)(std::string_view text) = nullptr;

void set_hdr_warning_hook(void (*warning)(std::string_view text)) { hdr_warning_hook = warning; }

namespace {

constexpr uint32_t hdr_scan_flags = ff_read | ff_no_thumbnails;
constexpr uint32_t hdr_exr_flags = ff_read | ff_write | ff_save_options | ff_no_thumbnails | ff_hdr;
static_assert(hdr_scan_flags == 0x20001 && hdr_exr_flags == 0x42000B);

constexpr tformatrow hdr_format_rows[hdr_item_count] = {
    {{"Radiance HDR", "*.hdr", hdr_scan_flags, nullptr}, {{pcmd_read, format_with_path<read_radiance>}}},
    {{"Portable Floatmap", "*.pfm,pfm.gz", hdr_scan_flags, nullptr}, {{pcmd_read, format_with_path<read_pfm>}}},
    {{"Kodak Cineon", "*.cin", ff_read, nullptr}, {{pcmd_read, format_with_path<read_cineon>}}},
    {{"ILM OpenEXR", "*.exr", hdr_exr_flags, nullptr},
     {{pcmd_read, format_with_path<read_exr>},
      {pcmd_write, format_with_path<writeexr>},
      {pcmd_options, hdr_exr_options}}},
    {{"Digital Camera RAW (dcraw)",
      "*.raw,dng,crw,mrw,arw,nef,bay,bmq,cr2,cs1,dc2,dcr,erf,fff,k25,kdc,mdc,mos,orf,pef,pxn,raf,rdc,sr2,srf,sti,"
      "x3f,3fr,mef,nrw",
      ff_read, nullptr},
     {{pcmd_read, format_with_path<read_raw_ppm>}}}};
constexpr tformatplugin hdr_format_table[] = {
    {hdr_format_rows, hdr_item_count, "High dynamic range and camera raw files"}};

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
  format_table_register<hdr_format_table>(count, items);
}
