// The one-page PDF of the print job (see print_pdf.h).
#include "services/print/print_pdf.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <charconv>
#include <cmath>
#include <vector>

#include "app/config/composite_rows.h"
#include "app/ui/progress.h"
#include "image/records/images.h"
#include "os/translation.h"
#include "services/print/print_state.h"

namespace {

// Turns an image and the current print settings into a one-page PDF held in a string. print_pdf
// first takes the placing and the pixel counts from print_layout, which gets the sheet from
// print_page_size. print_picture_rows then reads composite rows, lays them over white, averages
// them where the page takes fewer pixels, and feeds them to tpdfdeflate. The objects are written
// only after that, because the picture's dictionary needs the compressed length and the table at
// the end needs the byte offset of each object.
constexpr double points_per_mm = 72.0 / 25.4;

// Numbers in the file ignore the locale: two decimals at most, no trailing zeros.
std::string pdf_number(double v) {
  char buffer[48];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2).ptr;
  std::string s(buffer, end);
  // "12.00" loses both zeros and then its point and becomes "12"; "595.28" stays.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative such as -0.001 is rounded to "-0.00" and stripped to "-0".
  return s == "-0" ? "0" : s;
}

// Compresses the picture's rows as they come, so the raw picture is never held whole.
struct tpdfdeflate {
  // Zeroed, so that the null allocator fields make zlib use its own allocation.
  z_stream z{};
  std::string out;
  // Once this succeeds, close must follow, whatever happens to the rows.
  bool open() { return deflateInit(&z, Z_DEFAULT_COMPRESSION) == Z_OK; }
  // Rows come with Z_NO_FLUSH; one last call without data and with Z_FINISH ends the stream.
  void put(const uint8_t* data, size_t size, int flush) {
    // zlib declares the input pointer without const, but deflate does not write through it.
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    uint8_t chunk[65536];
    // A full chunk means more output may be waiting. Once a chunk has room left, all input has
    // been taken, so the caller may reuse its row buffer.
    do {
      z.next_out = chunk;
      z.avail_out = sizeof chunk;
      deflate(&z, flush);
      out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - z.avail_out);
    } while (z.avail_out == 0);
  }
  void close() { deflateEnd(&z); }
};

// A pixel of the composite over white paper (the transparency byte: 0 opaque).
inline uint8_t print_on_paper(uint8_t c, uint8_t t) {
  // Adding 127 rounds to the nearest value: c = 100 with t = 51 gives (20400 + 13005 + 127) / 255
  // = 131.
  return static_cast<uint8_t>((c * (255 - t) + 255 * t + 127) / 255);
}

// Rec. 601 luminance, halves to the even neighbour.
inline uint8_t print_grey(uint32_t r, uint32_t g, uint32_t b) {
  const uint32_t sum = 299 * r + 587 * g + 114 * b;
  uint32_t q = sum / 1000;
  const uint32_t rest = sum % 1000;
  // A sum of 100500 stays at 100, while 101500 goes up to 102. The weights add up to 1000, so
  // white gives exactly 255 and the result fits a byte.
  if (rest > 500 || (rest == 500 && (q & 1))) ++q;
  return static_cast<uint8_t>(q);
}

