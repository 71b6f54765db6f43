// Raw pixel and HTML table export: the options items of both and their writers. Both read the
// flattened image row by row and clear the image's modified flag after a complete file.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/misc/misc_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// The options item's value, or the fallback when the item or value is missing.
intptr_t misc_option_value(const tpluginapi* api, int32_t item, int32_t value, intptr_t fallback) {
  if (!api->options || item >= api->option_count || api->options[item].value_count <= value) return fallback;
  return api->options[item].values[value];
}

// The flattened image's row y in the image's own layout; zeros when the host cannot read it.
void misc_read_row(tpluginapi* api, const timagerecord& r, int32_t y, std::vector<uint8_t>& row) {
  const int64_t bytes = int64_t(r.width) * r.bytes_per_pixel;
  if (!api->image_data_read || !api->image_data_read(api->image, int64_t(y) * bytes, row.data(), int32_t(bytes)))
    std::memset(row.data(), 0, row.size());
}

bool misc_image_ok(const timagerecord* r) {
  return r && r->in_use && r->width >= 1 && r->height >= 1 && r->bytes_per_pixel >= 1 &&
         int64_t(r->width) * r->bytes_per_pixel <= INT32_MAX;
}

// The cell of one pixel in the chosen mode (1 actual pixels, 2 automatic zoom, 3 manual zoom).
std::string misc_html_cell(int32_t mode, int32_t zoom, const uint8_t* p) {
  char colour[8];
  std::snprintf(colour, sizeof colour, "%02X%02X%02X", p[0], p[1], p[2]);
  if (mode == 2) return std::string("<td bgcolor=#") + colour + "></td>";
  if (mode == 3) {
    const std::string z = std::to_string(zoom);
    return "<td width=" + z + " height=" + z + " bgcolor=#" + colour + "></td>";
  }
  return std::string("<td width=1 height=1 bgcolor=#") + colour + "></td>";
}

// The image's name as HTML text: a name may hold any of the four characters HTML gives meaning.
std::string misc_html_escape(std::string_view text) {
  std::string out;
  for (char c : text) switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  return out;
}

}  // namespace

void misc_raw_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio(api, "Binary format", 1, 1, 1);
  insert_radio(api, "ASCII format", 2, 1, 1);
  insert_separator(api);
  insert_radio(api, "RGB 8-bit", 1, 2, 1);
  insert_radio(api, "RGB 8-bit+Alpha", 2, 2, 1);
  insert_separator(api);
  insert_checkbox(api, "Insert resolution info", 0);
}

void misc_raw_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  tpixellayout layout{};
  if (!misc_image_ok(image) || !pixel_layout(image->color_model, image->bytes_per_channel, layout) ||
      layout.bytes_per_pixel != image->bytes_per_pixel) {
    sdk_set_error(api, misc_layout_text);
    return;
  }
  // No text layout is defined for the ASCII choice: it is refused rather than pretending a save.
  if (misc_option_value(api, 0, 2, 1) == 2) {
    sdk_set_error(api, misc_ascii_text);
    return;
  }
  const timagerecord& r = *image;
  const bool alpha = misc_option_value(api, 3, 2, 1) == 2;
  const bool header = misc_option_value(api, 6, 0, 0) != 0;
  // Colour channels, then (with alpha) the transparency slot as stored; CMYK's spare bytes are dropped.
  const int32_t colour_bytes = layout.color_channels * layout.bytes_per_channel;
  const int32_t slot = layout.bytes_per_channel;
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  uint8_t h[8];
  put_le32(h, uint32_t(r.width));
  put_le32(h + 4, uint32_t(r.height));
  if (!f || (header && std::fwrite(h, 1, 8, f) != 8)) {
    if (f) std::fclose(f);
    sdk_set_error(api, misc_create_text);
    return;
  }
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  std::vector<uint8_t> row(size_t(r.width) * size_t(r.bytes_per_pixel));
  std::vector<uint8_t> out(size_t(r.width) * size_t(colour_bytes + (alpha ? slot : 0)));
  bool written = true;
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    misc_read_row(api, r, y, row);
    uint8_t* o = out.data();
    for (int32_t x = 0; x < r.width; ++x) {
      const uint8_t* p = row.data() + size_t(x) * size_t(r.bytes_per_pixel);
      std::memcpy(o, p, size_t(colour_bytes));
      o += colour_bytes;
      if (alpha) {
        std::memcpy(o, p + layout.transparency_offset, size_t(slot));
        o += slot;
      }
    }
    written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  }
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, misc_write_text);
    return;
  }
  image->modified = 0;
}

void misc_html_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio(api, "Actual pixels", 1, 1, 1);
  insert_radio(api, "Automatic zoom", 2, 1, 1);
  insert_radio(api, "Manual zoom", 3, 1, 1);
  insert_slider(api, "Zoom:", 1, 1, 32);
}

void misc_html_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!misc_image_ok(image) || image->color_model != color_model_rgb || image->bytes_per_pixel != 4) {
    sdk_set_error(api, misc_layout_text);
    return;
  }
  const timagerecord& r = *image;
  int32_t mode = int32_t(misc_option_value(api, 0, 2, 1));
  if (mode < 1 || mode > 3) mode = 1;
  int32_t zoom = int32_t(misc_option_value(api, 3, 0, 1));
  if (zoom < 1 || zoom > 32) zoom = 1;
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  if (!f) {
    sdk_set_error(api, misc_create_text);
    return;
  }
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  bool written = true;
  auto line = [&](const std::string& text) {
    written = written && std::fputs(text.c_str(), f) >= 0 && std::fputs("\r\n", f) >= 0;
  };
  for (const std::string& text :
       {std::string("<html>"), std::string("<head>"), "<title>" + misc_html_escape(r.name.view()) + "</title>",
        std::string("</head>"), std::string("<body bgcolor=#FFFFFF>"), std::string(), std::string("<!--"),
        std::string(" $ Generated with Gavro HTML Export plugin."), std::string(" $ Gavro Atelier, every pixel a cell."),
        std::string("-->"), std::string()})
    line(text);
  line(mode == 2 ? "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" height=\"100%\">"
                 : "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");
  std::vector<uint8_t> row(size_t(r.width) * 4);
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    misc_read_row(api, r, y, row);
    line("<tr>");
    for (int32_t x = 0; x < r.width; ++x) line(misc_html_cell(mode, zoom, row.data() + size_t(x) * 4));
    line("</tr>");
  }
  for (const char* text : {"</table>", "", "</body>", "</html>"}) line(text);
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, misc_write_text);
    return;
  }
  image->modified = 0;
}
