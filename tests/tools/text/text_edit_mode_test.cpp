// The text tool's edit mode on a real image window, driven by scripted presses and keys: a new box
// by a click, storing and cancelling a new or opened text layer, which layer a click opens, the
// attributes an opened text gives, the box handles, the editing keys and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/resources/keyboard_layouts.h"
#include "gui/windows/redraw.h"
#include "image/undo/undo_store.h"
#include "os/memory.h"
#include "render/canvas/image_window.h"
#include "render/canvas/view_settings.h"
#include "render/compositor/render_road.h"
#include "text_fixture.h"
#include "tools/text/glyph_cache.h"
#include "tools/text/text_edit_mode.h"
#include "tools/text/text_keymap.h"
#include "tools/text/text_state.h"
#include "../paint/paint_fixture.h"

namespace {

// The compositor fixture's reading of a whole plane.
struct planes : RenderTest {
  using RenderTest::whole_plane;
};

class TextEditMode : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(start_test_fonts(sans, mono));
    start_text_editing();
    text_ink[0] = 10, text_ink[1] = 20, text_ink[2] = 30;
    text_antialias = 3;
    text_leading = 1;
    text_state = 0;
    text_editing = 0;
    view_settings_defaults();
    image_border = 0;
    zoom_fit_window = 0;
    image = new_image_window(200, 150, color_model_rgb, 72.0f);
    ASSERT_NE(image, 0);
    current_image = image;
    window = image_table[image].window;
    // Painted once, so that the window knows where its picture lies; later redraws wait in the
    // queue, as the messages do.
    redraw_busy = 0;
    activate_window(window);
    waitwhilerender(image);
    redraw_window(window);
    flush_redraws();
    redraw_busy = -1;
    // The tool options bar with its two buttons, away from the image window.
    bar = open_dialog(520, 420, 110, 40, [] {
      add_button(5, 5, 50, 30, "Accept", text_accept_button, 0);
      add_button(55, 5, 105, 30, "Cancel", text_cancel_button, 0);
    });
    infobar_window = bar;
  }
  void TearDown() override {
    infobar_window = 0;
    stop_text_editing();
    free_menu(text_style_menu);
    PaintTest::TearDown();
  }

  void screen_of(int32_t x, int32_t y, int32_t& sx, int32_t& sy) const { image_to_screen(image, x, y, sx, sy); }
  // A click at the image point: the press already taken, its release still to come, then the
  // script so far; edit mode runs until it ends.
  void edit_at(int32_t x, int32_t y) {
    const std::deque<SDL_Event> rest = scripted_events;
    scripted_events.clear();
    int32_t sx = 0, sy = 0;
    screen_of(x, y, sx, sy);
    press_now(sx, sy);
    script_release(sx, sy);
    scripted_events.insert(scripted_events.end(), rest.begin(), rest.end());
    edit_textlayer(image, x, y);
    EXPECT_TRUE(scripted_events.empty()) << "edit mode ended before its script";
    EXPECT_EQ(text_editing, 0);
  }
  void click_bar(int32_t x) {
    const twinrecord& w = window_table[bar];
    script_click(w.x1 + 3 + x, w.y1 + 18 + 15);
  }
  // A text layer with an empty record whose box is the rectangle (image pixels).
  int32_t add_text_layer(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t layer = add_layer(image, 200, 150, 255, 255, 255, 255);
    tlayerrecord& l = *image_layer(image, layer);
    l.kind = layer_kind_text;
    mem_alloc(l.text_record, int64_t{sizeof(ttextlayerrecord)});
    *l.text_record = ttextlayerrecord{};
    l.text_record->version = 256;
    l.text_record->box_x1 = x1, l.text_record->box_y1 = y1, l.text_record->box_x2 = x2, l.text_record->box_y2 = y2;
    return layer;
  }
  const ttextlayerrecord& record(int32_t layer) const { return *image_layer(image, layer)->text_record; }
  static std::u16string stored(const ttextlayerrecord& t) {
    std::u16string out;
    for (int32_t i = 0; i < t.char_count; ++i) out.push_back(t.chars[i].code);
    return out;
  }

  std::string sans, mono;
  int32_t image = 0, window = 0, bar = 0;
};

