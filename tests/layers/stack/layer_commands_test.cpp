// The layer stack commands: new layers, sets and frames with their names, places and history; the
// New layer dialog with its controls and values; deleting with its question, history and refusals;
// duplicating with its names, history and copies that own everything; copying into another image;
// reordering; renaming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "image/records/blend_codes.h"
#include "layers/stack/layer_commands.h"
#include "layers/window/layers_setup.h"
#include "layers_fixture.h"
#include "os/memory.h"
#include "render/compositor/render_state.h"

namespace {

// The dialogs keep their values in globals, so the tests set those directly and call the apply
// function in place of typing and clicking.
class LayerCommands : public LayerDesktop {
 protected:
  void SetUp() override {
    LayerDesktop::SetUp();
    // A failed ASSERT in the base SetUp ends only that function, so without this check the setup
    // would go on with a desktop that is not there.
    if (HasFatalFailure()) return;
    init_proc1();
    // The list is static and would otherwise still hold the calls of the test before.
    prepared.clear();
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave a dialog open, so both are cancelled before
    // the base class takes the desktop down.
    newlayer_cancel();
    duplicate_cancel();
    LayerDesktop::TearDown();
  }

  // The live effects' prepare calls: (image, layer, effect, x2).
  static inline std::vector<std::vector<int32_t>> prepared;
  // The effect record takes a plain function pointer, so this is static and writes to a static
  // list. It keeps only the arguments that the copy test compares.
  static void note_prepare(int32_t image, int32_t layer, int32_t effect, int32_t, int32_t, int32_t x2, int32_t) {
    prepared.push_back({image, layer, effect, x2});
  }
  // Gives the layer one live effect with two settings and a text record with two fonts (faces open)
  // and three characters.
  static void give_effect_and_text(int32_t image, int32_t layer) {
    tlayerrecord& l = *image_layer(image, layer);
    mem_alloc(l.effects, sizeof(teffectrecord));
    // The block is filled with a default record before single fields are set, so the fields not
    // named here have known values too.
    l.effects[0] = teffectrecord{};
    l.effects[0].kind = 5;
    l.effects[0].enabled = -1;
    l.effects[0].prepare = note_prepare;
    l.effects[0].setting_count = 2;
    // Room for two settings of 4 bytes each, matching setting_count.
    mem_alloc(l.effects[0].settings, 8);
    l.effects[0].settings[0] = 11;
    l.effects[0].settings[1] = 22;
    l.effect_count = 1;
    mem_alloc(l.text_record, sizeof(ttextlayerrecord));
    *l.text_record = ttextlayerrecord{};
    l.text_record->version = 256;
    l.text_record->font_count = 2;
    l.text_record->char_count = 3;
    mem_alloc(l.text_record->fonts, 2 * sizeof(ttextfont));
    mem_alloc(l.text_record->chars, 3 * sizeof(ttextchar));
    for (int f = 0; f < 2; ++f) {
      l.text_record->fonts[f] = ttextfont{};
      l.text_record->fonts[f].family = "Sans";
      // Any address that is not null will do, as it only has to show whether a copy takes the
      // pointer over. It must not be used as a real face.
      l.text_record->fonts[f].face = &l;  // stands for an open face
    }
    for (int c = 0; c < 3; ++c) {
      l.text_record->chars[c] = ttextchar{};
      l.text_record->chars[c].code = static_cast<uint16_t>('a' + c);
      l.text_record->chars[c].font = 1;
    }
    l.text_record_size = 52;
    l.kind = layer_kind_text;
  }
};

}  // namespace

