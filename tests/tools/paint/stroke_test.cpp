// Strokes from scripted pointer samples on an image shown at 100 % in a window whose picture lies at
// (100, 100) on the screen: a click, the opacity of the stroke layer and its undo, spacing across
// segments, the in-place strokes of the eraser and of a selection, the clone offset and the frozen
// composite of "Clone all layers", and every refusal, which leaves image and history as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

#include "image/records/bounds.h"
#include "os/clock.h"
#include "render/compositor/render_road.h"
#include "tools/paint/brush_dabs.h"
#include "tools/paint/clone_dabs.h"
#include "tools/paint/paint_hooks.h"
#include "tools/paint/stroke.h"
#include "paint_fixture.h"
#include "support/wait.h"

namespace {

constexpr int32_t ox = 100, oy = 100;

class Stroke : public PaintTest {
 protected:
  // An image of the size at 100 % in a window, its picture's corner at (ox, oy).
  int32_t shown_image(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t t = 0) {
    const int32_t image = rgb_image(width, height, r, g, b, t);
    show(image);
    return image;
  }
  void show(int32_t image) {
    const timagerecord& r = image_table[image];
    window_for(image, ox - 10, oy - 30, ox + r.width + 40, oy + r.height + 40, ox, oy, ox + r.width - 1,
               oy + r.height - 1);
  }
  // A white image of 30 x 20, shown, under a current layer of 10 x 10 at (20, 10): the image
  // unmodified and rendered, the brush a stamp of 3 x 3.
  int32_t image_with_upper_layer() {
    const int32_t image = shown_image(30, 20, 255, 255, 255);
    install_solid_stamp(3, 3);
    const int32_t upper = add_layer(image, 10, 10, 255, 255, 255, 255);
    image_layer(image, upper)->x = 20;
    image_layer(image, upper)->y = 10;
    image_table[image].modified = 0;
    invalidate_image(image);
    waitwhilerender(image);
    return image;
  }
  // Scripts the stroke through the image points and runs it.
  void paint(int32_t image, const std::vector<std::pair<int32_t, int32_t>>& points) {
    script_stroke(ox, oy, points);
    clickedimage_brush(image, points.front().first, points.front().second);
  }
};

TEST_F(Stroke, AClickIsOneDabAndOneHistoryStepNamedAfterTheTool) {
  const int32_t image = shown_image(9, 9, 255, 255, 255);
  install_solid_stamp(3, 3);
  paint(image, {{4, 4}});
  EXPECT_EQ(dab_counter, 1);
  EXPECT_EQ(image_table[image].layer_count, 1) << "the stroke layer is merged";
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"brush"});
  EXPECT_EQ(pixel_at(image, 1, 4, 4), (tbytes{0, 0, 0, 0}));
  EXPECT_EQ(pixel_at(image, 1, 2, 4), (tbytes{255, 255, 255, 0}));
  EXPECT_TRUE(image_table[image].modified);
  EXPECT_EQ(painting_active, 0);
  EXPECT_EQ(pen_sampling, 0);
}

TEST_F(Stroke, HalfPressureBlackOnWhiteGives127AndUndoGivesBackEveryByte) {
  const int32_t image = shown_image(20, 10, 255, 255, 255);
  const tbytes before = layer_pixels(image, 1);
  brush_pressure = 50;
  paint(image, {{2, 5}, {9, 5}, {17, 5}});
  EXPECT_EQ(pixel_at(image, 1, 2, 5), (tbytes{127, 127, 127, 0}));
  EXPECT_EQ(pixel_at(image, 1, 9, 5), (tbytes{127, 127, 127, 0}));
  EXPECT_EQ(pixel_at(image, 1, 17, 5), (tbytes{127, 127, 127, 0}));
  EXPECT_EQ(pixel_at(image, 1, 9, 4), (tbytes{255, 255, 255, 0}));
  ASSERT_EQ(undo_history[image].step_count, 1);
  undo(image);
  EXPECT_EQ(layer_pixels(image, 1), before);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

// An upper layer that covers part of the image (moved, or smaller than it) can keep paint only on
// its pixels: a stroke beside it lays no dab, records no step and leaves the image unmodified; a
// stroke across its edge paints on it alone, as one step.
TEST_F(Stroke, PaintBesideTheLayersPixelsIsNeitherShownNorRecorded) {
  const int32_t image = image_with_upper_layer();
  timagerecord& r = image_table[image];
  const int32_t upper = r.current_layer;
  auto composite = [&] {
    tbytes all(size_t(r.width) * r.height * 4);
    EXPECT_TRUE(vbuffer_read(r.display_composite, 0, all.data(), int64_t(all.size())));
    return all;
  };
  const tbytes shown = composite();

  paint(image, {{3, 3}, {10, 5}, {12, 16}});
  EXPECT_EQ(dab_counter, 0) << "no dab away from the layer's pixels";
  EXPECT_TRUE(history_descriptions(image).empty());
  EXPECT_EQ(r.layer_count, 2) << "the stroke layer is gone";
  EXPECT_EQ(r.modified, 0);
  EXPECT_EQ(composite(), shown);

  paint(image, {{15, 14}, {24, 14}});
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"brush"});
  EXPECT_EQ(pixel_at(image, upper, 2, 4), (tbytes{0, 0, 0, 0})) << "image pixel (22, 14)";
  EXPECT_EQ(pixel_at(image, 1, 15, 14), (tbytes{255, 255, 255, 0})) << "the layer below keeps its pixels";
  EXPECT_EQ(r.modified, -1);
}

