// The interface library's built-in pictures where its windows show them, once the start-up's
// pictures step has given them out: each message kind's picture or keyed icon at its place, and the
// plain wait box's hourglass; freed, the decoded ones leave their slots empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/builtin_icons.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "app/ui/ui_pictures.h"
#include "app/ui/ui_setup.h"
#include "gui/controls/object_fixture.h"
#include "support/kept_globals.h"
#include "support/picture_match.h"

namespace {

// The window with the highest stacking value, or 0 when none is in use. Slot numbers don't tell
// the age, since a closed window's slot can be taken again.
int32_t newest_window() {
  int32_t best = 0;
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_in_use(i) && (best == 0 || window_table[i].stacking > window_table[best].stacking)) best = i;
  return best;
}

// The pixels of the table's palette icon of that name as its keyed put draws them.
std::vector<tpicturepixel> palette_icon_pixels(const char* name) {
  const tstoredpicture* stored = find_stored_picture(stored_ui_pictures, stored_ui_picture_count, name);
  // An unknown name gives an empty list, which the caller's check of the pixel count turns into a
  // failure.
  if (!stored) return {};
  // The icon's key colour is read from the global icon_key_color after decoding, so the earlier
  // value is put back only once the pixels have been picked out.
  const int32_t kept_key = icon_key_color;
  timagebuffer* icon = nullptr;
  int32_t size = 0;
  decode_palette_icon(stored->data, stored->size, message_icon_side, message_icon_side, size, icon);
  std::vector<tpicturepixel> out = unkeyed_pixels(icon, icon_key_color);
  free_image_buffer(icon);
  icon_key_color = kept_key;
  return out;
}

class UiPictures : public ObjectDesktop {
 protected:
  tkeptglobals kept;
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    // The globals are registered before anything below changes them. TearDown puts them back.
    kept.keep(information_picture, information_picture2, system_notice_picture, message_picture, comment_icon_key,
              dialog_tip_icon_key, picture_key_color, icon_key_color, deferred_message_count, redraw_busy);
    desktop_area = {0, 0, screen_w - 1, screen_h - 1};
    deferred_message_count = 0;
    redraw_busy = 0;
    load_ui_pictures();
  }
  void TearDown() override {
    // The pictures are freed while the slots still hold the ones loaded here. Restoring first
    // would put the earlier pointers back, and the freeing would then act on those.
    free_ui_pictures();
    ObjectDesktop::TearDown();
    kept.restore();
  }
};

}  // namespace

TEST_F(UiPictures, EachMessageKindShowsItsPictureAtItsPlace) {
  // The first character of the text selects the kind of message, and "Plain" has no mark.
  // palette_icon says which decoder gives the expected pixels, and x and y are the picture's
  // corner within the object area.
  struct tcase {
    const char* text;
    const char* picture;
    bool palette_icon;
    int32_t x, y;
  } cases[] = {
      {"!Saved", "information", false, 4, 9},    {"#Saved", "information2", false, 4, 9},
      {"&Nice", "comment", true, 8, 12},         {"?Hold Shift", "dialog_tip", true, 4, 9},
      {"@Low disk", "system_notice", false, 4, 6}, {"Plain", "message", false, 4, 9},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<tpicturepixel> pixels =
        c.palette_icon ? palette_icon_pixels(c.picture)
                       : opaque_pixels(stored_bitmap(stored_ui_pictures, stored_ui_picture_count, c.picture));
    ASSERT_GT(pixels.size(), 300u) << "most of the 32 x 32 picture is drawn as it is";
    // Black again for each case, so that a picture left by the case before can't count as drawn.
    clear_screen(pack_color(0, 0, 0));
    message(c.text);
    int32_t w = newest_window();
    ASSERT_NE(w, 0);
    const tpixelrect area = object_area(w);
    EXPECT_EQ(pixels_missing(rgb_of(screen), area.x1 + c.x, area.y1 + c.y, pixels), 0);
    // Closed before the next case, so each message is judged with no earlier one still open.
    close_window(w);
  }
}

TEST_F(UiPictures, ThePlainWaitBoxShowsTheHourglassAndAGivenPictureReplacesIt) {
  const auto hourglass = stored_picture_pixels(stored_ui_pictures, stored_ui_picture_count, "wait");
  ASSERT_GT(hourglass.size(), 150u);
  open_wait_window("Testing the devices", nullptr);
  ASSERT_NE(wait_window, 0);
  tpixelrect area = object_area(wait_window);
  EXPECT_EQ(pixels_missing(rgb_of(screen), area.x1 + 18, area.y1 + 10, hourglass), 0);
  close_wait_window();

  // A 4 x 4 picture in one green, 16 pixels in all, so one pixel read from the screen is enough to
  // recognise it.
  timagebuffer* own = new_image_buffer(4, 4);
  for (int32_t i = 0; i < 16; ++i) reinterpret_cast<uint32_t*>(own->pixels())[i] = 0x00C000;
  clear_screen(pack_color(0, 0, 0));
  open_wait_window("Testing the devices", own);
  area = object_area(wait_window);
  // The picture covers x 10 to 13 and y 4 to 7 of the area, so (11, 5) lies one pixel inside its
  // corner.
  EXPECT_EQ(pixel_at(area.x1 + 11, area.y1 + 5), 0x00C000u) << "the caller's picture at (10, 4)";
  EXPECT_GT(pixels_missing(rgb_of(screen), area.x1 + 18, area.y1 + 10, hourglass), 0) << "and no hourglass";
  close_wait_window();
  // The wait window doesn't take over the caller's picture: it is freed here, after the window
  // that shows it has closed.
  free_image_buffer(own);
}

// The slots are checked as filled first, so that the null pointers afterwards come from the
// freeing. TearDown frees once more, so free_ui_pictures has to accept empty slots.
TEST_F(UiPictures, FreedIconsLeaveTheirSlotsEmpty) {
  ASSERT_NE(comment_icon, nullptr);
  ASSERT_NE(dialog_tip_icon, nullptr);
  ASSERT_NE(wait_icon, nullptr);
  free_ui_pictures();
  EXPECT_EQ(comment_icon, nullptr);
  EXPECT_EQ(dialog_tip_icon, nullptr);
  EXPECT_EQ(wait_icon, nullptr);
}
