// The Layer properties dialog: its values and ranges when it opens, dragging the X slider moves the
// layer while the dialog is open, the close button keeps what was changed, a value merely shown is
// not written back (a transparency of 1 stays 1, the image unmodified), opacity in per cent, the
// name on OK, and the frame variant without a blend mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/interaction/dispatch.h"
#include "gui/windows/redraw.h"
#include "image/records/blend_codes.h"
#include "layers/stack/layer_properties.h"
#include "layers/window/layers_setup.h"
#include "layers_fixture.h"
#include "os/event_pump.h"
#include "support/event_script.h"

namespace {

class LayerProperties : public LayerDesktop {
 protected:
  void SetUp() override {
    LayerDesktop::SetUp();
    if (HasFatalFailure()) return;
    init_proc1();
  }
  void TearDown() override {
    // The slider test swaps this global hook for its own event feed, so it is put back first. Some
    // tests also end with the dialog open, and it has to be closed before the desktop goes.
    tablet_reader_hook = feed_dialog_script;
    if (window_in_use(properties_window)) apply_layer_properties();
    LayerDesktop::TearDown();
  }
  // An image of 100 x 80 with a 40 x 30 layer at (10, 5) over a background, the layer current.
  int32_t image_with_layer() {
    const int32_t image = rgb_image(100, 80, {200});
    const int32_t l = layer_on_top(image, 40, 30, 10, 5);
    write_plane(image_layer(image, l)->pixels, rgb_pixels(1200, 0, 0, 0));
    image_layer(image, l)->name = "Box";
    // Making the layer may have marked the image, so the flag is cleared to show only what the
    // dialog does.
    image_table[image].modified = 0;
    return image;
  }
  // The minimum and maximum of the n-th slider.
  static std::pair<int32_t, int32_t> slider_range(int32_t n) {
    // n counts from 0 in the order of the controls: X, Y, opacity. The payload holds a pointer and
    // then the two limits. The index is not checked, so the dialog must be open with that many
    // sliders.
    const tobject o = objects_of_type(properties_window, ot_int_slider)[size_t(n)];
    int32_t lo = 0, hi = 0;
    std::memcpy(&lo, o.payload + sizeof(void*), 4);
    std::memcpy(&hi, o.payload + sizeof(void*) + 4, 4);
    return {lo, hi};
  }
};

}  // namespace

TEST_F(LayerProperties, OpensWithTheLayersValuesAndRanges) {
  const int32_t image = image_with_layer();
  // A transparency of 191 leaves 255 - 191 = 64, and 64 x 100 / 255 is 25.1, shown as 25 per cent.
  image_layer(image, 2)->transparency = 191;
  image_layer(image, 2)->blend_mode = blend_screen;
  layer_properties();
  ASSERT_TRUE(window_in_use(properties_window));
  EXPECT_EQ(window_table[properties_window].title, "Layer properties");
  EXPECT_EQ(properties_name, "Box");
  EXPECT_EQ(properties_x, 10);
  EXPECT_EQ(properties_y, 5);
  EXPECT_EQ(properties_opacity, 25);
  EXPECT_EQ(properties_blend, blend_screen);
  // The limits let the layer go just out of sight on either side: from minus its own size, -40 and
  // -30, to the image's size, 100 and 80.
  EXPECT_EQ(slider_range(0), std::make_pair(-40, 100)) << "X";
  EXPECT_EQ(slider_range(1), std::make_pair(-30, 80)) << "Y";
  EXPECT_EQ(slider_range(2), std::make_pair(0, 100)) << "opacity";
  const std::vector<tobject> boxes = objects_of_type(properties_window, ot_checkbox);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].flags & of_greyed, 0);
  EXPECT_NE(boxes[1].flags & of_greyed, 0) << "no mask to show";
  EXPECT_EQ(objects_of_type(properties_window, ot_dropdown).size(), 1u);
}