TEST_F(TextEditMode, AClickMakesA321By201BoxAndEscapeStoresAnEmptyTextLayer) {
  const int32_t layers = image_table[image].layer_count;
  const int32_t flags = window_table[window].flags;
  script_key(SDLK_ESCAPE, 27);
  edit_at(10, 12);
  const timagerecord& r = image_table[image];
  ASSERT_EQ(r.layer_count, layers + 1);
  const tlayerrecord& l = *image_layer(image, r.current_layer);
  EXPECT_EQ(l.kind, layer_kind_text);
  EXPECT_EQ(l.locks, 2);
  EXPECT_EQ(l.name.str(), "Text");
  ASSERT_NE(l.text_record, nullptr);
  const ttextlayerrecord& t = *l.text_record;
  EXPECT_EQ(t.version, 256);
  EXPECT_EQ(t.char_count, 0);
  EXPECT_EQ((std::vector<int32_t>{t.box_x1, t.box_y1, t.box_x2, t.box_y2}), (std::vector<int32_t>{10, 12, 330, 212}));
  EXPECT_EQ(t.thumb_size, 704);
  ASSERT_EQ(undo_history[image].step_count, 1);
  EXPECT_EQ(undo_history[image].steps[0].kind, undo_kind_layer_added);
  EXPECT_EQ(window_table[window].flags, flags) << "the image window gets its buttons back";
  EXPECT_EQ(text_state, 0);
}

TEST_F(TextEditMode, CancelFromTheBarRemovesTheNewLayer) {
  const int32_t layers = image_table[image].layer_count;
  script_typing("ab");
  click_bar(75);
  edit_at(10, 12);
  EXPECT_EQ(image_table[image].layer_count, layers);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(text_chars, nullptr);
}

TEST_F(TextEditMode, TypedTextIsStoredAndAnOpenedTextGivesItsAttributes) {
  script_typing("Hi");
  script_key(SDLK_ESCAPE, 27);
  edit_at(10, 12);
  const int32_t layer = image_table[image].current_layer;
  EXPECT_EQ(stored(record(layer)), u"Hi");
  EXPECT_EQ(record(layer).font_count, 1);
  EXPECT_EQ(record(layer).chars[0].red, 10);

  // Other attributes now; opening the text on its first character takes that character's again.
  const ttextchar h = record(layer).chars[0];
  text_ink[0] = 99;
  text_font = "DejaVu Sans Mono";
  text_font_size = 30;
  script_key(SDLK_ESCAPE, 27);
  edit_at((h.x1 + h.x2) / 2, (h.y1 + h.y2) / 2);
  EXPECT_EQ(text_ink[0], 10);
  EXPECT_EQ(text_font.str(), "DejaVu Sans");
  EXPECT_EQ(text_font_size, 12);
  ASSERT_EQ(undo_history[image].step_count, 2);
  EXPECT_EQ(undo_history[image].steps[1].kind, undo_kind_text);
  EXPECT_EQ(stored(record(layer)), u"Hi");
}

TEST_F(TextEditMode, EditingAnOpenedTextThenCancellingRestoresItsRecordAndPixels) {
  script_typing("ab");
  script_key(SDLK_ESCAPE, 27);
  edit_at(10, 12);
  const int32_t layer = image_table[image].current_layer;
  const std::vector<uint8_t> pixels = planes::whole_plane(image_layer(image, layer)->pixels);
  const ttextchar b = record(layer).chars[1];
  // Enough characters that the live array is moved by its growth; then cancel.
  script_key(SDLK_END);
  script_typing("cdefghijklmnopqrstuvwxyz");
  script_key(SDLK_BACKSPACE, 8);
  click_bar(75);
  edit_at(b.x2 + 1, (b.y1 + b.y2) / 2);
  EXPECT_EQ(stored(record(layer)), u"ab");
  EXPECT_EQ(record(layer).chars_size, 2 * 52);
  EXPECT_EQ(planes::whole_plane(image_layer(image, layer)->pixels), pixels);
  EXPECT_EQ(undo_history[image].step_count, 1);
}