// The picture's rows, each an average of the source pixels it covers when the page takes fewer
// pixels than the image has; channels is 3 (RGB) or 1 (grey).
bool print_picture_rows(int32_t image, const tprintlayout& l, int32_t channels, tpdfdeflate& zip) {
  // No null test: print_pdf comes here only after print_layout accepted the image, which also
  // keeps ow and oh between 1 and the image's own size.
  const timagerecord* r = image_record(image);
  const int32_t w = r->width, h = r->height, ow = l.pixels_wide, oh = l.pixels_high;
  std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
  std::vector<uint64_t> sums(static_cast<size_t>(ow) * 3);
  std::vector<uint32_t> counts(static_cast<size_t>(ow));
  std::vector<uint8_t> out(static_cast<size_t>(ow) * channels);
  progress_begin(tr("Printing"));
  for (int32_t oy = 0; oy < oh; ++oy) {
    progress_step(oy, oh - 1);
    // Asking for Esc pumps the events: every 16 rows is often enough for a hand.
    if ((oy & 15) == 15 && progress_cancelled()) {
      // Every exit after progress_begin, a failed row included, has to pass through progress_end.
      progress_end();
      return false;
    }
    if (ow == w && oh == h) {
      // Every pixel goes to the page as it is: no averaging to pay for.
      if (!image_composite_rgbt_row(image, oy, 0, w, row.data())) {
        progress_end();
        return false;
      }
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = &row[static_cast<size_t>(x) * 4];
        const uint8_t r = print_on_paper(p[0], p[3]), g = print_on_paper(p[1], p[3]), b = print_on_paper(p[2], p[3]);
        if (channels == 1) {
          out[x] = print_grey(r, g, b);
        } else {
          out[3 * x] = r, out[3 * x + 1] = g, out[3 * x + 2] = b;
        }
      }
      zip.put(out.data(), out.size(), Z_NO_FLUSH);
      continue;
    }
    // The bands join without gap or overlap: 10 source rows on 4 page rows give 0-1, 2-4, 5-6 and
    // 7-9. The product is taken in 64 bits because row times height can pass 32 bits.
    const int32_t y1 = static_cast<int32_t>(int64_t{oy} * h / oh);
    const int32_t y2 = std::max(y1 + 1, static_cast<int32_t>(int64_t{oy + 1} * h / oh));
    std::fill(sums.begin(), sums.end(), 0);
    std::fill(counts.begin(), counts.end(), 0);
    for (int32_t y = y1; y < y2; ++y) {
      if (!image_composite_rgbt_row(image, y, 0, w, row.data())) {
        progress_end();
        return false;
      }
      for (int32_t ox = 0, x = 0; ox < ow; ++ox) {
        // Columns are split by the same rule as the rows, and each page pixel covers at least one
        // source pixel.
        const int32_t x2 = std::max(static_cast<int32_t>(int64_t{ox + 1} * w / ow),
                                    static_cast<int32_t>(int64_t{ox} * w / ow) + 1);
        for (x = static_cast<int32_t>(int64_t{ox} * w / ow); x < x2; ++x) {
          const uint8_t* p = &row[static_cast<size_t>(x) * 4];
          sums[3 * ox] += print_on_paper(p[0], p[3]);
          sums[3 * ox + 1] += print_on_paper(p[1], p[3]);
          sums[3 * ox + 2] += print_on_paper(p[2], p[3]);
          // Counts over all rows of the band, so a pixel covering 3 columns and 2 rows ends at 6.
          ++counts[ox];
        }
      }
    }
    for (int32_t ox = 0; ox < ow; ++ox) {
      const uint64_t n = counts[ox];
      uint32_t c[3];
      // Rounds to the nearest whole, halves up: a sum of 7 over 2 pixels gives (14 + 2) / 4 = 4.
      // The count is at least 1, so the division is defined.
      for (int k = 0; k < 3; ++k) c[k] = static_cast<uint32_t>((sums[3 * ox + k] * 2 + n) / (2 * n));
      if (channels == 1) {
        out[ox] = print_grey(c[0], c[1], c[2]);
      } else {
        for (int k = 0; k < 3; ++k) out[3 * ox + k] = static_cast<uint8_t>(c[k]);
      }
    }
    zip.put(out.data(), out.size(), Z_NO_FLUSH);
  }
  // Writes out what zlib still holds and the stream's end; without it the picture data would be
  // cut short.
  zip.put(nullptr, 0, Z_FINISH);
  progress_end();
  return true;
}

}  // namespace

void print_page_size(double& width, double& height) {
  constexpr double sizes_mm[3][2] = {{210, 297}, {148, 210}, {110, 220}};
  // A4 stands for any paper number outside 1 to 4.
  double w = 210, h = 297;
  if (print_paper >= 1 && print_paper <= 3) {
    w = sizes_mm[print_paper - 1][0];
    h = sizes_mm[print_paper - 1][1];
  } else if (print_paper == 4 && print_custom_width > 0 && print_custom_height > 0) {
    w = print_custom_width;
    h = print_custom_height;
  }
  width = w * points_per_mm;
  height = h * points_per_mm;
  // Done last, so it turns custom sheets too: A4 is 595.28 x 841.89 points upright and 841.89 x
  // 595.28 on its side.
  if (print_orientation == 2) std::swap(width, height);
}

