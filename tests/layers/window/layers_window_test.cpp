// The Layers window: its built-in pictures (with a sheet of them for review), opening and closing
// with the remembered place, the painter's thumbnail box and scroll range, the mouse wheel, the
// details line of each kind of layer, and the panel rule that writes opacity, blend mode and locks
// back into the current layer with one history step, and the window coming back after the program
// ended where it was, docked again when it was docked.
#include <gtest/gtest.h>

#include "app/config/config_hooks.h"
#include "app/config/config_placement.h"
#include "app/run/startup_state.h"
#include "app/ui/window_geometry.h"
#include "gui/surface/bitmap.h"
#include "gui/surface/primitives.h"
#include "gui/windows/window_placement.h"
#include "image/records/blend_codes.h"
#include "layers_window_fixture.h"
#include "support/build_files.h"
#include "support/screenshot.h"
#include "support/window_shape.h"

namespace {

using LayersWindow = LayersWindowTest;

struct tpicturesize {
  const char* name;
  int32_t w, h;
};

}  // namespace

TEST_F(LayersWindow, BuiltInPicturesHaveTheirSizesSoftEdgesAndASheet) {
  EXPECT_EQ(load_layer_pictures(), stored_layer_picture_count);
  const tpicturesize sizes[] = {{"lock", 15, 15},        {"lock_gold", 16, 16},    {"lock_faint", 32, 32},
                                {"effects", 15, 15},     {"adjust", 15, 15},       {"adjust_kind", 16, 16},
                                {"mask", 15, 15},        {"new_page", 16, 16},     {"two_pages", 16, 16},
                                {"deleted_page", 16, 16}, {"folder_open", 24, 24}, {"folder_closed", 24, 24},
                                {"paint_can", 24, 24},   {"text", 24, 24},         {"eye", 14, 12},
                                {"effects_mark", 10, 10}, {"mask_mark", 10, 10},   {"path", 16, 16},
                                {"svg_import", 16, 16},  {"svg_export", 16, 16},   {"stroke_path", 16, 16},
                                {"options", 13, 13},     {"visibility", 14, 12},   {"marker", 8, 9}};
  for (const tpicturesize& s : sizes) {
    SCOPED_TRACE(s.name);
    const tbmpimage* p = layer_picture(s.name);
    ASSERT_NE(p, nullptr);
    int32_t w = 0, h = 0, bits = 0;
    std::memcpy(&w, p->header + 18, 4);
    std::memcpy(&h, p->header + 22, 4);
    bits = p->header[28];
    EXPECT_EQ(w, s.w);
    EXPECT_EQ(h, s.h);
    EXPECT_EQ(bits, 32);
    // Something is drawn, the corner is see-through, and edges are soft where the art is round.
    bool opaque = false, partial = false;
    for (int32_t i = 0; i < w * h; ++i) {
      const uint8_t a = p->pixels()[4 * i + 3];
      opaque |= a == 255;
      partial |= a > 0 && a < 255;
    }
    EXPECT_TRUE(opaque || std::string(s.name) == "lock_faint");
    EXPECT_TRUE(partial);
  }
  EXPECT_EQ(layer_picture("no such picture"), nullptr);

  // The sheet: every picture on a light and on a dark strip.
  fill_rect(0, 0, 639, 79, pack_color(236, 236, 236));
  fill_rect(0, 40, 639, 79, pack_color(60, 60, 70));
  int32_t x = 4;
  for (const tpicturesize& s : sizes) {
    draw_bitmap(x, 4, layer_picture(s.name));
    draw_bitmap(x, 44, layer_picture(s.name));
    x += s.w + 6;
  }
  std::vector<uint8_t> rgb = surface_rgb(screen);
  rgb.resize(size_t(640) * 80 * 3);
  EXPECT_TRUE(write_rgb_png(artifact_path("layer_pictures.png"), 640, 80, rgb));
  EXPECT_EQ(read_png_size(artifact_path("layer_pictures.png")).height, 80u);
}

