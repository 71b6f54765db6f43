// Channel split and combine: the values each split kind writes, split images made from the layer
// and from the composite, combined back through the dialog's OK (clicked through the event pump)
// into a new image or one undoable layer, the question on different sizes, and the refusals of
// other layouts, of no open image and of a full image table.
#include <gtest/gtest.h>

#include "adjust/color/channel_split.h"
#include "../adjust_fixture.h"
#include "color/pixel_helpers.h"
#include "gui/interaction/dispatch.h"
#include "image/documents/image_close.h"
#include "render/canvas/image_window.h"
#include "render/canvas/undo_history.h"

namespace {

// Splits images into one grey RGB image per channel and combines such images again, checking
// bytes, names, undo steps and messages. The combine dialog is driven through shared globals:
// channel_combine opens it, the test overwrites combine_model and combine_sources, and a queued
// click on OK is handled when run_window pumps events. Split results are addressed by slot number,
// counting up from the source, which relies on the slots after it being free. Tests that fill
// several slots therefore free their images, and teardown closes a dialog left open before it
// frees the rest.
class ChannelSplit : public AdjustTest {
 protected:
  void TearDown() override {
    if (window_in_use(combine_window)) apply_channel_combine_cancel();
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) free_image(i);
    AdjustTest::TearDown();
  }
  // Goes through the procedure stored in the window table, so the dialog does its own clean-up.
  static void apply_channel_combine_cancel() { window_table[combine_window].close_proc(); }

 public:
  static void close_messages() {
    for (int32_t w = 1; w <= max_windows; ++w)
      if (window_in_use(w) && window_table[w].close_proc == message_ok) {
        // Passing a copy keeps the loop counter out of close_window's reach.
        int32_t k = w;
        close_window(k);
      }
    // shown_messages reads queued texts up to this count, so zeroing it is enough to forget them.
    deferred_message_count = 0;
  }
  static int32_t image_count() {
    int32_t n = 0;
    for (int32_t i = 1; i <= image_slot_count; ++i) n += image_table[i].in_use ? 1 : 0;
    return n;
  }
  static int32_t rgb8(int32_t w, int32_t h, const std::vector<uint8_t>& bytes) {
    return image_with(layout_named("rgb8"), w, h, bytes);
  }
  // Takes the highest slot in use as the newest image, which holds while new images land above the
  // ones already open. Gives 0 when no image is open.
  static int32_t newest_image() {
    for (int32_t n = image_slot_count; n >= 1; --n)
      if (image_table[n].in_use) return n;
    return 0;
  }
  // The dialog's sources are positions among the open images, not slot numbers: with slots 1 and 3
  // in use, slot 3 has position 2. The image passed must itself be in use, or the result is the
  // position of the one before it.
  static int32_t position_of(int32_t image) {
    int32_t n = 0;
    for (int32_t i = 1; i <= image; ++i) n += image_table[i].in_use ? 1 : 0;
    return n;
  }
  // Opens the dialog, sets its choices and clicks OK through the pump (answering a question with
  // the key given, 0 none).
  static void combine(bool new_image, int32_t model, std::vector<int32_t> images, int32_t answer = 0) {
    channel_combine(new_image);
    ASSERT_TRUE(window_in_use(combine_window));
    // The choices are written after the dialog has opened and before events are pumped, so that OK
    // reads these values.
    combine_model = model;
    for (size_t i = 0; i < images.size(); ++i) combine_sources[i] = position_of(images[i]);
    click_object([] { return combine_window; }, 210, 12);
    // Queued behind the click, so the key reaches the question that OK raises; without a question
    // the answer stays 0 and no key is sent.
    if (answer) key(answer, 0, answer);
    run_window(combine_window);
    EXPECT_FALSE(window_in_use(combine_window));
  }
  // Reads the first layer whatever the current one is, unlike layer_bytes.
  static std::vector<uint8_t> pixels_of(int32_t image) {
    return adjust_plane_bytes(image_table[image].layers[0].pixels);
  }
};

struct tsplitcase {
  const char* what;
  int32_t kind;
  std::vector<uint8_t> pixel, values;
};

TEST_F(ChannelSplit, EachKindWritesItsChannelValues) {
  // CMY is 255 minus each colour byte. In CMYK the shared darkness moves into black, so black
  // gives 0, 0, 0, 255. Blue lies at 1024 of the 1536 hue levels, and 1024 / 6 cut to a whole
  // number is 170.
  const tsplitcase cases[] = {
      {"RGB keeps the bytes", split_rgb, {10, 20, 30, 0}, {10, 20, 30}},
      {"CMY of red", split_cmy, {255, 0, 0, 0}, {0, 255, 255}},
      {"CMYK of white", split_cmyk, {255, 255, 255, 0}, {0, 0, 0, 0}},
      {"CMYK of black", split_cmyk, {0, 0, 0, 0}, {0, 0, 0, 255}},
      {"HSB of pure blue", split_hsb, {0, 0, 255, 0}, {170, 255, 255}},
      {"HSB of grey", split_hsb, {128, 128, 128, 0}, {0, 0, 128}},
  };
  for (const tsplitcase& c : cases) {
    uint8_t v[4] = {};
    const int32_t n = split_pixel_values(c.kind, c.pixel.data(), v);
    // Comparing exactly n values also checks the count: four for CMYK, three for the other kinds.
    EXPECT_EQ(std::vector<uint8_t>(v, v + n), c.values) << c.what;
  }
}

