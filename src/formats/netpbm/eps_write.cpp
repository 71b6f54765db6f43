// Writing the flattened image as Encapsulated PostScript: one hexadecimal Level 1 colorimage of
// RGB, CMYK or grey samples, data lines of more than 64 characters that run on across rows, every
// line ending in CR LF.
#include <cstdio>
#include <string>
#include <vector>

#include "formats/netpbm/netpbm_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// The components of a model's pixel: RGB 3, CMYK 4, grey 1; 0 for a layout the writer cannot take.
int32_t eps_components(const timagerecord& r) {
  // The samples are written as two hexadecimal digits each, so only 8-bit channels fit.
  if (r.bytes_per_channel != 1) return 0;
  if (r.color_model == color_model_rgb && r.bytes_per_pixel == 4) return 3;
  if (r.color_model == color_model_cmyk && r.bytes_per_pixel == 8) return 4;
  if (r.color_model == color_model_gray && r.bytes_per_pixel == 2) return 1;
  return 0;
}

// The image's name for the title line: control characters would end the comment or break the file.
std::string eps_title(const timagerecord& r) {
  std::string title;
  // The unsigned cast keeps bytes from 128 up, which would be negative and dropped where char is
  // signed.
  for (char c : r.name.view())
    if (static_cast<unsigned char>(c) >= 32 && c != 127) title += c;
  return title;
}

// True only when every byte, line end included, was accepted.
bool eps_line(std::FILE* f, const std::string& line) {
  const std::string out = line + "\r\n";
  return std::fwrite(out.data(), 1, out.size(), f) == out.size();
}

bool eps_lines(std::FILE* f, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (!eps_line(f, line)) return false;
  return true;
}

}  // namespace

// Checks the image, then writes the header, the samples and the trailer. The flag written carries
// the first failure through all later steps, so they are skipped but the file is still closed.
void eps_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  const int32_t n = image ? eps_components(*image) : 0;
  // Tested before the file is opened, so a refused image does not truncate an existing file.
  if (!image || !image->in_use || !n || !api->image_data_read || image->width < 1 || image->height < 1) {
    sdk_set_error(api, xx_layout_text);
    return;
  }
  const timagerecord& r = *image;
  const std::string w = std::to_string(r.width), h = std::to_string(r.height), c = std::to_string(n);
  // Binary mode keeps the C library from turning the LF of each CR LF into another CR LF.
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  // A failed open makes written false without touching the null file. The scale line stretches the
  // unit square to width x height points, and the matrix with its negative height puts the first
  // data row at the top.
  bool written = f && eps_lines(f, {"%!PS-Adobe-3.0 EPSF-3.0",
                                    "%%Creator: Gavro Atelier 1.0 Beta8 for Windows/x86",
                                    "%%Title: " + eps_title(r),
                                    "%%CreationDate: Today",
                                    "%%DocumentData: Clean7Bit",
                                    "%%Origin: 0 0",
                                    "%%BoundingBox: 0 0 " + w + " " + h,
                                    "%%LanguageLevel: 1",
                                    "%%Pages: (atend)",
                                    "%%EndComments",
                                    "%%BeginSetup",
                                    "%%EndSetup",
                                    "%%Page: 1 1",
                                    "gsave",
                                    "100 dict begin",
                                    w + ".000000 " + h + ".000000 scale",
                                    "%ImageData: " + w + " " + h + " 8 " + c + " 0 1 2 \"false " + c + " colorimage\"",
                                    "/line 3200 string def",
                                    w + " " + h + " 8",
                                    "[" + w + " 0 0 -" + h + " 0 " + h + "]",
                                    "{currentfile line readhexstring pop} bind",
                                    "false " + c + " colorimage"});
  static const char digits[] = "0123456789abcdef";
  const int32_t bpp = r.bytes_per_pixel;
  std::vector<uint8_t> row(size_t(r.width) * size_t(bpp));
  std::string line;
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    // A failed read ends both loops, so no samples from a stale row are written.
    written = api->image_data_read(api->image, int64_t(y) * r.width * bpp, row.data(), r.width * bpp);
    for (int32_t x = 0; x < r.width && written; ++x) {
      for (int32_t k = 0; k < n; ++k) {
        // Only the first n bytes of a pixel are components; the rest of its bpp bytes are left
        // out.
        const uint8_t v = row[size_t(x) * size_t(bpp) + size_t(k)];
        // High digit first: 0xA7 becomes "a7".
        line += digits[v >> 4], line += digits[v & 15];
      }
      // Tested after whole pixels, so a pixel is never split. RGB lines break at 11 pixels, 66
      // characters; CMYK at 9 pixels, 72, since 64 is not above the limit. Both fit the 3200-byte
      // line string of the header.
      if (line.size() > 64) {
        written = eps_line(f, line);
        line.clear();
      }
    }
  }
  // The line is not flushed at row ends, so the last row can leave a short rest.
  if (written && !line.empty()) written = eps_line(f, line);
  written = written && eps_lines(f, {"end", "grestore", "showpage", "%%Trailer", "%%Pages: 1", "%%EOF"});
  // Closing flushes buffered data, so a full disk may show only here.
  if (f && std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, eps_create_text);
    return;
  }
  // Reached only after a complete save; a failed one leaves the modified mark as it was.
  image->modified = 0;
}