// A stroke taken back at its release still moved the change stamp on, so the stamp stays ahead of
// what was measured during the stroke: a content box measured then is measured again after the
// next change. The stamp starts far ahead of the clock, so each change is exactly one step on.
TEST_F(Stroke, AStrokeTakenBackLeavesTheChangeStampAheadOfWhatWasMeasuredDuringIt) {
  const int32_t image = image_with_upper_layer();
  timagerecord& r = image_table[image];
  r.change_stamp = static_cast<int32_t>(get_ticks() + 100000000u);
  const int32_t before = r.change_stamp;
  static int32_t during;
  static int32_t measured_image;
  during = before;
  measured_image = image;
  void (*const kept_hook)() = layers_changed_hook;
  // The highest stamp the layers' news bring during the stroke, with the bottom layer's box
  // measured at it.
  layers_changed_hook = [] {
    const int32_t now = image_table[measured_image].change_stamp;
    if (now - during <= 0) return;
    during = now;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    layer_content_box(measured_image, 1, x1, y1, x2, y2, false);
  };
  paint(image, {{3, 3}, {10, 5}});
  layers_changed_hook = kept_hook;
  ASSERT_TRUE(history_descriptions(image).empty()) << "the stroke was taken back";
  EXPECT_EQ(r.modified, 0);
  ASSERT_GT(during - before, 0) << "the stroke stamped its start";
  EXPECT_GE(r.change_stamp - during, 0) << "the stamp went back to before the stroke";

  // The bottom layer's left half made transparent, as a change stamped by the one rule.
  tbytes pixels = layer_pixels(image, 1);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 15; ++x) pixels[size_t(y * 30 + x) * 4 + 3] = 255;
  write_layer(image, 1, pixels);
  stamp_image_change(r);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  layer_content_box(image, 1, x1, y1, x2, y2, false);
  EXPECT_EQ(x1, 15) << "the box measured during the stroke was taken as current";
  EXPECT_EQ(x2, 29);
}

TEST_F(Stroke, SpacingCountsWalkPointsAcrossTheSegmentsOfAStroke) {
  const int32_t image = shown_image(40, 5, 255, 255, 255);
  brush_spacing = 3;
  paint(image, {{10, 2}, {15, 2}, {25, 2}});
  std::vector<int32_t> painted;
  for (int32_t x = 0; x < 40; ++x)
    if (pixel_at(image, 1, x, 2)[0] == 0) painted.push_back(x);
  EXPECT_EQ(painted, (std::vector<int32_t>{10, 14, 17, 21, 25}));
}

