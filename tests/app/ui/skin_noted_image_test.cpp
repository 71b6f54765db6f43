// The redraw of an image window held back while a bubble tip was up: the compositor's note taken
// only while a bubble is up, the noted image's window repainted once and the note cleared; no
// note, a bad number or an image without a window repaint nothing.
#include "app/ui/skin.h"
#include "gui/shell/bubble.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "skin_fixture.h"

namespace {

int32_t painted_window = 0;
int32_t paint_count = 0;
void count_paints(int32_t window, int32_t, int32_t, int32_t, int32_t) {
  painted_window = window;
  ++paint_count;
}

class NotedImage : public SkinScreen {};

TEST_F(NotedImage, TheNotedImagesWindowIsRedrawnOnceAndTheNoteCleared) {
  draw_objects_hook = count_paints;
  const int32_t window = create_window(50, 60, 300, 260, "Image", wf_close);
  ASSERT_NE(window, 0);
  image_table[3].window = window;

  noted_image = 3;
  redraw_noted_image();
  EXPECT_EQ(paint_count, 1);
  EXPECT_EQ(painted_window, window);
  EXPECT_EQ(noted_image, 0);

  for (const int32_t image : {0, 3, -1, 129, 4}) {  // 3 again: the note is gone already
    SCOPED_TRACE(image);
    if (image != 3) noted_image = image;
    redraw_noted_image();
    EXPECT_EQ(paint_count, 1);
    EXPECT_EQ(noted_image, 0);
  }
  draw_objects_hook = nullptr;
}

TEST_F(NotedImage, ABandFinishedUnderABubbleIsNotedAndTakesTheBubbleDown) {
  bubble_visible = 0;
  bubble_done_flag = 0;
  EXPECT_FALSE(note_image_under_bubble(5)) << "no bubble: the compositor repaints at once";
  EXPECT_EQ(noted_image, 0);
  EXPECT_EQ(bubble_done_flag, 0);

  bubble_visible = -1;
  EXPECT_TRUE(note_image_under_bubble(5));
  EXPECT_EQ(noted_image, 5);
  EXPECT_NE(bubble_done_flag, 0) << "the bubble comes down at once";

  bubble_visible = 0;
  redraw_noted_image();
  EXPECT_EQ(noted_image, 0);
  EXPECT_EQ(bubble_done_flag, 0) << "the next bubble is not taken down by this one's flag";
}

}  // namespace