TEST_F(LayerCommands, ANewLayerIsTransparentAboveTheCurrentOneWithItsStep) {
  const int32_t image = rgb_image(4, 3, {10, 20});
  // Layer 1 is made current so that the new layer lands between the two. That tells "above the
  // current layer" from "on top of the stack".
  image_table[image].current_layer = 1;
  newlayer();
  // The name counts layers and not places: two exist, so the new one is "Layer 3" although it lies
  // at place 2.
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "Layer 3", "L2"}));
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.current_layer, 2);
  const tlayerrecord& l = *image_layer(image, 2);
  EXPECT_EQ(l.transparency, 0);
  EXPECT_EQ(l.blend_mode, blend_normal);
  EXPECT_EQ(l.color_tag, 0);
  EXPECT_EQ(l.width, 4);
  // The pixels are white with a transparency of 255, so nothing shows, while the layer's own
  // transparency stays 0. Painting on it is therefore seen at full strength.
  EXPECT_EQ(layer_bytes(image, 2), rgb_pixels(12, 255, 255, 255, 255));
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_layer_added}));
  EXPECT_EQ(undo_history[image].steps[0].description.view(), "new layer");
  EXPECT_EQ(r.modified, -1);
  EXPECT_EQ(layers_changed, -1);
  undo(image);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2"}));
}

TEST_F(LayerCommands, TheDialogShowsItsControlsAndOkTakesItsValues) {
  set_active_color_rgb(2, 10, 200, 30);
  const int32_t image = rgb_image(4, 3, {10, 20});
  key(SDLK_RETURN, 0, '\r');  // ends the name field's edit mode, which the dialog opens in
  newlayer_real(layer_kind_raster, true);
  ASSERT_TRUE(window_in_use(newlayer_window));
  EXPECT_EQ(window_table[newlayer_window].title, "New layer");
  EXPECT_EQ(newlayer_name, "Layer 3");
  const std::vector<tobject> edits = objects_of_type(newlayer_window, ot_edit);
  // The sizes are checked with ASSERT because the lines after them index into the lists.
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ((std::vector<int32_t>{edits[0].x1, edits[0].y1, edits[0].x2, edits[0].y2}),
            (std::vector<int32_t>{65, 5, 197, 22}));
  const std::vector<tobject> drops = objects_of_type(newlayer_window, ot_dropdown);
  ASSERT_EQ(drops.size(), 3u) << "content, type and colour";
  EXPECT_EQ(drops[1].y1, 65);
  const std::vector<tobject> labels = objects_of_type(newlayer_window, ot_label);
  std::vector<std::string> texts;
  for (const tobject& o : labels) texts.push_back(label_text(o));
  EXPECT_EQ(texts, (std::vector<std::string>{"Name:", "Content:", "Opacity:", "%", "Type:", "Color:"}));
  ASSERT_EQ(newlayer_tag_menu->count, 9);
  EXPECT_TRUE(newlayer_tag_menu->items[1].flags & mi_separator);
  EXPECT_EQ(newlayer_tag_menu->items[4].caption.str(), std::string("\x0A\xFF\xFF\x80", 4) + "Yellow");

  // These globals are what the dialog's controls are bound to. Setting them and then calling
  // applynewlayer has the effect of filling in the dialog and pressing OK.
  newlayer_name = "Sky";
  newlayer_content = 1;
  newlayer_opacity = 50;
  newlayer_blend = blend_multiply;
  // The menu counts from 1 and its second entry is the separator, so the tag stored is the entry
  // less 2: 5 gives 3. The first entry stands for no tag, which is 0.
  newlayer_tag = 5;  // Yellow
  applynewlayer();
  EXPECT_FALSE(window_in_use(newlayer_window));
  // The menu belongs to the open dialog, so the pointer must be null once the dialog is gone.
  EXPECT_EQ(newlayer_tag_menu, nullptr);
  const tlayerrecord& l = *image_layer(image, 3);
  EXPECT_EQ(l.name, "Sky");
  EXPECT_EQ(l.transparency, 127);
  EXPECT_EQ(l.blend_mode, blend_multiply);
  EXPECT_EQ(l.color_tag, 3);
  EXPECT_EQ(layer_bytes(image, 3), rgb_pixels(12, 10, 200, 30)) << "the background colour";
}

