// The print job's document: one PDF page of the chosen paper and orientation holding the image at
// the chosen offsets and scale, at most at the quality's resolution, in colour or grey. The rows
// come from the composite reader, so every pixel layout prints its 8-bit RGB rows.
#pragma once
#include <cstdint>
#include <string>

// Where the image lands on the page, in points (1/72 inch) from the page's bottom-left corner as
// PDF counts, and the pixels the page's picture holds.
struct tprintlayout {
  double page_width, page_height;
  double x, y, width, height;
  int32_t pixels_wide, pixels_high;
};

// The page size in points of the paper and orientation settings (a custom format with a side of 0
// mm prints on A4).
void print_page_size(double& width, double& height);
// The layout of the image under the current print settings; false for an image not in use.
bool print_layout(int32_t image, tprintlayout& layout);
// The whole document into pdf; false (pdf emptied) for an image not in use or when the user
// stopped it with Esc. Shows progress.
bool print_pdf(int32_t image, std::string& pdf);
