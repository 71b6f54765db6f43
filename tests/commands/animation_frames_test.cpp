// The frame commands of animations: navigation without wrap-around, the conversion of a layered
// image into opaque frames over the background colour in every pixel layout and back, and
// Duplicate all frames in both orders, each taken back by one Undo.
#include <cstring>
#include <string>
#include <vector>

#include "commands/animation.h"
#include "commands/geometry_fixture.h"
#include "layers/stack/layer_commands.h"

namespace {

// The helpers are static because they work on the global image table and keep nothing in the
// fixture, so each test builds its own image and reads it back through the table.
class AnimationFrames : public GeometryDesktop {
 protected:
  void SetUp() override {
    GeometryDesktop::SetUp();
    // A fatal assertion leaves only the function it stands in, so a failed base SetUp still
    // returns here and has to be checked for.
    if (HasFatalFailure()) return;
    // Active colour 2 is the background that frames are flattened over. White fixes the expected
    // values below; another colour would change them.
    set_active_color_rgb(2, 255, 255, 255);
  }
  // An animation of one-grey frames (bottom first), the last one current.
  static int32_t grey_animation(std::initializer_list<uint8_t> greys) {
    const int32_t image = rgb_image(4, 3, greys);
    // Flags in the image table are -1 for true and 0 for false, and the checks compare with
    // exactly -1.
    image_table[image].animation = -1;
    return image;
  }
  // The grey of each frame, bottom first, read at (1, 1).
  static std::vector<int32_t> frame_greys(int32_t image) {
    std::vector<int32_t> greys;
    // Layers are numbered from 1, and only channel 0 is read because the three channels of a grey
    // are equal.
    for (int32_t n = 1; n <= image_table[image].layer_count; ++n) greys.push_back(layer_pixel(image, n, 1, 1)[0]);
    return greys;
  }
};

TEST_F(AnimationFrames, NavigationStopsAtBothEndsAndNeverWraps) {
  const int32_t image = grey_animation({10, 20, 30});
  const struct {
    void (*step)();
    const char* name;
    int32_t from, to;
  } cases[] = {
      {nextframe, "next on the last", 3, 3}, {lastframe, "last on the last", 3, 3},
      {firstframe, "first", 3, 1},           {previousframe, "previous on the first", 1, 1},
      {nextframe, "next", 1, 2},             {previousframe, "previous", 2, 1},
      {lastframe, "last", 2, 3},             {firstframe, "first on the first", 1, 1},
  };
  for (const auto& c : cases) {
    image_table[image].current_layer = c.from;
    // Cleared before every step, or a change left by the previous case would count for this one.
    layers_changed = 0;
    c.step();
    EXPECT_EQ(image_table[image].current_layer, c.to) << c.name;
    // Compares two truth values: the flag must be raised when the frame moved and must stay 0 when
    // the step stopped at an end.
    EXPECT_EQ(layers_changed != 0, c.from != c.to) << c.name << ": only a change tells the panels";
  }
  // A still image is left alone.
  image_table[image].animation = 0;
  image_table[image].current_layer = 2;
  // Had these steps acted on the still image, layer 2 would go to 1, 1, 2 and then 3, so ending on
  // 2 shows that they were ignored.
  for (void (*step)() : {firstframe, previousframe, nextframe, lastframe}) step();
  EXPECT_EQ(image_table[image].current_layer, 2);
}

TEST_F(AnimationFrames, AnImageBecomesOpaqueFramesOverTheBackgroundAndBackLayersUndoneAsOne) {
  const int32_t image = rgb_image(2, 1, {0, 0, 0});
  // Four bytes a pixel, the last being transparency: 0 is opaque and 255 clear. The 9s of the
  // clear pixel must not show in the result.
  write_plane(image_layer(image, 2)->pixels, {255, 0, 0, 127, 9, 9, 9, 255});
  give_mask(image, 3, {0, 255});
  image_layer(image, 2)->visible = 0;
  const std::string before = describe(image);

  convert_image_anim(image);
  EXPECT_EQ(image_table[image].animation, -1);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"Frame 1", "Frame 2", "Frame 3"}));
  // Red at transparency 127 keeps 128/255 of itself, so green becomes 255 - 128 = 127 while red
  // stays 255 over white.
  EXPECT_EQ(layer_bytes(image, 2), (tbytes{255, 127, 127, 0, 255, 255, 255, 0}))
      << "half-transparent red and a clear pixel over white";
  EXPECT_EQ(image_layer(image, 3)->has_mask, 0);
  EXPECT_EQ(image_layer(image, 3)->mask, 0) << "the mask is dropped";
  EXPECT_EQ(image_table[image].modified, -1);

  // Written directly into the frame so that the conversion back has something to reset; it must
  // end at 0 below.
  image_layer(image, 2)->transparency = 90;
  convert_image_anim(image);
  EXPECT_EQ(image_table[image].animation, 0);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"Background", "Layer 2", "Layer 3"}));
  for (int32_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(image_layer(image, n)->visible, -1) << n;
    EXPECT_EQ(image_layer(image, n)->transparency, 0) << n;
  }

  // Each conversion is one history step: the first undo brings the frames back, the second the
  // original layers.
  undo(image);
  EXPECT_EQ(image_table[image].animation, -1);
  undo(image);
  EXPECT_EQ(image_table[image].animation, 0);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2", "L3"}));
  EXPECT_EQ(describe(image), before) << "pixels and the mask come back with one undo";
}