TEST_F(LayerCommands, OpacityInPercentBecomesTransparency) {
  const int32_t image = rgb_image(2, 2, {10});
  // The results agree with 255 less 2.55 for each per cent, where a half goes to the even number.
  // For 50 that is 127.5, taken as 128, which leaves 127; for 30 it is 76.5, taken as 76, which
  // leaves 179; for 10 it is 25.5, taken as 26, which leaves 229.
  const int32_t cases[][2] = {{50, 127}, {30, 179}, {25, 191}, {10, 229}, {100, 0}, {0, 255}};
  for (const auto& c : cases) {
    newlayer_real(layer_kind_raster, false);
    // No dialog is open in this test, so the opacity goes straight into the dialog's value. The
    // layer made from it becomes the current one, which is how the next check finds it.
    newlayer_opacity = c[0];
    applynewlayer();
    EXPECT_EQ(image_layer(image, image_table[image].current_layer)->transparency, c[1]) << c[0];
  }
}

TEST_F(LayerCommands, CancelAndTheCloseButtonAddNothing) {
  const int32_t image = rgb_image(2, 2, {10});
  // The name field waits for input as soon as the dialog opens, so the key that ends it has to be
  // queued before the call.
  key(SDLK_RETURN, 0, '\r');
  newlayer_real(layer_kind_raster, true);
  ASSERT_TRUE(window_in_use(newlayer_window));
  // Calls the window's own close handler, the one behind the close button, which must act as
  // Cancel does.
  window_table[newlayer_window].close_proc();
  EXPECT_FALSE(window_in_use(newlayer_window));
  EXPECT_EQ(newlayer_content_menu, nullptr);
  EXPECT_EQ(image_table[image].layer_count, 1);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(LayerCommands, LayerSetsAreNamedPlacedAndNumbered) {
  const int32_t image = rgb_image(3, 3, {10, 20});
  image_layer(image, 1)->kind = layer_kind_set;  // an existing set, id 4
  // Two fields work together here: set_id is the number a set itself carries, and set is the
  // number of the set a layer lies in. L1 becomes set 4 and L2 its member.
  image_layer(image, 1)->set_id = 4;
  image_layer(image, 2)->set = 4;
  key(SDLK_RETURN, 0, '\r');
  newlayer_real(layer_kind_set, true);
  ASSERT_TRUE(window_in_use(newlayer_window));
  EXPECT_EQ(window_table[newlayer_window].title, "New layer set");
  // Sets are counted apart from layers: one exists, so this is number 2 although it will be the
  // third entry in the stack.
  EXPECT_EQ(newlayer_name, "Layer set 2");
  EXPECT_EQ(objects_of_type(newlayer_window, ot_dropdown).size(), 2u) << "no Content for a set";
  EXPECT_EQ(objects_of_type(newlayer_window, ot_separator).size(), 2u);
  applynewlayer();
  // Made while L2 (a member of set 4) was current: the new set lies above it, inside set 4.
  tlayerrecord& s = *image_layer(image, 3);
  EXPECT_EQ(s.kind, layer_kind_set);
  EXPECT_EQ(s.pixels, 0);
  EXPECT_EQ(s.set_id, 5) << "one above the greatest set id";
  EXPECT_EQ(s.set, 4);
  EXPECT_EQ(s.name, "Layer set 2");

  // Made while a set is current: directly below that set, beside it.
  newlayer_real(layer_kind_set, false);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2", "Layer set 3", "Layer set 2"}));
  EXPECT_EQ(image_layer(image, 3)->set_id, 6);
  EXPECT_EQ(image_layer(image, 3)->set, 4);
  // A layer made while a set is current joins that set.
  image_table[image].current_layer = 4;
  newlayer();
  // "Layer set 2" carries the id 5, so the layer made above it is a member of 5. Its own set_id
  // stays 0, as it is not a set.
  EXPECT_EQ(image_layer(image, 5)->set, 5);
  EXPECT_EQ(image_layer(image, 5)->set_id, 0);
}

TEST_F(LayerCommands, AnAnimationGetsAFrameOfTheBackgroundColourAtOnce) {
  set_active_color_rgb(2, 1, 2, 3);
  const int32_t image = rgb_image(2, 2, {10, 20, 30});
  // The animation flag turns layers into frames: the call asks for a dialog, yet a frame is added
  // at once, filled with active colour 2.
  image_table[image].animation = -1;
  image_table[image].current_layer = 2;
  newlayer_real(layer_kind_raster, true);
  EXPECT_FALSE(window_in_use(newlayer_window)) << "no dialog for a frame";
  const tlayerrecord& l = *image_layer(image, 3);
  // A frame is named by its place: added above frame 2 it is "Frame 3", although three frames
  // existed before. A layer's name goes by the count instead.
  EXPECT_EQ(l.name, "Frame 3");
  EXPECT_EQ(l.transparency, 0);
  EXPECT_EQ(l.blend_mode, blend_normal);
  EXPECT_EQ(l.color_tag, 0);
  EXPECT_EQ(layer_bytes(image, 3), rgb_pixels(4, 1, 2, 3));
  EXPECT_EQ(undo_history[image].steps[0].description.view(), "new frame");
}

TEST_F(LayerCommands, NothingIsAddedAtTheLimit) {
  const int32_t image = rgb_image(2, 2, {10});
  redraw_busy = -1;
  image_table[image].layer_count = max_layers;  // only counted, never walked, by these checks
  newlayer_real(layer_kind_raster, true);
  duplicatelayer_real(false);
  // The true count has to be back before anything walks the layers again, which includes taking
  // the fixture down.
  image_table[image].layer_count = 1;
  // Both commands refuse with the same wording, one message each, before a dialog opens or a step
  // is added.
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"Maximum amount of layers/frames reached.",
                                                       "Maximum amount of layers/frames reached."}));
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(LayerCommands, DeletingAsksAndAMaskedLayerLeavesTwoStepsThatOneUndoTakesBack) {
  const int32_t image = rgb_image(3, 2, {10, 20, 30});
  give_mask(image, 2, tbytes(6, 99));
  image_table[image].current_layer = 2;
  int32_t asked_window = 0;
  std::string asked;
  // The probe looks for an open window without a title, which is how the question appears, and
  // notes its number. After the call the window is gone, so the note is the only sign that the
  // question came up.
  probe([&] {
    for (int32_t w = 1; w <= max_windows; ++w)
      if (window_in_use(w) && window_table[w].title.empty()) asked_window = w;
  });
  // Answers are lined up before the command, because the question is put and answered inside the
  // call.
  answer_no();
  deletelayer();
  EXPECT_NE(asked_window, 0) << "a question was asked";
  EXPECT_EQ(image_table[image].layer_count, 3);

  answer_yes();
  deletelayer();
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L3"}));
  EXPECT_EQ(image_table[image].current_layer, 2) << "the layer above takes its place";
  // The mask gets a step of its own ahead of the layer's. One undo has to take both, or the layer
  // would come back without its mask.
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_mask_removed, undo_kind_layer_removed}));
  EXPECT_EQ(undo_history[image].steps[0].description.view(), "delete layer mask");
  EXPECT_EQ(undo_history[image].steps[1].description.view(), "delete layer");
  undo(image);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2", "L3"}));
  EXPECT_EQ(mask_bytes(image, 2), tbytes(6, 99));
}

