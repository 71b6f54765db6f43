// The plane-based layer styles against a scalar reference written from their rules: drop and inner
// shadow, outer and inner glow, bevel and emboss and stroke on an opaque square and a soft disc;
// the shadow's offset, opacity and spread; nothing outside the layer; the 3 x 3 rule of the thinnest
// outside stroke; and partial preparations that give the bytes of a whole one.
#include <gtest/gtest.h>

#include <utility>

#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "liveeffects/styles_fixture.h"

namespace {

// What the rules give for one plane member: the transparency (or coverage) plane blurred, then each
// pixel composed with the effect colour.
struct tstylecase {
  const char* name;
  int32_t kind;
  // The meaning of each index depends on the kind. Stroke: radius, opacity in percent, three
  // colour bytes, and 1 for inside. Bevel: distance, angle in degrees, size, opacity. Shadows and
  // glows: colour at 1 to 3, size at 4, opacity at 5, spread at 6; shadows add distance at 8 and
  // angle at 9.
  std::vector<int32_t> settings;
};

// Percent to the 0..255 scale, rounded: 40 gives 102, and 75 gives 191.25, so 191.
int32_t ref_percent(int32_t p) { return style_round(p * 2.55); }

// Lays colour c with transparency t (0 opaque, 255 empty) behind the pixel, whose own colour stays
// on top. An opaque pixel hides it and an empty one takes colour and transparency as they are.
void ref_behind(uint8_t* p, const uint8_t c[3], int32_t t) {
  const int32_t T = p[3];
  if (t >= 255 || T == 0) return;
  if (T == 255) {
    p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = uint8_t(t);
  } else if (t == 0) {
    // An opaque colour behind makes the result opaque. With T = 55, p = 100 and c = 0 the channel
    // becomes round(200 * 100 / 255) = 78.
    for (int i = 0; i < 3; ++i) p[i] = uint8_t(c[i] + style_round((255.0 - T) * (p[i] - c[i]) / 255.0));
    p[3] = 0;
  } else {
    // The first index is the lower transparency and the second the upper one; here the effect is
    // the lower. ref_over indexes the other way round because there the pixel is the lower.
    const toverentry& o = over_table[t][T];
    for (int i = 0; i < 3; ++i)
      p[i] = uint8_t(style_round(c[i] * o.lower_weight / 255.0) + style_round(p[i] * o.upper_weight / 255.0));
    p[3] = uint8_t(o.transparency);
  }
}

// Lays colour c over the pixel but never writes p[3], so the layer keeps its shape; empty pixels
// stay untouched.
void ref_over(uint8_t* p, const uint8_t c[3], int32_t t) {
  const int32_t T = p[3];
  if (T >= 255 || t >= 255) return;
  if (t == 0) {
    p[0] = c[0], p[1] = c[1], p[2] = c[2];
  } else if (T == 0) {
    for (int i = 0; i < 3; ++i) p[i] = uint8_t(p[i] + style_round((255.0 - t) * (c[i] - p[i]) / 255.0));
  } else {
    const toverentry& o = over_table[T][t];
    for (int i = 0; i < 3; ++i)
      p[i] = uint8_t(style_round(p[i] * o.lower_weight / 255.0) + style_round(c[i] * o.upper_weight / 255.0));
  }
}

// Scales the coverage 255 - v by 1 + s / 50. With s = 50, v = 200 becomes 255 - 110 = 145, and v =
// 100 would be -55 and stops at 0. There is no upper limit: s below -50 can give more than 255,
// which the glow path takes as nothing to draw.
int32_t ref_spread(int32_t s, int32_t v) {
  const float f = 1.0f + float(s) / 50.0f;
  if (f == 1.0f) return v;
  return std::max(255 - style_round(double(f * float(255 - v))), 0);
}

// The reference result of one member on the picture (layer at the image origin).
tstylepicture reference(const tstylecase& c, const tstylepicture& in) {
  const int32_t w = in.width, h = in.height;
  const std::vector<int32_t>& s = c.settings;
  // Neighbourhoods are read from in or from the plane and results go to out, so a pixel already
  // composed can't influence a later one.
  tstylepicture out = in;
  // The inner styles blur coverage instead of transparency: deep inside the shape the plane stays
  // near 255, which draws nothing, and it falls towards the edge, where the colour shows.
  const bool coverage = c.kind == style_kind_inner_shadow || c.kind == style_kind_inner_glow;
  std::vector<uint8_t> plane(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) plane[size_t(y) * w + x] = coverage ? uint8_t(255 - in.t(x, y)) : in.t(x, y);
  auto at = [&](const std::vector<uint8_t>& pl, int32_t x, int32_t y) -> int32_t {
    return x < 0 || y < 0 || x >= w || y >= h ? 255 : pl[size_t(y) * w + x];
  };
  // The stroke takes no blur. It uses the least or greatest transparency in the square of 2r + 1
  // pixels round each pixel, with positions outside the picture counting as 255.
  if (c.kind == style_kind_stroke) {
    const int32_t r = s[0];
    const uint8_t col[3] = {uint8_t(s[2]), uint8_t(s[3]), uint8_t(s[4])};
    const int32_t op = ref_percent(s[1]);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        int32_t lo = 255, hi = 0;
        for (int32_t j = -r; j <= r; ++j)
          for (int32_t i = -r; i <= r; ++i) lo = std::min<int32_t>(lo, in.t(x + i, y + j)), hi = std::max<int32_t>(hi, in.t(x + i, y + j));
        // Inside, an empty neighbour makes hi 255 and v 0, so the stroke shows at full strength;
        // outside, an opaque neighbour does the same through lo.
        const int32_t v = s[5] == 1 ? 255 - hi : lo;
        // Opacity scales the coverage. At 60 % op is 153, so v = 0 gives t = 102, while v = 255
        // stays 255 and draws nothing.
        const int32_t t = 255 - style_round((255.0 - v) * op / 255.0);
        if (s[5] == 1) ref_over(out.at(x, y), col, t);
        else ref_behind(out.at(x, y), col, t);
      }
    return out;
  }
  const int32_t size = c.kind == style_kind_bevel ? s[2] : s[4];
  const std::vector<uint8_t> blurred = style_reference_blur(plane, w, h, size);
  if (c.kind == style_kind_bevel) {
    const double a = s[1] * M_PI / 180.0;
    // Whole-pixel offsets: distance 5 at 45 degrees is 3.54 each way, so 4 and 4; distance 3 at
    // 200 degrees gives -3 and -1.
    const int32_t dx = style_round(std::cos(a) * s[0]), dy = style_round(std::sin(a) * s[0]);
    const int32_t op = ref_percent(s[3]);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = out.at(x, y);
        if (p[3] == 255) continue;
        const int32_t A = at(blurred, x - dx, y - dy), B = at(blurred, x + dx, y + dy);
        // Each side is rounded before the subtraction; one rounding of the difference could be off
        // by one. With op = 191, A = 200 and B = 100 this is 150 - 75 = 75. Where both sides are
        // equal the pixel doesn't change.
        const int32_t d = style_round(A * op / 255.0) - style_round(B * op / 255.0);
        for (int i = 0; i < 3; ++i) p[i] = uint8_t(std::clamp(p[i] + d, 0, 255));
      }
    return out;
  }
  const bool shadow = c.kind == style_kind_drop_shadow || c.kind == style_kind_inner_shadow;
  int32_t dx = 0, dy = 0;
  // Glow cases carry only eight settings, so indices 8 and 9 may be read for shadows alone.
  if (shadow) {
    const double a = s[9] * M_PI / 180.0;
    dx = style_round(std::cos(a) * s[8]), dy = style_round(std::sin(a) * s[8]);
  }
  const uint8_t col[3] = {uint8_t(s[1]), uint8_t(s[2]), uint8_t(s[3])};
  const int32_t op = ref_percent(s[5]);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t px = x + dx, py = y + dy;
      // A shifted position outside the plane draws nothing, instead of reading a neighbouring row
      // or past the end.
      if (px < 0 || py < 0 || px >= w || py >= h) continue;
      const int32_t v = ref_spread(s[6], blurred[size_t(py) * w + px]);
      // Spread comes first, then opacity, and opacity only for shadows. Glows use the spread value
      // directly; the glow cases below all have opacity 100.
      const int32_t t = shadow ? 255 - style_round((255.0 - v) * op / 255.0) : v;
      uint8_t* p = out.at(x, y);
      if (c.kind == style_kind_drop_shadow || c.kind == style_kind_outer_glow) ref_behind(p, col, t);
      else ref_over(p, col, t);
    }
  return out;
}