TEST_F(Stroke, TheEraserOnTheBottomLayerPaintsTheBackgroundAndOnAnUpperOneErasesToTransparency) {
  const int32_t image = shown_image(12, 5, 10, 20, 30);
  set_active_color_rgb(2, 200, 210, 220);
  current_tool = tool_eraser;
  paint(image, {{2, 2}});
  EXPECT_EQ(pixel_at(image, 1, 2, 2), (tbytes{200, 210, 220, 0}));
  EXPECT_EQ(image_table[image].layer_count, 1);

  const int32_t upper = add_layer(image, 12, 5, 0, 0, 0, 0);
  write_layer(image, upper, tbytes(12 * 5 * 4, 7));
  paint(image, {{6, 2}});
  EXPECT_EQ(pixel_at(image, upper, 6, 2), (tbytes{7, 7, 7, 255})) << "colours kept, made clear";
  EXPECT_EQ(image_table[image].layer_count, 2);
  EXPECT_EQ(history_descriptions(image), (std::vector<std::string>{"eraser", "eraser"}));
  // The in-place step was recorded before the stroke: undo gives the pixel back.
  undo(image);
  EXPECT_EQ(pixel_at(image, upper, 6, 2), (tbytes{7, 7, 7, 7}));
}

TEST_F(Stroke, EditingTheSelectionPaintsItDirectlyWithItsStepRecordedFirst) {
  const int32_t image = shown_image(10, 10, 255, 255, 255);
  timagerecord& r = image_table[image];
  ASSERT_TRUE(vbuffer_alloc(r.selection_mask, 100, 10));
  const tbytes empty(10, 0);
  for (int32_t y = 0; y < 10; ++y) ASSERT_TRUE(vbuffer_write(empty.data(), 10, r.selection_mask, y * 10));
  r.selection_width = r.selection_height = 10;
  r.has_selection = -1;
  r.edit_target = edit_target_selection;
  set_active_color_rgb(1, 255, 255, 255);
  paint(image, {{3, 3}});
  uint8_t v = 0;
  ASSERT_TRUE(vbuffer_read(r.selection_mask, 33, &v, 1));
  EXPECT_EQ(v, 255);
  ASSERT_TRUE(vbuffer_read(r.selection_mask, 34, &v, 1));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(r.layer_count, 1) << "no stroke layer";
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"brush"});
  undo(image);
  ASSERT_TRUE(vbuffer_read(r.selection_mask, 33, &v, 1));
  EXPECT_EQ(v, 0);
}

TEST_F(Stroke, TheCloneOffsetIsFixedByTheFirstStrokeAndKeptByTheNext) {
  const int32_t image = shown_image(30, 10, 0, 0, 0);
  tbytes source;
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 30; ++x) source.insert(source.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 0});
  write_layer(image, 1, source);
  current_tool = tool_stamp;
  set_clone_source(image, 2, 2);
  paint(image, {{12, 5}});
  EXPECT_EQ(clone_state, 2);
  EXPECT_EQ(clone_offset_x, 10);
  EXPECT_EQ(clone_offset_y, 3);
  EXPECT_EQ(pixel_at(image, 1, 12, 5), (tbytes{2, 2, 0, 0})) << "the first stroke copies from the source point";
  paint(image, {{20, 8}});
  EXPECT_EQ(pixel_at(image, 1, 20, 8), (tbytes{10, 5, 0, 0})) << "the second copies at the same offset";
  EXPECT_EQ(history_descriptions(image), (std::vector<std::string>{"clone", "clone"}));
}

TEST_F(Stroke, CloneAllLayersOnItsOwnImageReadsTheCompositeAsItWasBeforeTheStroke) {
  const int32_t image = shown_image(30, 3, 0, 0, 0);
  tbytes source;
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 30; ++x) source.insert(source.end(), {static_cast<uint8_t>(8 * x), 0, 0, 0});
  write_layer(image, 1, source);
  invalidate_image(image);
  waitwhilerender(image);
  current_tool = tool_stamp;
  clone_all_layers = -1;
  set_clone_source(image, 4, 1);
  paint(image, {{5, 1}, {10, 1}, {15, 1}, {20, 1}});
  // Each point copies the pixel one to its left as it was: never the stroke's own paint.
  for (int32_t x = 5; x <= 20; ++x) EXPECT_EQ(pixel_at(image, 1, x, 1)[0], 8 * (x - 1)) << x;
  EXPECT_EQ(composite_read_override, 0) << "the frozen copy is released";
}