TEST_F(LayerCommands, DeletingTheTopLayerMakesTheNewTopCurrentAndALowerOneKeepsTheCurrent) {
  const int32_t image = rgb_image(2, 2, {10, 20, 30, 40});
  image_table[image].current_layer = 4;
  // The last argument false leaves the question out, so no answer is lined up here.
  deletelayer_real(image, 4, false);
  EXPECT_EQ(image_table[image].current_layer, 3);
  // Removing layer 1 moves the others down a place, so the current number must drop from 3 to 2 to
  // stay on L3. The name is compared because the number alone would not show that.
  image_table[image].current_layer = 3;
  deletelayer_real(image, 1, false);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L2", "L3"}));
  EXPECT_EQ(image_layer(image, image_table[image].current_layer)->name, "L3");
}

TEST_F(LayerCommands, TheLastLayerOrFrameIsNeverDeleted) {
  const int32_t image = rgb_image(2, 2, {10});
  redraw_busy = -1;
  deletelayer_real(image, 1, false);
  // The same refusal is worded for frames once the image is an animation.
  image_table[image].animation = -1;
  deletelayer_real(image, 1, false);
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"Cannot delete layer, image must contain at least one layer.",
                                                       "Cannot delete frame, animation must contain at least one frame."}));
  EXPECT_EQ(image_table[image].layer_count, 1);
}