// StylePrepare picks entries from this list by index, so a new case belongs at the end.
const std::vector<tstylecase> plane_cases = {
    {"drop shadow", style_kind_drop_shadow, {1, 10, 20, 200, 30, 75, 0, 0, 5, 225}},
    {"drop shadow spread", style_kind_drop_shadow, {1, 250, 0, 40, 22, 100, 50, 0, 3, 30}},
    {"inner shadow", style_kind_inner_shadow, {1, 0, 0, 0, 50, 75, 20, 0, 5, 225}},
    {"outer glow", style_kind_outer_glow, {1, 255, 255, 0, 40, 100, 0, 0}},
    {"outer glow spread", style_kind_outer_glow, {1, 0, 128, 255, 25, 100, 50, 0}},
    {"inner glow", style_kind_inner_glow, {1, 40, 250, 90, 35, 100, 10, 0}},
    {"bevel", style_kind_bevel, {5, 45, 50, 75}},
    {"bevel steep", style_kind_bevel, {3, 200, 15, 100}},
    {"stroke outside", style_kind_stroke, {2, 100, 255, 0, 0, 2}},
    {"stroke inside", style_kind_stroke, {3, 60, 0, 0, 255, 1}},
};

using StylePlanes = StylesTest;

TEST_F(StylePlanes, EveryMemberMatchesItsRulesOnASquareAndASoftDisc) {
  for (const tstylepicture& picture : {style_square(40, 40, 10, 10, 20), style_disc(40, 40)})
    for (const tstylecase& c : plane_cases) {
      make_image(picture);
      add_effect(c.kind, c.settings);
      prepare_all();
      const tstylepicture got = rendered();
      const tstylepicture want = reference(c, picture);
      // wrong counts all differing pixels, but the position is kept only for the first, because
      // the increment sits in the condition.
      int32_t wrong = 0, first_x = -1, first_y = -1;
      for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
          if (!std::equal(got.at(x, y), got.at(x, y) + 4, want.at(x, y)) && wrong++ == 0) first_x = x, first_y = y;
      EXPECT_EQ(wrong, 0) << c.name << " first at " << first_x << ", " << first_y;
      // Guards against an empty pass, where neither the style nor the reference draws anything.
      EXPECT_NE(got.bytes, picture.bytes) << c.name << " changes the picture";
      // make_image overwrites the image number, so each round has to free its own effects and
      // image first.
      free_layer_effects(image, 1);
      free_image(image);
    }
}