TEST_F(ChannelSplit, SplitToRgbAndCombineGiveThePixelsBackOpaque) {
  for (const bool whole : {false, true}) {
    const int32_t source = rgb8(2, 1, {10, 20, 30, 0, 200, 100, 50, 255});
    // Read before the split, so the later check for before + 1 also proves that splitting leaves
    // the counter alone.
    const int32_t before = untitled_count;
    channel_split(whole, split_rgb);
    int32_t parts[3];
    // The three channel images take the slots right after the source; freeing the images at the
    // end of the round makes room for the next one.
    for (int32_t c = 0; c < 3; ++c) parts[c] = source + 1 + c;
    static const char* const names[3] = {"test-Red", "test-Green", "test-Blue"};
    // The channel value is repeated in red, green and blue, and the source's transparency is
    // carried over, so the second pixel stays fully transparent.
    const std::vector<uint8_t> expected[3] = {{10, 10, 10, 0, 200, 200, 200, 255},
                                              {20, 20, 20, 0, 100, 100, 100, 255},
                                              {30, 30, 30, 0, 50, 50, 50, 255}};
    for (int32_t c = 0; c < 3; ++c) {
      ASSERT_TRUE(image_table[parts[c]].in_use) << names[c];
      EXPECT_EQ(image_table[parts[c]].name.str(), names[c]);
      EXPECT_EQ(image_table[parts[c]].color_model, color_model_rgb);
      EXPECT_EQ(pixels_of(parts[c]), expected[c]) << names[c] << (whole ? " of the composite" : " of the layer");
      EXPECT_EQ(steps(parts[c]), 0);
    }
    EXPECT_EQ(steps(source), 0) << "the source is not changed";
    ASSERT_NO_FATAL_FAILURE(combine(true, split_rgb, {parts[0], parts[1], parts[2]}));
    const int32_t result = newest_image();
    EXPECT_EQ(image_table[result].name.str(), "untitled" + std::to_string(before + 1) + ".gv");
    EXPECT_EQ(untitled_count, before + 1) << "the counter moves once";
    // Combining does not take over the transparency: the second pixel went in with 255 and comes
    // out with 0, its colour kept.
    EXPECT_EQ(pixels_of(result), std::vector<uint8_t>({10, 20, 30, 0, 200, 100, 50, 0}));
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) free_image(i);
  }
}

TEST_F(ChannelSplit, HsbRoundTripStaysWithinTheIntegerSteps) {
  std::vector<uint8_t> bytes;
  // Steps of 15 from 0 to 255 give 18 values per channel, so 18 * 18 * 18 = 5832 colours lie in a
  // single row.
  for (int32_t r = 0; r < 256; r += 15)
    for (int32_t g = 0; g < 256; g += 15)
      for (int32_t b = 0; b < 256; b += 15) bytes.insert(bytes.end(), {uint8_t(r), uint8_t(g), uint8_t(b), 0});
  const int32_t n = int32_t(bytes.size() / 4);
  const int32_t source = rgb8(n, 1, bytes);
  channel_split(false, split_hsb);
  ASSERT_NO_FATAL_FAILURE(combine(true, split_hsb, {source + 1, source + 2, source + 3}));
  const std::vector<uint8_t> back = pixels_of(newest_image());
  ASSERT_EQ(back.size(), bytes.size());
  int32_t worst = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (i % 4 != 3) worst = std::max(worst, std::abs(int32_t(back[i]) - int32_t(bytes[i])));
  // One step of the 8-bit hue is 6 of 1536 levels around the circle, so a channel of a bright
  // saturated colour lands up to 6 levels off, and the saturation's step adds one more.
  EXPECT_LE(worst, 7);
  // A perfect result would mean that the values had not passed through 8-bit hue and saturation at
  // all.
  EXPECT_GT(worst, 0) << "the steps show";
}

TEST_F(ChannelSplit, CmykSplitsCombineBack) {
  const int32_t source = rgb8(3, 1, {255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0});
  channel_split(true, split_cmyk);
  // Black is the fourth channel, hence source + 4. White and pure red both have a channel at 255,
  // so their black is 0; only the middle pixel gives 255.
  EXPECT_EQ(pixels_of(source + 4), std::vector<uint8_t>({0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0})) << "Black";
  EXPECT_EQ(image_table[source + 4].name.str(), "test-Black");
  ASSERT_NO_FATAL_FAILURE(combine(true, split_cmyk, {source + 1, source + 2, source + 3, source + 4}));
  EXPECT_EQ(pixels_of(newest_image()), std::vector<uint8_t>({255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0}));
}