TEST_F(LayerCommands, ThreeCopiesOfSkyStackInOrderWithAStepEach) {
  const int32_t image = rgb_image(3, 3, {10, 20});
  image_layer(image, 2)->name = "Sky";
  image_table[image].current_layer = 2;
  duplicatelayer_real(true);
  ASSERT_TRUE(window_in_use(duplicate_window));
  EXPECT_EQ(window_table[duplicate_window].title, "Duplicate layer");
  const std::vector<tobject> spins = objects_of_type(duplicate_window, ot_int_spin);
  ASSERT_EQ(spins.size(), 1u);
  int32_t minimum = 0, maximum = 0;
  // The control's payload starts with a pointer, followed by the minimum and the maximum of 4
  // bytes each. It is raw bytes, so the values are copied out and not read through a cast pointer.
  std::memcpy(&minimum, spins[0].payload + sizeof(void*), 4);
  std::memcpy(&maximum, spins[0].payload + sizeof(void*) + 4, 4);
  EXPECT_EQ(minimum, 1);
  // Two layers exist already, so max_layers - 2 copies are the most that still fit.
  EXPECT_EQ(maximum, max_layers - 2);
  duplicate_copies = 3;
  applyduplicate();
  EXPECT_FALSE(window_in_use(duplicate_window));
  // Several copies are numbered from 1 and stacked upwards in that order, and the last one becomes
  // current: 2 + 3 = 5. A single copy, made below, is named "Sky copy" without a number.
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "Sky", "Sky copy 1", "Sky copy 2", "Sky copy 3"}));
  EXPECT_EQ(image_table[image].current_layer, 5);
  // Round brackets are needed here: they make three entries of the same kind, where braces would
  // make a list of the two values.
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>(3, undo_kind_layer_added)));
  EXPECT_EQ(undo_history[image].steps[2].description.view(), "duplicate layer");

  image_table[image].current_layer = 2;
  duplicatelayer();
  EXPECT_EQ(image_layer(image, 3)->name, "Sky copy");
}

