// The mouse pointer: which SDL cursor is shown for a shape number, and when a request is ignored
// (same shape, lock held, shapes switched off, no video).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "os/cursor_shapes.h"
#include "os/cursors.h"

TEST(CursorsWithoutVideo, RequestsAreIgnoredAndNotRecorded) {
  // A video an earlier test of the process left up, and the shape it recorded, are not this test's.
  SDL_Quit();
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  current_cursor = 0;
  set_cursor(cursor_busy);
  EXPECT_EQ(current_cursor, 0);
}

class Cursors : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
    before_first_call = SDL_GetCursor();
  }
  // Later tests of the process start without a video.
  static void TearDownTestSuite() {
    forget_cursor_objects();  // the media layer frees its cursors
    SDL_Quit();
  }
  void SetUp() override {
    // Every case starts from the system arrow with the lock free and shapes switched on.
    cursor_lock = 0;
    use_custom_cursors = true;
    set_cursor(cursor_arrow);
    ASSERT_EQ(current_cursor, cursor_arrow);
    ASSERT_EQ(SDL_GetCursor(), before_first_call);
  }
  static SDL_Cursor* before_first_call;
};
SDL_Cursor* Cursors::before_first_call = nullptr;

TEST_F(Cursors, ShowsTheShapeBitmapAndHotSpot) {
  for (int32_t shape : {2, 3, 13, 15, 21, 24, 29, 34}) {
    set_cursor(shape);
    SDL_Cursor* c = SDL_GetCursor();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, before_first_call) << shape;
    EXPECT_EQ(current_cursor, shape);
    EXPECT_EQ(c->hot_x, cursor_shapes[shape].hot_x) << shape;
    EXPECT_EQ(c->hot_y, cursor_shapes[shape].hot_y) << shape;
    EXPECT_EQ(c->area.w, 32);
    EXPECT_EQ(c->area.h, 32);
    EXPECT_EQ(std::memcmp(c->data, cursor_shapes[shape].data, cursor_bitmap_bytes), 0) << shape;
    EXPECT_EQ(std::memcmp(c->mask, cursor_shapes[shape].mask, cursor_bitmap_bytes), 0) << shape;
  }
  // Back to shape 1: the arrow SDL showed before the program's first change.
  set_cursor(cursor_arrow);
  EXPECT_EQ(SDL_GetCursor(), before_first_call);
}

TEST_F(Cursors, AskingForTheShownShapeAgainCreatesNothing) {
  set_cursor(cursor_cross);
  SDL_Cursor* first = SDL_GetCursor();
  set_cursor(cursor_cross);
  // A new cursor would have been made while the old one still existed, so it could not share its
  // address.
  EXPECT_EQ(SDL_GetCursor(), first);
  EXPECT_EQ(current_cursor, cursor_cross);
}

TEST_F(Cursors, LockKeepsTheShapeShownBeforeIt) {
  set_cursor(cursor_busy);
  SDL_Cursor* busy = SDL_GetCursor();
  lock_cursor();
  lock_cursor();
  set_cursor(cursor_text);
  EXPECT_EQ(SDL_GetCursor(), busy);
  EXPECT_EQ(current_cursor, cursor_busy);
  unlock_cursor();
  set_cursor(cursor_text);  // one lock still held
  EXPECT_EQ(current_cursor, cursor_busy);
  unlock_cursor();
  set_cursor(cursor_text);
  EXPECT_EQ(current_cursor, cursor_text);
  EXPECT_NE(SDL_GetCursor(), busy);
}

TEST_F(Cursors, UnlockingMoreOftenThanLockingStopsAtZero) {
  unlock_cursor();
  unlock_cursor();
  EXPECT_EQ(cursor_lock, 0);
  lock_cursor();
  EXPECT_EQ(cursor_lock, 1);
  unlock_cursor();
  set_cursor(cursor_move);
  EXPECT_EQ(current_cursor, cursor_move);
}

TEST_F(Cursors, NumbersWithoutAShapeShowTheSystemArrowButAreRecorded) {
  for (int32_t shape : {4, 6, 7, 18, 19, 22, 35, 1000, -2}) {
    set_cursor(cursor_pan);
    ASSERT_NE(SDL_GetCursor(), before_first_call);
    set_cursor(shape);
    EXPECT_EQ(SDL_GetCursor(), before_first_call) << shape;
    EXPECT_EQ(current_cursor, shape);
    set_cursor(shape);
    EXPECT_EQ(SDL_GetCursor(), before_first_call) << shape;
    EXPECT_EQ(current_cursor, shape);
  }
}

TEST_F(Cursors, SwitchedOffTheProgramLeavesThePointerAlone) {
  use_custom_cursors = false;
  set_cursor(cursor_link);
  EXPECT_EQ(SDL_GetCursor(), before_first_call);
  EXPECT_EQ(current_cursor, cursor_arrow);
  use_custom_cursors = true;
  set_cursor(cursor_link);
  EXPECT_EQ(current_cursor, cursor_link);
  EXPECT_EQ(SDL_GetCursor()->hot_y, 9);
}

// The media layer frees the cursor it shows when it shuts down; a program (or a test) that starts it
// again must not release that cursor a second time, whether or not the GUI library's shut-down
// told the unit first.
TEST(CursorsAcrossRestarts, ARestartedMediaLayerGetsNewCursorObjects) {
  for (bool told : {false, true}) {
    SCOPED_TRACE(told ? "told before the shut-down" : "restarted behind its back");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
    set_cursor(cursor_cross);
    ASSERT_EQ(current_cursor, cursor_cross);
    if (told) forget_cursor_objects();
    SDL_Quit();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
    set_cursor(cursor_move);
    EXPECT_EQ(current_cursor, cursor_move);
    set_cursor(cursor_pan);  // releases the cursor made after the restart, and only that one
    EXPECT_EQ(current_cursor, cursor_pan);
    EXPECT_NE(SDL_GetCursor(), nullptr);
    SDL_Quit();
    forget_cursor_objects();
  }
}