TEST_F(LayersWindow, OpensOnceWithFourTabsAndComesBackWhereItWasClosed) {
  openlayerinfo();
  ASSERT_TRUE(window_in_use(layers_window));
  const int32_t window = layers_window;
  EXPECT_EQ(window_table[window].title, "Layers");
  EXPECT_EQ(layerinfo_tab, 1);
  EXPECT_EQ(objects_of_type(window, ot_title_tab).size(), 4u);
  EXPECT_EQ(window_table[window].min_width, window_table[window].max_width) << "the width cannot be dragged";
  int32_t cw = 0, ch = 0;
  client_size(window, cw, ch);
  EXPECT_EQ(cw, 201);
  EXPECT_EQ(ch, 169);
  EXPECT_EQ(window_table[window].close_proc, &closelayerinfo);

  layerinfo_tab = 3;
  openlayerinfo();
  EXPECT_EQ(layers_window, window) << "a second opening makes no second window";

  // Moved and closed, it remembers its client rectangle and reopens there on its first tab.
  twinrecord& w = window_table[window];
  w.x1 -= 40, w.x2 -= 40, w.y1 -= 60, w.y2 -= 20;
  const tpixelrect moved = object_area(window);
  closelayerinfo();
  EXPECT_EQ(layers_window, 0);
  EXPECT_EQ(layer_window_placement.open, 0);
  openlayerinfo();
  ASSERT_TRUE(window_in_use(layers_window));
  EXPECT_EQ(object_area(layers_window).x1, moved.x1);
  EXPECT_EQ(object_area(layers_window).y1, moved.y1);
  EXPECT_EQ(object_area(layers_window).y2, moved.y2);
  EXPECT_EQ(layerinfo_tab, 1);
}

