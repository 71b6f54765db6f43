// The gallery's comment window, driven through the event pump: the field takes the keyboard at
// once, Return (or OK) gives the typed text, Escape (or Cancel) gives nothing and turns Comments
// off; the window shows the thumbnail under its title `Comment "<name>"`, and it is gone afterwards.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "gallery_dialog_fixture.h"
#include "gui/windows/redraw.h"
#include "services/gallery/gallery_comment.h"
#include "support/event_script.h"

namespace {

// Runs once, when the script reaches the step that follows the typing: the comment window's
// number and how many of its pixels show the thumbnail's one colour.
int32_t seen_window = 0;
int32_t seen_picture_pixels = 0;
std::function<void()> gallery_comment_probe;

bool comment_feed(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
  if (gallery_comment_probe && !SDL_PollEvent(nullptr) && scripted_events.size() == 1) {
    gallery_comment_probe();
    gallery_comment_probe = nullptr;
  }
  return feed_scripted_event(x, y, buttons, pressure);
}

class GalleryComment : public GalleryDialogTest {
 protected:
  void SetUp() override {
    GalleryDialogTest::SetUp();
    if (HasFatalFailure()) return;
    tablet_reader_hook = comment_feed;
    gallery_settings.Comments = -1;
    // A 60 x 40 thumbnail of one colour.
    thumb = new_image(test_layouts[0], 60, 40);
    const int32_t layer = top_layer(thumb, 60, 40);
    std::vector<uint8_t> pixels(60 * 40 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = 200, pixels[i + 1] = 40, pixels[i + 2] = 90, pixels[i + 3] = 0;
    }
    put_pixels(thumb, layer, pixels);
    invalidate_image(thumb);
    waitwhilerender(thumb);
    image_table[thumb].name = "photo.jpg";
    seen_window = 0;
    seen_picture_pixels = 0;
    gallery_comment_probe = [this] {
      seen_window = find_window_by_title("Comment \"photo.jpg\"");
      if (!window_in_use(seen_window)) return;
      flush_redraws();
      // The screen pixels of the window that hold the thumbnail's colour as the screen packs it.
      const twinrecord& w = window_table[seen_window];
      const uint32_t want = static_cast<uint32_t>(pack_color(200, 40, 90));
      for (int32_t y = std::max(w.y1, 0); y <= std::min(w.y2, 479); ++y)
        for (int32_t x = std::max(w.x1, 0); x <= std::min(w.x2, 639); ++x) {
          const uint8_t* p = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch + x * 4;
          uint32_t v = 0;
          std::memcpy(&v, p, 4);
          seen_picture_pixels += v == want;
        }
    };
  }
  void TearDown() override {
    gallery_comment_probe = nullptr;
    tablet_reader_hook = feed_scripted_event;
    GalleryDialogTest::TearDown();
  }
  // The point of the comment window's object area (negative: from the right or bottom edge).
  static std::pair<int32_t, int32_t> in_comment_window(int32_t x, int32_t y) {
    const tpixelrect a = object_area(find_window_by_title("Comment \"photo.jpg\""));
    return {x < 0 ? a.x2 + 1 + x : a.x1 + x, y < 0 ? a.y2 + 1 + y : a.y1 + y};
  }
  int32_t thumb = 0;
};

TEST_F(GalleryComment, ReturnGivesTheTypedTextUnderAPictureOfTheThumbnail) {
  script_typing("Sunset at the pier");
  script_key(SDLK_RETURN, '\r');
  string255 comment;
  EXPECT_TRUE(addcomment(thumb, "", comment));
  EXPECT_EQ(comment.view(), "Sunset at the pier");
  EXPECT_EQ(gallery_settings.Comments, -1);
  EXPECT_NE(seen_window, 0) << "the window is titled after the image";
  EXPECT_EQ(seen_picture_pixels, 60 * 40) << "the thumbnail drawn whole, once";
  EXPECT_EQ(find_window_by_title("Comment \"photo.jpg\""), 0) << "closed afterwards";
  // The keypad's Enter accepts too, also with nothing typed; a name given titles the window.
  gallery_comment_probe = [] { seen_window = find_window_by_title("Comment \"beach.png\""); };
  seen_window = 0;
  script_key(SDLK_KP_ENTER, '\r');
  EXPECT_TRUE(addcomment(thumb, "beach.png", comment));
  EXPECT_NE(seen_window, 0);
  EXPECT_TRUE(comment.empty());
  EXPECT_EQ(gallery_settings.Comments, -1);
}

TEST_F(GalleryComment, EscapeGivesNothingAndTurnsCommentsOff) {
  script_typing("half a thought");
  script_key(SDLK_ESCAPE, 27);
  string255 comment("left over");
  EXPECT_FALSE(addcomment(thumb, "", comment));
  EXPECT_TRUE(comment.empty());
  EXPECT_EQ(gallery_settings.Comments, 0) << "no further comment window in this run";
  EXPECT_EQ(find_window_by_title("Comment \"photo.jpg\""), 0);
}

TEST_F(GalleryComment, TheOkAndCancelButtonsDecideAsTheKeysDo) {
  struct tcase {
    const char* what;
    int32_t x;  // the button's middle, from the right edge
    bool accepted;
  };
  for (const tcase& c : {tcase{"OK", -113, true}, tcase{"Cancel", -48, false}}) {
    SCOPED_TRACE(c.what);
    gallery_settings.Comments = -1;
    script_typing("typed");
    // The click comes once the window is there: its place is read when the probe runs.
    gallery_comment_probe = [c] {
      const auto [x, y] = in_comment_window(c.x, -12);
      script_click(x, y);
    };
    string255 comment;
    EXPECT_EQ(addcomment(thumb, "", comment), c.accepted);
    EXPECT_EQ(comment.view(), c.accepted ? "typed" : "");
    EXPECT_EQ(gallery_settings.Comments, c.accepted ? -1 : 0);
    scripted_events.clear();
  }
}

}  // namespace