TEST_F(StylePlanes, TheDefaultShadowFallsFourPixelsRightAndBelowInItsPureColourAtFullOpacity) {
  const tstylepicture square = style_square(40, 40, 10, 10, 20);
  make_image(square);
  // A size of 1 keeps the plane sharp: v = 0 wherever the shifted square is opaque.
  const int32_t n = add_effect(style_kind_drop_shadow, {1, 9, 8, 7, 1, 100, 0, 0, 5, 225});
  prepare_all();
  // 5 * cos(225 degrees) is -3.54, rounded to -4. The offset says where the plane is read, so a
  // negative one moves the shadow right and down.
  EXPECT_EQ(get_effect_param(image, 1, n, 8), -4);
  EXPECT_EQ(get_effect_param(image, 1, n, 9), -4);
  EXPECT_EQ(get_effect_param(image, 1, n, 7), 255);
  const tstylepicture got = rendered();
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const bool in_square = x >= 10 && x < 30 && y >= 10 && y < 30;
      const bool in_shadow = x >= 14 && x < 34 && y >= 14 && y < 34;
      const std::vector<uint8_t> px(got.at(x, y), got.at(x, y) + 4);
      // The square is tested before the shadow because they overlap from 14 to 29, and there the
      // layer's own pixels win.
      if (in_square) EXPECT_EQ(px, std::vector<uint8_t>(square.at(x, y), square.at(x, y) + 4)) << x << "," << y;
      else if (in_shadow) EXPECT_EQ(px, (std::vector<uint8_t>{9, 8, 7, 0})) << x << "," << y;
      else EXPECT_EQ(px[3], 255) << x << "," << y;
    }
  // Opacity 0 leaves every pixel as it was.
  set_setting(n, 5, 0);
  // Opacity is held in the effect's prepared parameters, so the new setting needs another
  // preparation before rendering.
  prepare_all();
  EXPECT_EQ(rendered().bytes, square.bytes);
}