TEST_F(LayerCommands, CopiesOwnTheirPixelsMaskEffectsAndTextAfterTheSourceChangesAndGoes) {
  const int32_t image = rgb_image(3, 2, {10, 20});
  give_mask(image, 2, tbytes(6, 50));
  give_effect_and_text(image, 2);
  image_layer(image, 2)->name = "Sky";
  image_table[image].current_layer = 2;
  duplicate_copies = 2;
  // The dialog is not opened here, so its image and the number of copies are set by hand before
  // applying.
  duplicate_image = image;
  applyduplicate();
  ASSERT_EQ(image_table[image].layer_count, 4);
  // One call for each copy, for layers 3 and 4 and their effect 1. The 2 at the end is the last
  // column of an image 3 wide.
  EXPECT_EQ(prepared, (std::vector<std::vector<int32_t>>{{image, 3, 1, 2}, {image, 4, 1, 2}}))
      << "each copy's effect is prepared for the image";
  const int32_t source_id = image_layer(image, 2)->random_id;
  EXPECT_NE(image_layer(image, 3)->random_id, source_id);
  EXPECT_NE(image_layer(image, 4)->random_id, image_layer(image, 3)->random_id);
  // The renderer has made every layer's thumbnail since: no block is shared.
  EXPECT_NE(image_layer(image, 3)->thumbnail, image_layer(image, 2)->thumbnail);
  EXPECT_NE(image_layer(image, 4)->thumbnail, image_layer(image, 3)->thumbnail);

  // The source changes, then goes.
  write_plane(image_layer(image, 2)->pixels, rgb_pixels(6, 1, 1, 1));
  // Pixels, mask, settings and text all get values that differ from the copies'. A copy sharing a
  // block with the source would show 1, 7, 99 or 'z' in the checks below.
  write_plane(image_layer(image, 2)->mask, tbytes(6, 7));
  image_layer(image, 2)->effects[0].settings[0] = 99;
  image_layer(image, 2)->text_record->chars[0].code = 'z';
  deletelayer_real(image, 2, false);

  // With the source gone the copies have moved down from 3 and 4 to 2 and 3.
  for (int32_t n : {2, 3}) {
    const tlayerrecord& copy = *image_layer(image, n);
    EXPECT_EQ(layer_bytes(image, n), rgb_pixels(6, 20, 20, 20)) << n;
    EXPECT_EQ(mask_bytes(image, n), tbytes(6, 50)) << n;
    ASSERT_EQ(copy.effect_count, 1);
    EXPECT_EQ(copy.effects[0].settings[0], 11);
    EXPECT_EQ(copy.effects[0].settings[1], 22);
    EXPECT_EQ(copy.effects[0].params, nullptr) << "no working state of the source";
    ASSERT_NE(copy.text_record, nullptr);
    EXPECT_EQ(copy.text_record->char_count, 3);
    EXPECT_EQ(copy.text_record->chars[0].code, 'a');
    EXPECT_EQ(copy.text_record->chars[2].code, 'c');
    EXPECT_EQ(copy.text_record->fonts[1].family, "Sans");
    EXPECT_EQ(copy.text_record->fonts[0].face, nullptr) << "its fonts start closed";
  }
}

TEST_F(LayerCommands, ACopiedSetIsASetOfItsOwn) {
  const int32_t image = rgb_image(2, 2, {10});
  image_table[image].current_layer = 1;
  newlayer_real(layer_kind_set, false);
  const int32_t id = image_layer(image, 2)->set_id;
  duplicatelayer();
  EXPECT_EQ(image_layer(image, 3)->kind, layer_kind_set);
  EXPECT_EQ(image_layer(image, 3)->pixels, 0);
  // The copy needs a new id. With the same one, the members of the first set would belong to both.
  EXPECT_EQ(image_layer(image, 3)->set_id, id + 1);
}