TEST_F(Stroke, TheStrokeBoxIsCutToTheImageForTheMergeAndTheHistory) {
  const int32_t image = shown_image(10, 10, 255, 255, 255);
  install_solid_stamp(5, 5);
  paint(image, {{0, 0}});
  ASSERT_EQ(undo_history[image].step_count, 1);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{0, 0, 0, 0}));
  EXPECT_EQ(pixel_at(image, 1, 2, 2), (tbytes{0, 0, 0, 0}));
  EXPECT_EQ(pixel_at(image, 1, 3, 3), (tbytes{255, 255, 255, 0}));
  undo(image);
  EXPECT_EQ(pixel_at(image, 1, 0, 0), (tbytes{255, 255, 255, 0}));
}

// ---- Refusals ----

struct trefusal {
  const char* name;
  void (*arrange)(int32_t image);
  const char* message;  // the queued text, "" for none
  int layout = 0;       // the painted image's layout (index into test_layouts)
};

void no_source(int32_t) { current_tool = tool_stamp; }

const trefusal refusals[] = {
    {"pixels locked", [](int32_t image) { image_table[image].layers[0].locks |= layer_lock_pixels; },
     "Cannot use this tool on this layer because its content is not directly editable."},
    {"layer set", [](int32_t image) { image_table[image].layers[0].kind = layer_kind_set; },
     "Cannot use this tool on this layer because its content is not directly editable."},
    {"no brushes", [](int32_t) { brush_count = 0; }, "There are no brushes installed."},
    {"full-colour brush with the airbrush",
     [](int32_t) {
       PaintTest::install_stamp(1, 1, {1, 2, 3, 0}, true);
       current_tool = tool_airbrush;
     },
     "This tool cannot be used with a full color brush."},
    {"stamp without a source", no_source, "!First select clone source by right clicking in image."},
    {"clone source layer removed",
     [](int32_t image) {
       current_tool = tool_stamp;
       const int32_t other = create_image(4, 4, "source", 72.0f, 2, color_model_rgb);
       set_clone_source(other, 1, 1);
       image_table[other].layers[0].random_id = 1;  // the chosen layer is gone
       (void)image;
     },
     "!First select clone source by right clicking in image."},
    {"clone across colour models",
     [](int32_t) {
       current_tool = tool_stamp;
       const int32_t other = create_image(4, 4, "source", 72.0f, 2, color_model_lab);
       set_clone_source(other, 1, 1);
     },
     "This tool cannot be used with this image color mode."},
    {"transparent erase of a transparency-locked layer",
     [](int32_t image) {
       current_tool = tool_eraser;
       const int32_t upper = add_layer(image, 8, 8, 1, 2, 3, 0);
       image_table[image].layers[upper - 1].locks |= layer_lock_transparency;
     },
     "!You cannot perform transparent erase on this;layer while it has locked transparency."},
    {"pattern without a pattern", [](int32_t) { paint_mode = paint_mode_pattern; }, "There are no patterns installed."},
    {"pattern on 8-bit grey",
     [](int32_t) {
       PaintTest::install_pattern(1, 1, {1, 2, 3});
       paint_mode = paint_mode_pattern;
     },
     "This tool cannot be used with this image color mode.", 3},
    {"gradient on 16-bit RGB", [](int32_t) { paint_mode = paint_mode_gradient; },
     "This tool cannot be used with this image color mode.", 4},
    {"full-colour brush on HDR", [](int32_t) { PaintTest::install_stamp(1, 1, {1, 2, 3, 0}, true); },
     "This tool cannot be used with this image color mode.", 8},
    {"paint mode outside 1..6", [](int32_t) { paint_mode = 7; }, ""},
    {"brush effect that does not serve the image",
     [](int32_t) {
       static tbrushfxrecord kind{};
       kind.name = "Needs Lab";
       kind.flags = 16;
       brushfx_table[1] = &kind;
       brushfx_count = 1;
       current_brushfx = 1;
       current_tool = tool_brushfx;
       brushfx_dabselect_hook = [](tdabproc& dab) { dab = dab_of<flow_brush, paint_mode_color>; };
     },
     "!Selected BrushFX cannot be used with this image color mode.", 3},
    {"brush effect without a kind", [](int32_t) { current_tool = tool_brushfx; current_brushfx = 0; }, ""},
};

class StrokeRefusal : public Stroke, public ::testing::WithParamInterface<trefusal> {};