TEST_F(TextEditMode, AClickOpensTheUpperOfOverlappingVisibleTextLayersAndNeverAHiddenOne) {
  const int32_t lower = add_text_layer(0, 0, 100, 100);
  const int32_t upper = add_text_layer(50, 50, 150, 140);
  struct tcase {
    bool upper_visible, lower_visible;
    int32_t opened;  // 0: a new text layer
  };
  for (const tcase c : {tcase{true, true, upper}, tcase{false, true, lower}, tcase{false, false, 0}}) {
    image_layer(image, upper)->visible = c.upper_visible ? -1 : 0;
    image_layer(image, lower)->visible = c.lower_visible ? -1 : 0;
    const int32_t layers = image_table[image].layer_count;
    script_key(SDLK_ESCAPE, 27);
    edit_at(60, 60);
    if (c.opened != 0) {
      EXPECT_EQ(image_table[image].current_layer, c.opened);
      EXPECT_EQ(undo_history[image].steps[undo_history[image].step_count - 1].kind, undo_kind_text);
    } else {
      EXPECT_EQ(image_table[image].layer_count, layers + 1);
    }
  }
}

TEST_F(TextEditMode, ACornerHandleDraggedAcrossTheBoxKeepsItOrdered) {
  const int32_t layer = add_text_layer(20, 20, 80, 60);
  // The top-left handle dragged past the right and bottom edges.
  int32_t hx = 0, hy = 0, tx = 0, ty = 0;
  screen_of(20, 20, hx, hy);
  screen_of(120, 100, tx, ty);
  std::deque<SDL_Event> drag;
  scripted_events.clear();
  script_click(hx, hy);
  scripted_events.pop_back();  // the release comes after the move
  script_motion(tx, ty);
  script_release(tx, ty);
  script_key(SDLK_ESCAPE, 27);
  edit_at(50, 40);
  const ttextlayerrecord& t = record(layer);
  EXPECT_EQ((std::vector<int32_t>{t.box_x1, t.box_y1, t.box_x2, t.box_y2}), (std::vector<int32_t>{80, 60, 120, 100}));
}

TEST_F(TextEditMode, EditingKeys) {
  // Backspace at the start and Delete at the end do nothing; Ctrl+A and a typed key replace all;
  // Left, Home and Delete edit within.
  script_typing("abc");
  script_key(SDLK_DELETE, 127);
  script_key(SDLK_HOME);
  script_key(SDLK_BACKSPACE, 8);
  script_key(SDLK_RIGHT);
  script_key(SDLK_DELETE, 127);  // b
  script_key(SDLK_END);
  script_key(SDLK_RETURN, 13);
  script_key(SDLK_SPACE, 32);
  script_key(SDLK_ESCAPE, 27);
  edit_at(10, 12);
  const int32_t layer = image_table[image].current_layer;
  EXPECT_EQ(stored(record(layer)), (std::u16string{u'a', u'c', text_line_mark, text_space_mark}));

  const ttextchar a = record(layer).chars[0];
  script_key('a', 1, KMOD_LCTRL);
  script_typing("z");
  script_key(SDLK_ESCAPE, 27);
  edit_at((a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2);
  EXPECT_EQ(stored(record(layer)), u"z");
}

// A key held past the repeat delay types on every repeat SDL queues, Space too: a repeat is no new
// press only for a rule that lasts while its key is held.
TEST_F(TextEditMode, AHeldKeyTypesOnEveryRepeat) {
  script_held_key('a', 'a', 2);
  script_held_key(SDLK_SPACE, 32, 1);
  script_key(SDLK_ESCAPE, 27);
  edit_at(10, 12);
  EXPECT_EQ(stored(record(image_table[image].current_layer)),
            (std::u16string{u'a', u'a', u'a', text_space_mark, text_space_mark}));
}

TEST_F(TextEditMode, EditModeRefusesWithoutFontsOrKeyboardLayoutsOrANewerRecord) {
  const int32_t layer = add_text_layer(0, 0, 50, 50);
  image_layer(image, layer)->text_record->version = 257;
  edit_textlayer(image, 10, 10);
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"You cannot edit this layer as it was created in a newer format."}));
  EXPECT_EQ(undo_history[image].step_count, 1) << "the recorded step stays";
  EXPECT_EQ(text_editing, 0);

  keyboard_layout_count = 0;
  edit_textlayer(image, 10, 10);
  EXPECT_EQ(take_messages(),
            (std::vector<std::string>{"You are missing keyboard definitions in your Gavro Atelier/System directory."}));
  font_family_count = 0;
  edit_textlayer(image, 10, 10);
  EXPECT_EQ(take_messages(), (std::vector<std::string>{
                                 "As there are no fonts installed on this computer it is not possible to edit text."}));
  EXPECT_EQ(undo_history[image].step_count, 1);
}

}  // namespace
