// What the render, animation and weather plug-ins share (see plugin_helpers.h).
#include "effects/frame/plugin_helpers.h"

#include <algorithm>
#include <cstring>

#include "effects/frame/gradient_table.h"
#include "os/rounding.h"

void blend_over(const tpluginapi* api, uint8_t* p, int32_t red, int32_t green, int32_t blue, int32_t t) {
  if (!api->composite_pixel) return;
  // The outputs start as p's own values, so a channel the procedure leaves unwritten stays as it
  // was.
  int32_t r = p[0], g = p[1], b = p[2], a = p[3];
  api->composite_pixel(p[0], p[1], p[2], p[3], red, green, blue, t, &r, &g, &b, &a);
  p[0] = uint8_t(r);
  p[1] = uint8_t(g);
  p[2] = uint8_t(b);
  p[3] = uint8_t(a);
}

// Nothing is clamped here, unlike in gradient_place: 200 percent gives 510.
int32_t percent_byte(int32_t percent) { return round_int((long double)percent * 2.55L); }

void option_color(const tpluginapi* api, int32_t index, int32_t rgb[3], int32_t red, int32_t green, int32_t blue) {
  // The fallback goes in first, so each early return below leaves a complete colour.
  rgb[0] = red;
  rgb[1] = green;
  rgb[2] = blue;
  if (!api || !api->options || index < 0 || index >= api->option_count) return;
  const toptionitem& item = api->options[index];
  if (!item.values || item.value_count < 3) return;
  for (int32_t c = 0; c < 3; ++c) rgb[c] = int32_t(item.values[c] & 0xFF);
}

void fill_rect_through(tpluginapi* api, int32_t image, int32_t layer, uint8_t* row, int32_t x1, int32_t y1,
                       int32_t x2, int32_t y2, uint32_t pixel) {
  if (!api || !api->layer_put_row || !row) return;
  // Both ends are inclusive, so a clipped span of 10..19 needs ten pixels, 40 bytes, in row.
  x1 = std::max(x1, api->x1);
  y1 = std::max(y1, api->y1);
  x2 = std::min(x2, api->x2);
  y2 = std::min(y2, api->y2);
  if (x2 < x1 || y2 < y1) return;
  // The row is filled once and put again for each y; its previous contents are lost.
  for (int32_t i = 0; i <= x2 - x1; ++i) std::memcpy(row + int64_t(i) * 4, &pixel, 4);
  for (int32_t y = y1; y <= y2; ++y) api->layer_put_row(image, layer, x1, y, x2, row);
}

void host_gradient_table(const tpluginapi* api, tgradienttable& table) {
  // Clearing here covers a missing gradient; the builder's result can be ignored because it also
  // leaves zeros when there are no stops.
  std::memset(&table, 0, sizeof table);
  if (api && api->gradient) build_gradient_table(*static_cast<const tgradientrecord*>(api->gradient), table);
}