TEST_P(StrokeRefusal, LeavesImageAndHistoryUnchanged) {
  const trefusal& c = GetParam();
  const ttestlayout& lay = test_layouts[c.layout];
  tbytes pixel(static_cast<size_t>(lay.bpp), 90);
  pixel[static_cast<size_t>(lay.t)] = 0;
  const int32_t image = image_of(lay, 8, 8, pixel);
  show(image);
  c.arrange(image);
  const timagerecord& r = image_table[image];
  const int32_t layers = r.layer_count, modified = r.modified;
  std::vector<tbytes> pixels;
  for (int32_t l = 1; l <= layers; ++l) pixels.push_back(layer_pixels(image, l));
  paint(image, {{3, 3}, {6, 6}});
  EXPECT_EQ(r.layer_count, layers);
  for (int32_t l = 1; l <= layers; ++l) EXPECT_EQ(layer_pixels(image, l), pixels[static_cast<size_t>(l - 1)]) << l;
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(r.modified, modified);
  EXPECT_FALSE(mouse_left) << "the release was awaited";
  const std::vector<std::string> messages = take_messages();
  if (*c.message)
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
  else
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Stroke, StrokeRefusal, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<trefusal>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST_F(Stroke, WithoutMemoryForTheStrokeLayerTheStrokeIsRefused) {
  const int32_t image = shown_image(8, 8, 90, 91, 92);
  const tbytes before = layer_pixels(image, 1);
  std::vector<tvbufferhandle> taken;
  for (;;) {
    tvbufferhandle h = 0;
    if (!vbuffer_alloc(h, 16, 16)) break;
    taken.push_back(h);
  }
  int64_t needed = -1;
  static int64_t reported = -1;
  memory_error_hook = [](int64_t n, int64_t) { reported = n; };
  paint(image, {{3, 3}});
  needed = reported;
  memory_error_hook = nullptr;
  for (tvbufferhandle& h : taken) vbuffer_free(h);
  EXPECT_EQ(needed, 8 * 8 * 4) << "the memory message names the stroke layer's size";
  EXPECT_EQ(image_table[image].layer_count, 1);
  EXPECT_EQ(layer_pixels(image, 1), before);
  EXPECT_EQ(undo_history[image].step_count, 0);
}


// ---- Brush effects, pen pressure and the held airbrush ----

// What the layer under the dabs looked like while a stroke painted.
struct tseen {
  int32_t layers = 0, blend = 0, transparency = 0, dabs = 0;
} seen;

void seeing_dab(int32_t x, int32_t y) {
  const timagerecord& r = image_table[stroke_image];
  const tlayerrecord& l = r.layers[r.current_layer - 1];
  seen = {r.layer_count, l.blend_mode, l.transparency, seen.dabs + 1};
  dab_brush_color(x, y);
}

tbrushfxrecord effect_kinds[31];

void choose_brush_effect(int32_t kind, uint32_t flags, const char* library = "") {
  for (int32_t k = 1; k <= 30; ++k) brushfx_table[k] = &effect_kinds[k];
  brushfx_count = 30;
  effect_kinds[kind].flags = flags;
  effect_kinds[kind].library_file = library;
  current_brushfx = kind;
  current_tool = tool_brushfx;
  brushfx_dabselect_hook = [](tdabproc& dab) { dab = seeing_dab; };
  seen = {};
}

TEST_F(Stroke, TheDodgeToolPaintsOnAStrokeLayerInColorDodgeAtItsAmount) {
  const int32_t image = shown_image(8, 8, 100, 100, 100);
  choose_brush_effect(17, 0x40);
  brushfx_dodge_amount = 30;
  paint(image, {{3, 3}});
  EXPECT_EQ(seen.layers, 2);
  EXPECT_EQ(seen.blend, blend_colordodge);
  EXPECT_EQ(seen.transparency, 179) << "255 - round(30 x 2.55)";
  EXPECT_EQ(image_table[image].layer_count, 1);
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"brush FX"});
}

TEST_F(Stroke, ABrushEffectThatPaintsInPlaceRecordsItsStepFirst) {
  const int32_t image = shown_image(8, 8, 100, 100, 100);
  choose_brush_effect(10, 1);
  paint(image, {{3, 3}});
  EXPECT_EQ(seen.layers, 1) << "no stroke layer";
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"brush FX"});
  undo(image);
  EXPECT_EQ(pixel_at(image, 1, 3, 3), (tbytes{100, 100, 100, 0}));
}