TEST_F(StylePlanes, SpreadFiftyDoublesTheCoverageBeforeTheOpacity) {
  make_image(style_disc(40, 40));
  const int32_t n = add_effect(style_kind_outer_glow, {1, 0, 0, 0, 60, 100, 0, 0});
  prepare_all();
  const std::vector<uint8_t> plane = plane_of(n);
  const tstylepicture plain = rendered();
  set_setting(n, 6, 50);
  // No preparation in between: spread is applied while rows are rendered, so the plane read above
  // still serves for every spread tried here.
  const tstylepicture spread = rendered();
  int32_t checked = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      if (style_disc(40, 40).t(x, y) != 255) continue;  // the glow lies behind: only empty pixels show it plainly
      const int32_t v = plane[size_t(y) * 40 + x];
      EXPECT_EQ(plain.at(x, y)[3], v);
      EXPECT_EQ(spread.at(x, y)[3], std::max(255 - 2 * (255 - v), 0)) << x << "," << y;
      // Counts only pixels the glow reaches, so that a plane full of 255 can't satisfy the test.
      checked += v < 255;
    }
  EXPECT_GT(checked, 100);
  // A file may carry any spread: one far below zero takes the glow away, one far above makes it
  // whole wherever the plane has any coverage.
  for (const auto& [setting, none] : {std::pair{-1000000000, true}, std::pair{1000000000, false}}) {
    set_setting(n, 6, setting);
    const tstylepicture far = rendered();
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        if (style_disc(40, 40).t(x, y) != 255) continue;
        const int32_t v = plane[size_t(y) * 40 + x];
        // One billion gives a factor of about twenty million, so even a coverage of 1 saturates to
        // opaque; only v = 255, with no coverage at all, stays empty.
        EXPECT_EQ(far.at(x, y)[3], none || v == 255 ? 255 : 0) << setting << " at " << x << "," << y;
      }
  }
}