TEST_F(AnimationFrames, EveryLayoutIsFlattenedAtItsOwnDepthWithItsOwnTransparencySlot) {
  // Channel 0 at its lowest over a white background with transparency 127: 128/255 of the way back.
  const struct {
    int layout;
    int32_t expected;  // channel 0 afterwards (16-bit words, HDR in thousandths)
  } cases[] = {
      {0, 127},    // rgb8: 255 - 128
      {3, 127},    // gray8
      {4, 32639},  // rgb16: 65535 - 128 x 257
      {7, 32639},  // gray16
      {8, 498},    // hdr: 1 - 128 / 255
  };
  for (const auto& c : cases) {
    const ttestlayout& lay = test_layouts[c.layout];
    SCOPED_TRACE(lay.name);
    const int32_t image = layout_image(lay, 1, 1);
    tbytes pixel(size_t(lay.bpp), 0);
    // The transparency is a single byte at offset lay.t, even where the channels are 16-bit words
    // or floats.
    pixel[size_t(lay.t)] = 127;
    pixel_layer(image, 1, 1, pixel);
    convert_image_anim(image);
    const tbytes after = layer_pixel(image, 1, 0, 0);
    EXPECT_EQ(after[size_t(lay.t)], 0) << "opaque";
    if (lay.depth == 1) {
      EXPECT_EQ(after[0], c.expected);
    } else if (lay.depth == 2) {
      uint16_t w = 0;
      // The channel is copied out of the byte vector because reading it through a cast pointer
      // would break C++ aliasing rules.
      std::memcpy(&w, after.data(), 2);
      EXPECT_EQ(w, c.expected);
    } else {
      float v = 0;
      std::memcpy(&v, after.data(), 4);
      // 1 - 128/255 is 0.49804, or 498.04 thousandths, and the tolerance of 0.6 takes up the
      // rounding to 498.
      EXPECT_NEAR(v * 1000.0f, float(c.expected), 0.6f);
    }
    free_image(image);
  }
}

TEST_F(AnimationFrames, DuplicatingAllFramesAppendsThemInEitherOrderAndOneUndoRemovesThem) {
  const struct {
    bool yes;
    std::vector<int32_t> frames;
  } cases[] = {
      {true, {10, 20, 30, 30, 20, 10}},
      {false, {10, 20, 30, 10, 20, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yes ? "Yes" : "No");
    const int32_t image = grey_animation({10, 20, 30});
    // The current frame is the first, so the expected lists also show that the copies go after the
    // last frame and not after the current one.
    image_table[image].current_layer = 1;
    if (c.yes)
      answer_yes();
    else
      answer_no();
    // The answer has to be set up before this call, which asks for the order: Yes appends the
    // copies reversed, No in the same order.
    duplicateanimation();
    EXPECT_EQ(frame_greys(image), c.frames);
    EXPECT_EQ(image_table[image].modified, -1);
    undo(image);
    EXPECT_EQ(frame_greys(image), (std::vector<int32_t>{10, 20, 30}));
    // No step is left after one undo, so the three added frames were recorded together.
    EXPECT_EQ(undo_history[image].step_count, 0);
    free_image(image);
  }
}

TEST_F(AnimationFrames, DuplicatingPastTheLayerLimitIsRefusedBeforeAnythingChanges) {
  const int32_t image = grey_animation({10});
  redraw_busy = -1;
  // Only counted by the check, never walked.
  image_table[image].layer_count = max_layers / 2 + 1;
  // Doubling max_layers / 2 + 1 gives at least max_layers + 1 for even and odd limits alike, so
  // this is the smallest count that must be refused.
  duplicateanimation();
  // The true count goes back at once, since only one layer exists and later code may walk the
  // list.
  image_table[image].layer_count = 1;
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"Maximum amount of layers/frames reached."}));
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(image_table[image].modified, 0);
  // Still images have no frames to duplicate.
  image_table[image].animation = 0;
  duplicateanimation();
  EXPECT_EQ(image_table[image].layer_count, 1);
}

}  // namespace
