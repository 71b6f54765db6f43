// Writing the web optimiser's palette image as an X pixmap: one or two code characters per pixel
// from a fixed alphabet of 92, the transparent entry as "None", lines ending in CR LF.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/netpbm/netpbm_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr char xpm_alphabet[] =
    " .+@#$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ`";
constexpr int32_t xpm_alphabet_size = sizeof xpm_alphabet - 1;
static_assert(xpm_alphabet_size == 92);

std::string xpm_code_of(int32_t index, int32_t cpp) {
  std::string code(1, xpm_alphabet[index % xpm_alphabet_size]);
  if (cpp == 2) code += xpm_alphabet[index / xpm_alphabet_size];
  return code;
}

// The image's name as a C identifier: lower case, every character outside a-z, 0-9 and "_" made
// "_" (spaces, full stops, and whatever else would end the declaration).
std::string xpm_c_name(const timagerecord& r) {
  std::string name;
  for (char c : r.name.view()) {
    const char l = char(std::tolower(static_cast<unsigned char>(c)));
    name += (l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '_' ? l : '_';
  }
  return name;
}

std::string xpm_hex2(uint8_t v) {
  char text[3];
  std::snprintf(text, sizeof text, "%02x", v);
  return text;
}

}  // namespace

void xpm_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !image->in_use || image->width < 1 || image->height < 1) {
    sdk_set_error(api, xx_layout_text);
    return;
  }
  const timagerecord& r = *image;
  if (r.slice_count != 1 || !r.slices || !r.web_data_buffer) {
    sdk_set_error(api, xpm_optimized_text);
    return;
  }
  const tslicerecord& slice = r.slices[0];
  const int32_t count = std::min(std::max(slice.palette_count, 1), 256);
  const int32_t cpp = count <= xpm_alphabet_size ? 1 : 2;
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  if (!f) {
    sdk_set_error(api, pnm_create_text);
    return;
  }
  // The declaration follows the mark at once and the comment follows the declaration: netpbm's
  // reader refuses anything else between them, even an empty line.
  std::string text = "/* XPM */\r\nstatic char * " + xpm_c_name(r) + "[] = {\r\n/* Created with Gavro v1.0/Win32 */\r\n\"" + std::to_string(r.width) + " " + std::to_string(r.height) + " " +
                     std::to_string(count) + " " + std::to_string(cpp) + "\",\r\n";
  for (int32_t i = 0; i < count; ++i) {
    text += "\"" + xpm_code_of(i, cpp);
    if (i == slice.transparent_index) {
      text += " c None\",\r\n";
    } else {
      const auto& e = slice.palette[i];
      text += " c #" + xpm_hex2(e[0]) + xpm_hex2(e[1]) + xpm_hex2(e[2]) + "\",\r\n";
    }
  }
  bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  std::vector<uint8_t> indices(size_t(r.width));
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    written = api->buffer_read(r.web_data_buffer, int64_t(y) * r.width, indices.data(), r.width);
    text = "\"";
    for (uint8_t index : indices) text += xpm_code_of(index, cpp);
    text += y + 1 < r.height ? "\",\r\n" : "\"};\r\n";
    written = written && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  }
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, pnm_create_text);
    return;
  }
  image->modified = 0;
}