TEST_F(StylePlanes, ALayerOpaqueOverItsRectangleShowsNoShadowOrGlowAndNothingLeavesIt) {
  // A 20 x 20 opaque layer at (10, 10) of a 40 x 40 image.
  const tstylepicture solid = style_square(20, 20, 0, 0, 20);
  make_image(solid, 40, 40, 10, 10);
  // Wide sizes and a spread of 40 make both styles strong at the layer's edge, where any drawing
  // beyond the rectangle would show.
  add_effect(style_kind_drop_shadow, {1, 0, 0, 0, 50, 100, 40, 0, 5, 225});
  add_effect(style_kind_outer_glow, {1, 0, 0, 0, 50, 100, 40, 0});
  prepare_all();
  const tstylepicture got = rendered();
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const bool on = x >= 10 && x < 30 && y >= 10 && y < 30;
      const std::vector<uint8_t> px(got.at(x, y), got.at(x, y) + 4);
      if (on) EXPECT_EQ(px, std::vector<uint8_t>(solid.at(x - 10, y - 10), solid.at(x - 10, y - 10) + 4));
      else EXPECT_EQ(px, (std::vector<uint8_t>{255, 255, 255, 255})) << x << "," << y;
    }
}

TEST_F(StylePlanes, TheThinnestOutsideStrokeFollowsTheThreeByThreeRule) {
  tstylepicture picture = style_square(30, 30, 8, 8, 12);
  // A lone opaque pixel and a notch, so corners and single pixels count too.
  picture.at(3, 3)[3] = 0;
  // This pixel lies in the square's top row, so it is empty with opaque neighbours and must be
  // filled with the stroke colour.
  picture.at(12, 8)[3] = 255;
  make_image(picture);
  add_effect(style_kind_stroke, {1, 100, 1, 2, 3, 2});
  prepare_all();
  const tstylepicture got = rendered();
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 30; ++x) {
      bool near = false;
      for (int32_t j = -1; j <= 1; ++j)
        for (int32_t i = -1; i <= 1; ++i) near = near || picture.t(x + i, y + j) == 0;
      const std::vector<uint8_t> px(got.at(x, y), got.at(x, y) + 4);
      if (picture.t(x, y) == 255 && near) EXPECT_EQ(px, (std::vector<uint8_t>{1, 2, 3, 0})) << x << "," << y;
      else EXPECT_EQ(px, std::vector<uint8_t>(picture.at(x, y), picture.at(x, y) + 4)) << x << "," << y;
    }
}

// A second effect of the same settings prepared whole is the yardstick of the first one's plane.
class StylePrepare : public StylesTest {
 protected:
  void expect_same_as_whole(int32_t n, const std::string& what) {
    // Copied out first because add_effect resizes the effect array that effect(n) refers into.
    const std::vector<int32_t> settings(effect(n).settings, effect(n).settings + effect(n).setting_count);
    const int32_t whole = add_effect(effect(n).kind, settings);
    // Only the new effect is prepared. Calling prepare_all here would also renew effect n and hide
    // the difference being looked for.
    effect(whole).prepare(image, 1, whole, 0, 0, image_table[image].width - 1, image_table[image].height - 1);
    const std::vector<uint8_t> part = plane_of(n), all = plane_of(whole);
    size_t first = 0;
    while (first < part.size() && first < all.size() && part[first] == all[first]) ++first;
    // Equality means the whole yardstick plane was matched. The column and row in the message hold
    // only for planes 64 wide, as in the test below.
    EXPECT_EQ(first, all.size()) << what << ": the first byte that differs, at column " << first % 64 << ", row "
                                 << first / 64;
    tlayerrecord* l = image_layer(image, 1);
    // Release goes by number, so it has to come while the effect is still counted. Lowering the
    // count then removes it, which works only because it is the last one.
    effect(whole).release(image, 1, whole);
    mem_free(effect(whole).settings);
    mem_free(effect(whole).params);
    l->effect_count = whole - 1;
  }
};