TEST_F(LayerCommands, ALayerIsCopiedIntoAnotherImageOfTheSameModeOnly) {
  const int32_t from = rgb_image(3, 2, {10, 20});
  image_layer(from, 2)->name = "Sky";
  const int32_t to = rgb_image(5, 5, {30});
  // Cleared so that the -1 checked after the drop can only come from the copy.
  image_table[to].modified = 0;
  EXPECT_TRUE(duplicatelayer_newdoc(from, 2, to, true));
  EXPECT_EQ(layer_names(to), (std::vector<std::string>{"L1", "Sky"}));
  // The copy keeps its 3 x 2 pixels and is not stretched to the 5 x 5 image.
  EXPECT_EQ(layer_bytes(to, 2), rgb_pixels(6, 20, 20, 20));
  EXPECT_EQ(history_kinds(to), (std::vector<int32_t>{undo_kind_layer_added}));
  EXPECT_EQ(undo_history[to].steps[0].description.view(), "drop layer");
  EXPECT_EQ(image_table[to].modified, -1);
  EXPECT_TRUE(duplicatelayer_newdoc(from, 1, to, false));
  EXPECT_EQ(undo_history[to].step_count, 1) << "no step asked";

  // One target differs in colour model and the other in sample depth. Either difference is enough
  // for a refusal with a message, and the target keeps its one layer.
  const int32_t grey = create_image(4, 4, "grey", 72.0f, 3, color_model_gray);
  const int32_t deep = create_image_depth(4, 4, "deep", 72.0f, 3, color_model_rgb, 2);
  redraw_busy = -1;
  EXPECT_FALSE(duplicatelayer_newdoc(from, 2, grey, true));
  EXPECT_FALSE(duplicatelayer_newdoc(from, 2, deep, true));
  EXPECT_EQ(take_messages().size(), 2u);
  EXPECT_EQ(image_table[grey].layer_count, 1);
  EXPECT_EQ(image_table[deep].layer_count, 1);
}

TEST_F(LayerCommands, TheFourOrderCommandsMoveTheCurrentLayerAndChangeNothingAtTheirLimit) {
  const int32_t image = rgb_image(2, 2, {10, 20, 30, 40});
  // Each case starts from L1 to L4 with one of them current and gives the order and the current
  // number afterwards. The current number has to follow the moved layer: L2 sent to the front ends
  // at 4.
  struct tcase {
    void (*command)();
    int32_t current;
    std::vector<std::string> names;
    int32_t now_current;
  };
  const tcase cases[] = {
      {layer_tofront, 2, {"L1", "L3", "L4", "L2"}, 4},  {layer_forward, 2, {"L1", "L3", "L2", "L4"}, 3},
      {layer_backward, 3, {"L1", "L3", "L2", "L4"}, 2}, {layer_toback, 3, {"L3", "L1", "L2", "L4"}, 1},
  };
  for (const tcase& c : cases) {
    image_table[image].current_layer = c.current;
    const std::vector<std::string> before = layer_names(image);
    c.command();
    EXPECT_EQ(layer_names(image), c.names);
    EXPECT_EQ(image_table[image].current_layer, c.now_current);
    // Back as it was, by hand.
    for (int32_t n = 1; n <= 4; ++n) image_layer(image, n)->name = before[size_t(n - 1)];
  }
  // Reordering is not recorded, so there is nothing to undo after the four commands.
  EXPECT_EQ(undo_history[image].step_count, 0);
  // At the top the two upward commands, and at the bottom the two downward ones, have nowhere to
  // go. They must then not even mark the image as modified.
  image_table[image].modified = 0;
  image_table[image].current_layer = 4;
  layer_tofront();
  layer_forward();
  image_table[image].current_layer = 1;
  layer_backward();
  layer_toback();
  EXPECT_EQ(image_table[image].modified, 0);
}

TEST_F(LayerCommands, RenamingStoresTheNameWithoutAStepOrARender) {
  const int32_t image = rgb_image(2, 2, {10, 20});
  key(SDLK_RETURN, 0, '\r');
  renamelayer();
  // Renaming uses the window number of the New layer dialog, so the two cannot be open side by
  // side.
  ASSERT_TRUE(window_in_use(newlayer_window));
  EXPECT_EQ(window_table[newlayer_window].title, "Rename layer");
  EXPECT_EQ(rename_name, "L2");
  rename_name = "Clouds";
  render_state[image].last_row = 12345;  // what an invalidation would reset
  apply_renamelayer();
  EXPECT_FALSE(window_in_use(newlayer_window));
  EXPECT_EQ(image_layer(image, 2)->name, "Clouds");
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(render_state[image].last_row, 12345);
  // A new name is still a change to the image, although it is neither recorded nor drawn.
  EXPECT_EQ(image_table[image].modified, -1);
}