TEST_F(ChannelSplit, DifferentSizesAskAndYesFillsTheUncoveredPartsWith255) {
  const int32_t a = image_of(layout_named("rgb8"), 100, 100, {10, 10, 10, 0});
  const int32_t b = image_of(layout_named("rgb8"), 120, 80, {20, 20, 20, 0});
  const int32_t before = newest_image();
  // Answering No still closes the dialog, as combine checks, but no image may appear.
  ASSERT_NO_FATAL_FAILURE(combine(true, split_rgb, {a, b, a}, 'n'));
  EXPECT_EQ(newest_image(), before) << "No makes nothing";
  ASSERT_NO_FATAL_FAILURE(combine(true, split_rgb, {a, b, a}, 'y'));
  const int32_t result = newest_image();
  ASSERT_NE(result, before);
  // The result takes the larger width and the larger height, 120 from b and 100 from a, so neither
  // source covers it fully.
  EXPECT_EQ(image_table[result].width, 120);
  EXPECT_EQ(image_table[result].height, 100);
  const std::vector<uint8_t> px = pixels_of(result);
  auto at = [&](int32_t x, int32_t y) { return std::vector<uint8_t>(&px[(y * 120 + x) * 4], &px[(y * 120 + x) * 4 + 4]); };
  // The four probes are a point both sources cover, one that b alone covers, one that a alone
  // covers, and the corner outside both. Red and blue come from a and green from b, so a missing
  // source shows as 255 in just its own channels.
  EXPECT_EQ(at(5, 5), std::vector<uint8_t>({10, 20, 10, 0}));
  EXPECT_EQ(at(110, 5), std::vector<uint8_t>({255, 20, 255, 0})) << "right of the 100-pixel source";
  EXPECT_EQ(at(5, 90), std::vector<uint8_t>({10, 255, 10, 0})) << "below the 80-pixel source";
  EXPECT_EQ(at(110, 90), std::vector<uint8_t>({255, 255, 255, 0}));
}

TEST_F(ChannelSplit, LayerCombineAddsOneUndoableLayer) {
  const int32_t target = rgb8(2, 1, {1, 2, 3, 0, 4, 5, 6, 0});
  const int32_t red = image_of(layout_named("rgb8"), 2, 1, {90, 0, 0, 0});
  // Making the red image turned it into the current one; the combined layer goes to the current
  // image, so the target is put back first.
  current_image = target;
  const int32_t steps_before = steps(target);
  ASSERT_NO_FATAL_FAILURE(combine(false, split_cmy, {red, red, red}));
  ASSERT_EQ(image_table[target].layer_count, 2);
  EXPECT_EQ(image_table[target].current_layer, 2);
  EXPECT_EQ(image_table[target].layers[1].name.str(), "Combined channels");
  // Each source gives its red byte, 90, and CMY inverts it: 255 - 90 = 165. An average over the
  // three colours would be 30 and give 225.
  EXPECT_EQ(adjust_plane_bytes(image_table[target].layers[1].pixels),
            std::vector<uint8_t>({165, 165, 165, 0, 165, 165, 165, 0}));
  EXPECT_EQ(steps(target), steps_before + 1);
  image_undo(target);
  EXPECT_EQ(image_table[target].layer_count, 1) << "one Undo takes the layer away";
}

TEST_F(ChannelSplit, OtherLayoutsNoImagesAndAFullTableAreRefused) {
  const int32_t deep = image_of(layout_named("rgb16"), 2, 2, {0, 0, 0, 0, 0, 0, 0, 0});
  channel_split(true, split_rgb);
  EXPECT_EQ(newest_image(), deep) << "no image for a 16-bit source";
  EXPECT_EQ(shown_messages(), std::vector<std::string>({"This tool cannot be used with this image color mode."}));
  // Cleared after each refusal, so the next comparison sees the new message alone.
  close_messages();

  free_image(deep);
  // Set by hand so that no freed image counts as current when the dialog is asked for.
  current_image = 0;
  channel_combine(true);
  EXPECT_FALSE(window_in_use(combine_window));
  EXPECT_EQ(shown_messages(), std::vector<std::string>({"There are no images to combine channels from."}));
  close_messages();

  // Two slots left: the split makes Red and Green, keeps them, and says why Blue is missing.
  const int32_t source = rgb8(1, 1, {7, 8, 9, 0});
  std::vector<int32_t> fillers;
  while (image_count() < image_slot_count - 2) fillers.push_back(create_image(1, 1, "f", 72.0f, 2, color_model_rgb));
  // Red and Green use up the last two slots, so the split fails at Blue and has to keep what it
  // already made.
  channel_split(false, split_rgb);
  int32_t made = 0;
  // The source is named "test" without the hyphen and the fillers "f", so this counts nothing but
  // split results.
  for (int32_t i = 1; i <= image_slot_count; ++i)
    made += image_table[i].in_use && image_table[i].name.str().rfind("test-", 0) == 0;
  EXPECT_EQ(made, 2);
  EXPECT_EQ(shown_messages(), std::vector<std::string>({"Cannot open more images, close some of them first."}));
  EXPECT_EQ(steps(source), 0);
}

}  // namespace
