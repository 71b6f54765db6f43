// The effects that write several frames of an animation (and Reconstruct background, which adds a
// layer) run through the runner as the menu runs them, and one Undo gives back every frame, the
// layer count and the current layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generators_fixture.h"
#include "os/event_pump.h"
#include "render/canvas/undo_history.h"

namespace {

class FrameEffectUndo : public GeneratorsTest {
 protected:
  void SetUp() override {
    GeneratorsTest::SetUp();
    if (HasFatalFailure()) return;
    tablet_reader_hook = nullptr;  // no scripted Escape: the runner's wait pumps real events only
  }
};

TEST_F(FrameEffectUndo, OneUndoTakesBackEveryFrameTheEffectWrote) {
  const int32_t multi_frame[] = {gen_motion_blur, gen_reconstruct, gen_water, gen_animated_snow};
  for (int32_t effect : multi_frame) {
    SCOPED_TRACE(gen_effects[effect].name);
    const int32_t image = frames_image(24, 16, 4, 11);
    image_table[image].current_layer = 2;
    const std::vector<std::string> before = image_digests(image);
    const int32_t number = effect + 1;  // the fixture files the effects in table order from 1

    tpluginapi& api = prepare_run(number, image, false);
    api.operation = pcmd_options;  // the options at their defaults, as the dialog shows them
    EXPECT_FALSE(runeffect_dll(number));
    // Amount 1 leaves the frames as they are: 2 averages each with the one before.
    if (effect == gen_motion_blur && api.option_count > 0 && api.options[0].values) api.options[0].values[0] = 2;
    api.operation = pcmd_apply;
    ASSERT_TRUE(runeffect_dll(number));
    finish_running_jobs();

    ASSERT_EQ(undo_history[image].step_count, 1);
    const std::vector<std::string> after = image_digests(image);
    ASSERT_NE(after, before);
    // More than the current layer changed: the step must cover the other frames too.
    int32_t changed_layers = 0;
    const int32_t common = std::min(image_table[image].layer_count, 4);
    for (int32_t l = 0; l < common; ++l) changed_layers += after[size_t(l) * 3] != before[size_t(l) * 3];
    EXPECT_TRUE(changed_layers > 1 || image_table[image].layer_count != 4);

    image_undo(image);
    EXPECT_EQ(image_digests(image), before);
    EXPECT_EQ(undo_history[image].step_count, 0);
    free_image(image);
  }
}

}  // namespace