TEST_F(LayersWindow, ThumbnailBoxFollowsTheImagesShape) {
  struct tcase {
    int32_t w, h, tw, th;
  };
  // 30 / 1000 x 1 rounds to 0; 48 / 1000 x 10 = 0.48 rounds to 0.
  for (const tcase& c : {tcase{1, 1000, 0, 30}, tcase{1000, 10, 48, 0}, tcase{64, 48, 40, 30}, tcase{200, 100, 48, 24}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const int32_t image = create_image(c.w, c.h, "shape", 72.0f, 0, color_model_rgb);
    layer_on_top(image, c.w, c.h);
    current_image = image;
    paint_layerlist(10, 50, 180, 175);
    EXPECT_EQ(layerlist_thumb_w, c.tw);
    EXPECT_EQ(layerlist_thumb_h, c.th);
  }
}

TEST_F(LayersWindow, ScrollRangeCountsRowsAndExpandedEffectsAndTheWheelClamps) {
  const int32_t image = layered_image(10);
  paint_layerlist(10, 50, 180, 175);  // 126 pixels high
  EXPECT_EQ(layerlist_scrollmax, 174);

  give_effects(image, 4, {9, 10, 15, 17});
  paint_layerlist(10, 50, 180, 175);
  EXPECT_EQ(layerlist_scrollmax, 174) << "collapsed effects add nothing";
  image_layer(image, 4)->expanded = -1;
  paint_layerlist(10, 50, 180, 175);
  EXPECT_EQ(layerlist_scrollmax, 174 + 68);
  image_layer(image, 4)->expanded = 0;
  paint_layerlist(10, 50, 180, 175);

  layerinfo_tab = 1;
  layerlist_scroll = 170;
  layerinfo_keys(0, -2);
  EXPECT_EQ(layerlist_scroll, 174) << "a step down from 170 stops at the end";
  layerinfo_keys(0, -1);
  EXPECT_EQ(layerlist_scroll, 144);
  layerinfo_tab = 2;
  layerinfo_keys(0, -1);
  EXPECT_EQ(layerlist_scroll, 144) << "the Channel tab does not scroll the layers";

  const int32_t few = layered_image(3);
  (void)few;
  layerlist_scroll = 20;
  paint_layerlist(10, 50, 180, 175);
  EXPECT_EQ(layerlist_scrollmax, 90 - 126);
  EXPECT_EQ(layerlist_scroll, 0);
}

TEST_F(LayersWindow, DetailsLineOfEachKind) {
  const int32_t image = create_image(640, 480, "details", 72.0f, 0, color_model_rgb);
  const int32_t plain = layer_on_top(image, 640, 480);
  current_image = image;
  EXPECT_EQ(layer_row_details(image, plain), "Normal: 640x480 [0,0]");

  const int32_t levels = layer_on_top(image, 640, 480);
  image_layer(image, levels)->kind = layer_kind_adjustment;
  give_effects(image, levels, {18});
  float gamma = 1.5f;
  int32_t bits = 0;
  std::memcpy(&bits, &gamma, 4);
  give_settings(image, levels, {{256, 10}, {257, 245}, {258, 0}, {259, 255}, {260, bits}});
  EXPECT_EQ(layer_row_details(image, levels), "In: 10/245, Out: 0/255, Gma: 1.5");

  // A set holding three layers and one nested set.
  const int32_t set = layer_on_top(image, 640, 480);
  tlayerrecord* s = image_layer(image, set);
  s->kind = layer_kind_set;
  s->set_id = 7;
  s->width = s->height = -1;
  for (int32_t n = 0; n < 4; ++n) {
    const int32_t m = layer_on_top(image, 10, 10);
    image_layer(image, m)->set = 7;
    if (n == 3) image_layer(image, m)->kind = layer_kind_set, image_layer(image, m)->set_id = 8;
  }
  EXPECT_EQ(layer_row_details(image, set), "3 layers in this set");
  layer_preview = 0;
  EXPECT_EQ(layer_row_details(image, set), "Normal: -1x-1 [0,0]") << "without previews a set reads like any layer";
  EXPECT_EQ(layer_row_details(image, levels), "Normal: 640x480 [0,0]");
  layer_preview = -1;

  // A text layer's details are its characters, only as many as its record holds, marks as spaces.
  ttextchar chars[3] = {};
  chars[0].code = 'H';
  chars[1].code = 65330;
  chars[2].code = 'i';
  ttextlayerrecord text{};
  text.char_count = 3;
  text.chars = chars;
  texts.push_back(&text);
  const int32_t t = layer_on_top(image, 640, 480);
  image_layer(image, t)->kind = layer_kind_text;
  image_layer(image, t)->text_record = &text;
  EXPECT_EQ(layer_row_details(image, t), "H i");
}

TEST_F(LayersWindow, PanelWritesOpacityBlendModeAndLocksWithOneStepEach) {
  const int32_t image = layered_image(2);
  tlayerrecord* l = image_layer(image, 2);
  l->locks = lock_changeable;
  sync_layerpanel(0, 0, 0, 0);
  EXPECT_EQ(layerpanel_opacity, 100);
  EXPECT_EQ(layerpanel_blendmode, blend_normal);
  EXPECT_TRUE(history_kinds(image).empty()) << "loading the panel records nothing";

  struct tcase {
    int32_t opacity, transparency;
  };
  size_t steps = 0;
  for (const tcase& c : {tcase{50, 127}, tcase{30, 179}, tcase{10, 229}, tcase{150, 0}}) {
    SCOPED_TRACE(c.opacity);
    layerpanel_opacity = c.opacity;
    sync_layerpanel(0, 0, 0, 0);
    EXPECT_EQ(l->transparency, c.transparency);
    EXPECT_EQ(history_kinds(image).size(), ++steps);
    EXPECT_EQ(history_kinds(image).back(), 17);
  }
  EXPECT_EQ(layerpanel_opacity, 100) << "150 is clamped";
  sync_layerpanel(0, 0, 0, 0);
  EXPECT_EQ(history_kinds(image).size(), steps) << "nothing changed, nothing recorded";

  layerpanel_blendmode = blend_screen;
  layerpanel_locks = lock_changeable | lock_pixels;
  sync_layerpanel(0, 0, 0, 0);
  EXPECT_EQ(l->blend_mode, blend_screen);
  EXPECT_EQ(l->locks, lock_changeable | lock_pixels);
  EXPECT_NE(image_table[image].modified, 0);

  // A text layer's locks cannot be changed here: the panel takes the layer's.
  image_table[image].current_layer = 1;
  image_layer(image, 1)->locks = 2;
  sync_layerpanel(0, 0, 0, 0);
  layerpanel_locks = lock_changeable | lock_transparency;
  layerpanel_opacity = 40;
  sync_layerpanel(0, 0, 0, 0);
  EXPECT_EQ(image_layer(image, 1)->locks, 2);
  EXPECT_EQ(layerpanel_locks, 2);
  EXPECT_EQ(image_layer(image, 1)->transparency, 153);

  // Without an image the panel shows its neutral values.
  current_image = 0;
  sync_layerpanel(0, 0, 0, 0);
  EXPECT_EQ(layerpanel_blendmode, 1);
  EXPECT_EQ(layerpanel_opacity, 100);
  EXPECT_EQ(layerpanel_locks, 0);
}

TEST_F(LayersWindow, TransparencyLockAreaTogglesThroughThePanel) {
  const int32_t image = layered_image(1);
  image_layer(image, 1)->locks = lock_changeable;
  sync_layerpanel(0, 0, 0, 0);
  toggle_lock_transparency(0, 0);
  sync_layerpanel(0, 0, 0, 0);
  EXPECT_EQ(image_layer(image, 1)->locks, lock_changeable | lock_transparency) << "the toggle lasts";
  toggle_lock_transparency(0, 0);
  sync_layerpanel(0, 0, 0, 0);
  EXPECT_EQ(image_layer(image, 1)->locks, lock_changeable);
}

TEST_F(LayersWindow, OptionsMenuTogglesPreviewsAndChoosesTheHighlight) {
  tmenurecord* menu = build_layermenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(caption(menu, 1), "Layer preview");
  EXPECT_NE(item_of(menu, 1)->state, 0);
  EXPECT_NE(item_of(menu, 101)->state, 0);
  EXPECT_EQ(item_of(menu, 102)->state, 0);
  free_menu_tree(menu);
  layermenu_choose(1);
  EXPECT_EQ(layer_preview, 0);
  layermenu_choose(102);
  EXPECT_EQ(layer_selectedcolor, 2);
  layermenu_choose(101);
  EXPECT_EQ(layer_selectedcolor, 1);
}

TEST_F(LayersWindow, SolidHighlightFillsTheCurrentRowWithTheTitleColour) {
  const int32_t image = layered_image(3);
  (void)image;
  window_titlebar_color1 = {200, 20, 20};
  layer_selectedcolor = 2;
  fill_rect(0, 0, 639, 479, pack_color(255, 255, 255));
  paint_layerlist(10, 50, 180, 175);
  // The top row is current; the second is not.
  EXPECT_EQ(surface_pixel(screen, 120, 50 + 27), 0xC81414u);
  EXPECT_EQ(surface_pixel(screen, 120, 80 + 27), 0xFFFFFFu);
}

namespace {

// The program's end and its next start for the Layers window: the exit writes its placement text
// from the live window, the window goes, the start reads the text before the skin gives the frame
// and then learns the frame, and the saved windows are reopened.
std::string exit_and_start(const tbordersizes& frame) {
  twindowplacement& p = layer_window_placement;
  const std::string text = window_geometry_text(p.window, p.x1, p.y1, p.x2, p.y2).str();
  if (window_in_use(layers_window)) {
    int32_t gone = layers_window;
    close_window(gone);
  }
  layers_window = 0;
  window_border_sizes = {0, 0, 0, 0};
  read_window_placement(text, p);
  p.window = 0;
  window_border_sizes = frame;
  reframe_placements(0, 0, 0, 0);
  starting_up = -1;
  reopen_saved_window(p, openlayerinfo, layers_window);
  starting_up = 0;
  return text;
}

}  // namespace

TEST_F(LayersWindow, ComesBackAfterTheProgramEndsWhereItWasAndDockedWhenItWasDocked) {
  const tbordersizes frame{2, 5, 3, 4};
  window_border_sizes = frame;
  window_border_sizes_hook = skin_frame_sizes;
  window_geometry_hook = table_window_geometry;
  enum tmove { moved, docked_right, docked_left };
  for (tmove move : {moved, docked_right, docked_left}) {
    SCOPED_TRACE(move);
    layer_window_placement = twindowplacement{};
    layer_window_placement.x1 = 150, layer_window_placement.y1 = 90, layer_window_placement.y2 = 400;
    openlayerinfo();
    ASSERT_TRUE(window_in_use(layers_window));
    twinrecord& w = window_table[layers_window];
    const int32_t width = w.x2 - w.x1;
    w.workspace = 3;
    if (move == moved) w.x1 += 37, w.x2 += 37, w.y1 += 21, w.y2 += 21;
    if (move == docked_right) w.x2 = desktop_area.x2, w.x1 = w.x2 - width;
    if (move == docked_left) w.x1 = desktop_area.x1, w.x2 = w.x1 + width;
    if (move != moved) minimize_window(layers_window);
    const twindowshape before = window_shape_of(layers_window);
    const std::string text = exit_and_start(frame);
    ASSERT_TRUE(window_in_use(layers_window)) << text;
    EXPECT_EQ(window_shape_of(layers_window), before) << text;
    // The next exit stores what this one stored.
    EXPECT_EQ(exit_and_start(frame), text);
    EXPECT_EQ(window_shape_of(layers_window), before);
    closelayerinfo();
  }

  // Closed while docked at the right edge, it reopens undocked where it was before docking, and
  // a placement stored as closed opens nothing at the next start.
  layer_window_placement = twindowplacement{};
  layer_window_placement.x1 = 150, layer_window_placement.y1 = 90, layer_window_placement.y2 = 400;
  openlayerinfo();
  twinrecord& w = window_table[layers_window];
  const int32_t width = w.x2 - w.x1;
  w.x2 = desktop_area.x2, w.x1 = w.x2 - width;
  const twindowshape undocked = window_shape_of(layers_window);
  minimize_window(layers_window);
  closelayerinfo();
  exit_and_start(frame);
  EXPECT_FALSE(window_in_use(layers_window)) << "closed at the exit, not reopened";
  openlayerinfo();
  ASSERT_TRUE(window_in_use(layers_window));
  EXPECT_EQ(window_shape_of(layers_window).x1, undocked.x1);
  EXPECT_EQ(window_shape_of(layers_window).x2, undocked.x2);
  EXPECT_EQ(window_shape_of(layers_window).docked, 0);
  closelayerinfo();
  window_border_sizes_hook = nullptr;
  window_geometry_hook = nullptr;
  window_border_sizes = {0, 0, 0, 0};
}