bool print_layout(int32_t image, tprintlayout& l) {
  const timagerecord* r = image_record(image);
  // Refusing empty sizes also keeps the clamps below valid, whose upper bounds must not fall under
  // 1.
  if (!r || r->width <= 0 || r->height <= 0) return false;
  print_page_size(l.page_width, l.page_height);
  const double scale = std::clamp(static_cast<double>(print_scale), 1.0, 200.0) / 100.0;
  // A missing resolution counts as 72, one pixel to a point. At 300 per inch, 3000 pixels are 10
  // inches or 720 points, and 360 at a scale of 50.
  const double hres = r->horizontal_resolution > 0 ? r->horizontal_resolution : 72.0;
  const double vres = r->vertical_resolution > 0 ? r->vertical_resolution : 72.0;
  l.width = r->width / hres * 72.0 * scale;
  l.height = r->height / vres * 72.0 * scale;
  l.x = print_left;
  // print_top counts down from the page's top but PDF counts up: 841.89 - 12 - 360 puts the lower
  // edge at 469.89. An image reaching below the page gets a negative y.
  l.y = l.page_height - print_top - l.height;
  // Never more pixels than the quality's resolution asks for, never more than the image has.
  const double dpi = std::max(1, quality_dpi(print_quality));
  // 360 points at 300 dpi ask for 1500 pixels. Taking off 1e-9 keeps a product that floating point
  // left a hair above 1500 from becoming 1501.
  l.pixels_wide = static_cast<int32_t>(std::clamp(std::ceil(l.width / 72.0 * dpi - 1e-9), 1.0, double(r->width)));
  l.pixels_high = static_cast<int32_t>(std::clamp(std::ceil(l.height / 72.0 * dpi - 1e-9), 1.0, double(r->height)));
  return true;
}

bool print_pdf(int32_t image, std::string& pdf) {
  pdf.clear();
  tprintlayout l;
  if (!print_layout(image, l)) return false;
  const int32_t channels = print_color_mode == 1 ? 1 : 3;
  tpdfdeflate zip;
  if (!zip.open()) return false;
  const bool done = print_picture_rows(image, l, channels, zip);
  // Comes before the test of done, so zlib's memory is released for a stopped job too.
  zip.close();
  if (!done) return false;

  // A PDF image fills a unit square; the cm matrix stretches it to the size in points and moves it
  // to its corner.
  const std::string content = "q\n" + pdf_number(l.width) + " 0 0 " + pdf_number(l.height) + " " +
                              pdf_number(l.x) + " " + pdf_number(l.y) + " cm\n/Im1 Do\nQ\n";
  std::vector<size_t> offsets;
  pdf.reserve(zip.out.size() + 2048);
  pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  // The offset is noted before the text is added, and the order of the calls gives the numbers 1
  // to 5. References such as "4 0 R" are written by hand, so reordering the calls breaks them.
  auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pdf_number(l.page_width) + " " +
         pdf_number(l.page_height) + "] /Resources << /XObject << /Im1 4 0 R >> >> /Contents 5 0 R >>");
  object("<< /Type /XObject /Subtype /Image /Width " + std::to_string(l.pixels_wide) + " /Height " +
         std::to_string(l.pixels_high) + " /ColorSpace " + (channels == 1 ? "/DeviceGray" : "/DeviceRGB") +
         " /BitsPerComponent 8 /Filter /FlateDecode /Length " + std::to_string(zip.out.size()) +
         " >>\nstream\n" + zip.out + "\nendstream");
  // The content already ends in a newline, so none is put before endstream.
  object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  const size_t xref = pdf.size();
  // The table has one entry more than there are objects: entry 0 is the head of the free list.
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t o : offsets) {
    char line[24];
    // PDF wants entries of exactly 20 bytes, which is why a space stands before the newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return true;
}
