// Notes: a new note's smallest size and Cancel removing it, the drawn place at a magnifying zoom,
// the topmost of overlapping notes, a long text kept through an unchanged Save, and moving at a
// magnifying zoom by the drawn rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/surface/primitives.h"
#include "gui/windows/window_table.h"
#include "os/memory.h"
#include "overlay_fixture.h"
#include "render/canvas/view_settings.h"
#include "render/overlays/notes.h"
#include "support/event_script.h"

namespace {

// The tests reach the note editor through its shared state (note_edit_window, note_edit_new,
// note_edit_buffer), so an ASSERT that ends a test early can leave the editor open; the tear-down
// closes it before the base class's own runs.
class Notes : public OverlayTest {
 protected:
  void TearDown() override {
    if (note_edit_window) close_window(note_edit_window);
    OverlayTest::TearDown();
  }
  // Takes the 1-based index that add_note returns. The bytes are stored without a terminating
  // zero, so the text has to be read with text_length.
  void set_text(int32_t index, const std::string& text) {
    tnoterecord& n = rec().notes[index - 1];
    mem_alloc(n.text, static_cast<int64_t>(text.size()));
    std::memcpy(n.text, text.data(), text.size());
    n.text_length = static_cast<int32_t>(text.size());
  }
};

TEST_F(Notes, ATenPixelDragMakesTheSmallestNoteAndCancelRemovesIt) {
  open(200, 200);
  const tpixelrect p = picture_rect(window);
  // The press is made at once, while the motion and release wait in the script until
  // clickedimage_notes pumps them as it follows the drag.
  press_now(p.x1 + 20, p.y1 + 30);
  script_motion(p.x1 + 29, p.y1 + 39);
  script_release(p.x1 + 29, p.y1 + 39);
  clickedimage_notes(image, 20, 30);
  ASSERT_EQ(rec().note_count, 1);
  const tnoterecord& n = rec().notes[0];
  EXPECT_EQ(n.x1, 20);
  EXPECT_EQ(n.y1, 30);
  // The drag from (20, 30) to (29, 39) spans only 10 x 10 pixels, so the smallest size applies: x2
  // becomes 20 + 65 = 85 and y2 becomes 30 + 50 = 80.
  EXPECT_EQ(n.x2 - n.x1 + 1, 66);
  EXPECT_EQ(n.y2 - n.y1 + 1, 51);
  EXPECT_NE(note_edit_window, 0);
  // The -1 marks the note as new, which is why Cancel removes it here but keeps an existing note.
  EXPECT_EQ(note_edit_new, -1);
  note_cancel();
  EXPECT_EQ(rec().note_count, 0);
  EXPECT_EQ(note_edit_window, 0);
}

TEST_F(Notes, AtZoomFourANoteSitsAtFourTimesItsCornerWithItsOwnSize) {
  open(60, 60, 4);
  const int32_t index = add_note(image, 10, 10, 80, 60);
  rec().notes[index - 1].color[0] = 250;
  rec().notes[index - 1].color[1] = 10;
  rec().notes[index - 1].color[2] = 10;
  const tpixelrect p = picture_rect(window);
  const tpixelrect s = note_screen_rect(image, index);
  // Zoom scales the corner (10 * 4 = 40) but not the size, which stays 80 x 60 screen pixels.
  EXPECT_EQ(s.x1 - p.x1, 40);
  EXPECT_EQ(s.y1 - p.y1, 40);
  EXPECT_EQ(s.x2 - s.x1 + 1, 80);
  EXPECT_EQ(s.y2 - s.y1 + 1, 60);
  // Taken before the drawing, to show afterwards that nothing is painted left of the note's edge.
  const uint32_t outside = raw(p.x1 + 39, p.y1 + 40);
  draw_notes(image, p.x1, p.y1, p.x2, p.y2, rec().scroll_x, rec().scroll_y);
  EXPECT_EQ(raw(p.x1 + 40, p.y1 + 40), static_cast<uint32_t>(pack_color(250, 10, 10)));
  EXPECT_EQ(raw(p.x1 + 39, p.y1 + 40), outside);
  // The tinted body: three quarters of the colour over the picture.
  int32_t r, g, b;
  unpack_color(static_cast<int32_t>(raw(p.x1 + 60, p.y1 + 80)), r, g, b);
  EXPECT_GE(r, 190);
}

TEST_F(Notes, TheLastOfOverlappingNotesIsHit) {
  open(200, 200);
  add_note(image, 10, 10, 80, 60);
  add_note(image, 40, 40, 80, 60);
  const tpixelrect p = picture_rect(window);
  // The notes cover 10..89 x 10..69 and 40..119 x 40..99. Both hold (50, 50), where the later one
  // wins; only the first holds (20, 20), and a miss gives 0.
  EXPECT_EQ(note_at(image, p.x1 + 50, p.y1 + 50), 2);
  EXPECT_EQ(note_at(image, p.x1 + 20, p.y1 + 20), 1);
  EXPECT_EQ(note_at(image, p.x1 + 150, p.y1 + 150), 0);
}

TEST_F(Notes, ALongTextSurvivesAnUnchangedSaveAndAnEditReplacesIt) {
  open(200, 200);
  const int32_t index = add_note(image, 10, 10, 80, 60);
  const std::string long_text(300, 'x');
  set_text(index, long_text);
  note_edit_new = 0;
  image_notes_edit(image, index);
  ASSERT_NE(note_edit_window, 0);
  // The editor holds 255 of the 300 characters, so Save must leave the record alone when the
  // buffer is unchanged, or the last 45 would be lost.
  EXPECT_EQ(note_edit_buffer.view().size(), 255u);
  note_save();
  EXPECT_EQ(std::string(rec().notes[0].text, static_cast<size_t>(rec().notes[0].text_length)), long_text);
  image_notes_edit(image, index);
  // A changed buffer replaces the whole text; no tail of the long one is kept.
  note_edit_buffer = "short";
  note_save();
  EXPECT_EQ(std::string(rec().notes[0].text, static_cast<size_t>(rec().notes[0].text_length)), "short");
  // Cancel on an existing note keeps it.
  image_notes_edit(image, index);
  note_edit_buffer = "changed";
  note_cancel();
  ASSERT_EQ(rec().note_count, 1);
  EXPECT_EQ(std::string(rec().notes[0].text, static_cast<size_t>(rec().notes[0].text_length)), "short");
}

TEST_F(Notes, DraggingTheTitleAtZoomTwoMovesTheDrawnNoteWithThePointer) {
  open(100, 100, 2);
  const int32_t index = add_note(image, 10, 10, 80, 60);
  const tpixelrect s = note_screen_rect(image, index);
  press_now(s.x1 + 10, s.y1 + 5);
  script_motion(s.x1 + 30, s.y1 + 25);
  script_release(s.x1 + 30, s.y1 + 25);
  // The point (0, 0) lies off the note, so the note is found from the pointer's place.
  clickedimage_notes(image, 0, 0);
  const tpixelrect moved = note_screen_rect(image, index);
  EXPECT_EQ(moved.x1 - s.x1, 20);
  EXPECT_EQ(moved.y1 - s.y1, 20);
  EXPECT_EQ(moved.x2 - moved.x1, s.x2 - s.x1);
  // The resize corner, then the new width in screen pixels.
  press_now(moved.x2 - 1, moved.y2 - 1);
  // Only x moves, so the width alone changes, and by screen pixels: zoom 2 does not halve the
  // drag.
  script_motion(moved.x2 + 9, moved.y2 - 1);
  script_release(moved.x2 + 9, moved.y2 - 1);
  clickedimage_notes(image, 0, 0);
  EXPECT_EQ(note_screen_rect(image, index).x2 - moved.x1 + 1, 91);
}

}  // namespace

TEST(NoteDefaults, TheStartUpShowsNotesAndGivesNewNotesLightGreyWithoutAnAuthor) {
  // Every setting first gets a value other than its default, so a check passes only if
  // notes_defaults wrote it.
  show_notes = 0;
  notes_color[0] = 1, notes_color[1] = 2, notes_color[2] = 3;
  notes_author = "somebody";
  notes_defaults();
  EXPECT_EQ(show_notes, -1);
  EXPECT_EQ((std::vector<int32_t>{notes_color[0], notes_color[1], notes_color[2]}), (std::vector<int32_t>{240, 240, 240}));
  EXPECT_TRUE(notes_author.empty());
}