TEST_F(Stroke, HotWaxPaintsOnALayerOfItsOwnMergedAtTheRelease) {
  const int32_t image = shown_image(8, 8, 100, 100, 100);
  choose_brush_effect(26, 1);
  paint(image, {{3, 3}});
  EXPECT_EQ(seen.layers, 2);
  EXPECT_EQ(seen.blend, blend_normal);
  EXPECT_EQ(seen.transparency, 0);
  EXPECT_EQ(image_table[image].layer_count, 1);
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"brush FX"});
  EXPECT_EQ(pixel_at(image, 1, 3, 3), (tbytes{0, 0, 0, 0}));
}

TEST_F(Stroke, ABrushEffectWhoseLibraryDoesNotLoadPaintsNothing) {
  const int32_t image = shown_image(8, 8, 100, 100, 100);
  choose_brush_effect(5, 1, "effects.so");
  static int32_t loads = 0, frees = 0;
  loadbrush_dll_hook = [](std::string_view) { return ++loads, false; };
  freebrush_dll_hook = [] { ++frees; };
  paint(image, {{3, 3}});
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(frees, 1) << "the stroke's end unloads whatever the loader left";
  EXPECT_EQ(seen.dabs, 0);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_TRUE(take_messages().empty()) << "the loader reports its own failure";
}

// A brush of its parameters, built as the brush library builds it: size 1 grows with the pressure.
int32_t painted_with_pressure(int32_t image, int32_t (*max_pressure)()) {
  tbrushrecord b;
  b.name = "grows";
  b.size = 1;
  b.hardness = 255;
  b.shape_kind = brush_shape_circle;
  brush_table.clear();
  brush_table.push_back(std::move(b));
  brush_count = 1;
  active_brush = 1;
  build_brush_shape(1);
  brush_pressure_scale = 100;
  pen_pressure = 0.5f;
  tablet_max_pressure_hook = max_pressure;
  script_stroke(ox, oy, {{20, 20}, {24, 20}});
  clickedimage_brush(image, 20, 20);
  pen_pressure = 0.0f;
  EXPECT_EQ(brush_at(1).size, 1) << "the size at the start is put back";
  int32_t n = 0;
  const tbytes all = PaintTest::layer_pixels(image, 1);
  for (size_t i = 0; i < all.size(); i += 4) n += all[i] == 0;
  return n;
}

TEST_F(Stroke, PenPressureGrowsTheBrushOnlyWithATabletThatGivesItsLargestPressure) {
  const int32_t image = shown_image(60, 40, 255, 255, 255);
  const int32_t without_tablet = painted_with_pressure(image, [] { return 0; });
  EXPECT_GT(without_tablet, 0);
  EXPECT_LE(without_tablet, 5) << "largest pressure 0: the size stays 1";
  const int32_t with_tablet = painted_with_pressure(image, [] { return 1; });
  EXPECT_GT(with_tablet, 500) << "half of the largest pressure at scale 100: size 51";
  tablet_max_pressure_hook = nullptr;
}

// The dabs of the stroke so far, as the GUI thread saw them at its last sample.
std::atomic<int32_t> dabs_seen{0};

TEST_F(Stroke, TheAirbrushHeldStillKeepsAddingPaint) {
  const int32_t image = shown_image(10, 10, 255, 255, 255);
  current_tool = tool_airbrush;
  press_now(ox + 5, oy + 5);
  dabs_seen = 0;
  // Asked once per sample of the stroke, on the GUI thread; a tablet without pressure.
  tablet_max_pressure_hook = [] {
    dabs_seen = dab_counter;
    return 0;
  };
  // The hand lets go once the stroke has laid three dabs, from outside the stroke's loop, as a
  // user's would: no pointer event comes meanwhile, the stroke only polls and must add the paint by
  // itself.
  std::atomic<bool> added{false};
  std::thread letting_go([&] {
    added = wait_until([] { return dabs_seen >= 3; });
    push_button(SDL_MOUSEBUTTONUP, ox + 5, oy + 5);
  });
  clickedimage_brush(image, 5, 5);
  letting_go.join();
  tablet_max_pressure_hook = nullptr;
  EXPECT_TRUE(added.load()) << "a dab about every 50 ms while the pointer rests";
  EXPECT_LT(pixel_at(image, 1, 5, 5)[0], 195) << "more than two eighths of black";
}

}  // namespace