TEST_F(StylePrepare, APaintStrokeAndASizeChangeGiveTheBytesOfAWholePreparation) {
  const std::vector<tstylecase> cases = {plane_cases[0], plane_cases[2], plane_cases[3], plane_cases[5],
                                         plane_cases[6], plane_cases[8], plane_cases[9]};
  for (const tstylecase& c : cases) {
    make_image(style_disc(64, 48));
    const int32_t n = add_effect(c.kind, c.settings);
    prepare_all();
    // A dab: an opaque blot at the right, passed through the reach of the effects as painting does.
    tstylepicture dabbed = style_disc(64, 48);
    for (int32_t y = 20; y < 27; ++y)
      for (int32_t x = 50; x < 58; ++x) dabbed.at(x, y)[3] = 0;
    write_layer(dabbed);
    int32_t x1, y1, x2, y2;
    // Nothing else runs between the new pixels and the comparison, so this call itself must bring
    // plane n up to date. The box is inclusive: columns 50 to 57, rows 20 to 26.
    liveeffects_extent(image, 1, 50, 20, 57, 26, x1, y1, x2, y2);
    expect_same_as_whole(n, std::string(c.name) + " after a dab");
    // A size change, up and then down, applied as the editor does: prepared over the content box
    // grown by the old reach, then the reach under the new settings prepared again.
    const int32_t size_index = c.kind == style_kind_bevel ? 2 : c.kind == style_kind_stroke ? 0 : 4;
    // For the drop shadow the size goes from 30 to 90 and then to 7, each step starting from the
    // plane the previous one left.
    for (int32_t size : {c.settings[size_t(size_index)] * 3, 7}) {
      int32_t b1 = 0, c1 = 0, b2 = 0, c2 = 0;
      layer_content_box(image, 1, b1, c1, b2, c2, false);
      // Has to run before set_setting, while the effect still has its old size and reach.
      liveeffects_extent(image, 1, b1, c1, b2, c2, x1, y1, x2, y2);
      set_setting(n, size_index, size);
      effect(n).prepare(image, 1, n, x1, y1, x2, y2);
      // The returned box is not used; the call is made for the preparation it does under the new
      // size.
      liveeffects_extent(image, 1, x1, y1, x2, y2, b1, c1, b2, c2);
      expect_same_as_whole(n, std::string(c.name) + " at size " + std::to_string(size));
    }
    free_layer_effects(image, 1);
    free_image(image);
  }
}

TEST_F(StylePrepare, OpacityDistanceAndAngleRebuildTheStateColourAndSpreadDoNot) {
  struct tchange {
    int32_t index, value;
    bool rebuilds;
  };
  // The indices are opacity, distance, angle, colour and spread, in that order.
  for (tchange change : {tchange{5, 40, true}, tchange{8, 9, true}, tchange{9, 100, true}, tchange{1, 200, false},
                         tchange{6, 70, false}}) {
    make_image(style_square(40, 40, 10, 10, 20));
    const int32_t n = add_effect(style_kind_drop_shadow, {1, 0, 0, 0, 30, 75, 0, 0, 5, 225});
    prepare_all();
    // A mark in a corner of the plane that only a new whole plane wipes out.
    const tvbufferhandle plane = get_effect_param(image, 1, n, style_entry_plane);
    const uint8_t mark = 7;
    vbuffer_write(&mark, 1, plane, 0);
    set_setting(n, change.index, change.value);
    // The box is a few pixels far from byte 0, so a partial preparation leaves the mark standing.
    effect(n).prepare(image, 1, n, 30, 30, 31, 31);
    uint8_t now = 0;
    // The handle is fetched again because a rebuild may have put another plane in the entry.
    vbuffer_read(get_effect_param(image, 1, n, style_entry_plane), 0, &now, 1);
    EXPECT_EQ(now != mark, change.rebuilds) << "setting " << change.index;
    if (change.index == 5) {
      EXPECT_EQ(get_effect_param(image, 1, n, 7), 102) << "40 % is 102";
    }
    if (change.index == 8) {
      // 9 * cos(225 degrees) is -6.36, rounded to -6.
      EXPECT_EQ(get_effect_param(image, 1, n, 8), -6) << "distance 9 at 225 degrees";
    }
    free_layer_effects(image, 1);
    free_image(image);
  }
}

}  // namespace
