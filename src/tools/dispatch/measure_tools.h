// The measuring tools of the pan tool and the transform tool's outline: the ruler (a length and an
// angle in the info bar), the colour sampler (averaged samples kept for the Tool options window)
// and the layer rotate tool (the marching outline of the layer's content until Esc, or a move of
// the layer for a press inside it). None of them changes the image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One colour sample: the image's model and bytes per channel, the point, the averaged pixel in the
// image's own layout, the image, and an unused int32.
struct tcolorsample {
  int32_t color_model;
  int32_t bytes_per_channel;
  int32_t x, y;
  uint8_t pixel[16];
  int32_t image;
  int32_t unused;
};
// "point sample" 1, "3x3 average" 2, "5x5 average" 3, "7x7 average" 4.
extern int32_t color_sample_size;
extern std::vector<tcolorsample> color_samples;
extern int32_t color_sample_count;

// The ruler's direction from screen point (sx, sy) to (ex, ey): the whole degree 0..359
// (counter-clockwise from the positive x axis, screen y down) whose point at the same length lies
// nearest (the first of equals).
int32_t ruler_angle(int32_t sx, int32_t sy, int32_t ex, int32_t ey);
// "x1,y1 x2,y2  len: 100.0px  ang: 90.0 deg".
std::string ruler_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double length, int32_t angle);
// The ruler: follows the pointer from the press until the left button is released.
void image_ruler(int32_t image);
// Takes an averaged sample at the pointer, then waits for the button's release.
void colorsampler_click(int32_t image);
// The sample of the square of radius color_sample_size - 1 around image point (x, y), each read
// clamped into the image; false when the image cannot be read.
bool take_color_sample(int32_t image, int32_t x, int32_t y, tcolorsample& sample);
// The rotate tool's press at image point (x, y).
void rotatelayer_tool(int32_t image, int32_t x, int32_t y);