TEST_F(LayerProperties, DraggingTheXSliderMovesTheLayerAndTheCloseButtonKeepsIt) {
  const int32_t image = image_with_layer();
  layer_properties();
  ASSERT_TRUE(window_in_use(properties_window));
  const tobject slider = objects_of_type(properties_window, ot_int_slider)[0];
  const tpixelrect area = object_area(properties_window);
  const int32_t y = area.y1 + slider.y1 + 2;
  const int32_t width = slider.x2 - slider.x1 + 1;
  // The knob stands where the value lies in the range: X is 10, which is 50 above the minimum of
  // -40, out of a span of 140. The press has to hit it, as the drag starts from there.
  const int32_t knob = area.x1 + slider.x1 + (10 + 40) * width / 140;
  // The drag needs single mouse events in order, so the event feed takes the place of the dialog
  // script, and the motion and the release are queued before the click is handled.
  tablet_reader_hook = feed_scripted_event;
  press_now(knob, y);
  script_motion(knob + 20, y);
  script_release(knob + 20, y);
  click_window(properties_window);
  const int32_t moved = image_layer(image, 2)->x;
  EXPECT_EQ(moved, properties_x);
  // How far 20 pixels move the layer depends on the slider's width, so only a lower bound is
  // checked.
  EXPECT_GT(moved, 25) << "the layer follows the slider while the dialog is open";
  EXPECT_EQ(render_state[image].done, 0) << "the image is being rendered again";

  window_table[properties_window].close_proc();
  EXPECT_FALSE(window_in_use(properties_window));
  EXPECT_EQ(image_layer(image, 2)->x, moved);
  EXPECT_EQ(image_table[image].modified, -1);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(LayerProperties, OpeningAndClosingWritesNothingBack) {
  const int32_t image = image_with_layer();
  // 1 is the telling value: 254 of 255 shows as 100 per cent, and 100 per cent written back would
  // give 0. The dialog must therefore write only what the user changed.
  image_layer(image, 2)->transparency = 1;
  layer_properties();
  EXPECT_EQ(properties_opacity, 100);
  redraw_window(properties_window);  // the preview paints
  window_table[properties_window].close_proc();
  EXPECT_EQ(image_layer(image, 2)->transparency, 1);
  EXPECT_EQ(image_table[image].modified, 0);
}

TEST_F(LayerProperties, ValuesTakeEffectWhenThePreviewPaints) {
  const int32_t image = image_with_layer();
  layer_properties();
  const int32_t opacities[][2] = {{50, 127}, {30, 179}, {25, 191}, {10, 229}};
  for (const auto& o : opacities) {
    properties_opacity = o[0];
    // The values are taken over while the window paints, so a change to them does nothing to the
    // layer until this redraw.
    redraw_window(properties_window);
    EXPECT_EQ(image_layer(image, 2)->transparency, o[1]) << o[0];
  }
  properties_blend = blend_difference;
  properties_x = -40;  // wholly outside the image
  properties_y = 80;
  properties_name = "Moved";
  redraw_window(properties_window);
  const tlayerrecord& l = *image_layer(image, 2);
  EXPECT_EQ(l.blend_mode, blend_difference);
  EXPECT_EQ(l.x, -40);
  EXPECT_EQ(l.y, 80);
  EXPECT_EQ(l.name, "Box") << "the name waits for OK";
  apply_layer_properties();
  EXPECT_EQ(image_layer(image, 2)->name, "Moved");
  // 229 comes from the last round of the loop, 10 per cent, and OK must leave it as it is.
  EXPECT_EQ(image_layer(image, 2)->transparency, 229);
  EXPECT_EQ(layers_changed, -1);
}

TEST_F(LayerProperties, AFrameCannotChangeItsBlendMode) {
  const int32_t image = image_with_layer();
  image_table[image].animation = -1;
  give_mask(image, 2, tbytes(1200, 255));
  layer_properties();
  EXPECT_EQ(window_table[properties_window].title, "Frame properties");
  EXPECT_TRUE(objects_of_type(properties_window, ot_dropdown).empty());
  // In place of the dropdown a frame shows the word "Normal" as a greyed label, so the labels are
  // searched for it.
  bool greyed_normal = false;
  for (const tobject& o : objects_of_type(properties_window, ot_label))
    greyed_normal |= label_text(o) == "Normal" && (o.flags & of_greyed);
  EXPECT_TRUE(greyed_normal);
  EXPECT_EQ(objects_of_type(properties_window, ot_checkbox)[1].flags & of_greyed, 0) << "a mask to show";
}
