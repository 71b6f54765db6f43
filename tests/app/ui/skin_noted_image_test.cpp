// The redraw of an image window held back while a bubble tip was up: the noted image's window is
// repainted once and the note cleared; no note, a bad number or an image without a window repaint
// nothing.
#include "app/ui/skin.h"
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

}  // namespace
