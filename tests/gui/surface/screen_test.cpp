// The screen under SDL's dummy video driver: the mode opens at every desktop depth with the
// primitives installed for it, the window-position variables follow the flags, re-opening and the
// full-screen switch keep the screen usable, off-screen surfaces blit without conversion, and a
// surface that cannot be made ends the program with run-time error 80.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "os/event_pump.h"
#include "os/message_box.h"
#include "os/os_window.h"
#include "os/run_error.h"

namespace {

// These are the values fake_desktop hands out. The hook reads them on each call, so a test can
// change the display between two calls. A size of 0 x 0 means the desktop size is unknown.
int32_t desktop_width = 0, desktop_height = 0, desktop_bpp = 32;
void fake_desktop(int32_t& w, int32_t& h, int32_t& bpp) {
  w = desktop_width;
  h = desktop_height;
  bpp = desktop_bpp;
}

// Holds each message box as one string, "caption: text", in the order shown. The error flag is not
// kept.
std::vector<std::string> messages;
void record_message(std::string_view caption, std::string_view text, bool error) {
  messages.emplace_back(std::string(caption) + ": " + std::string(text));
}

class Screen : public ::testing::Test {
 protected:
  // Opens nothing by itself: it only sets what fake_desktop will report the next time the screen
  // code asks, through setscreenmode or follow_display_change for example.
  void open_desktop(int32_t bpp, int32_t w = 0, int32_t h = 0) {
    desktop_bpp = bpp;
    desktop_width = w;
    desktop_height = h;
  }
  // The order matters. The hooks must be in place before etolvan_init, and screen_resize_hook must
  // be null by then, because etolvan_init keeps a handler it finds and installs reopen_screen only
  // where there is none.
  void SetUp() override {
    open_desktop(32);
    desktop_mode_hook = fake_desktop;
    message_box_hook = record_message;
    messages.clear();
    screen_resize_hook = nullptr;
    ASSERT_TRUE(etolvan_init());
  }
  // etolvan_shutdown does nothing when no mode was set, so SDL can still be running after it and
  // needs its own SDL_Quit. The hooks and fullscreen_on are globals that would otherwise carry
  // over into the next test.
  void TearDown() override {
    etolvan_shutdown();
    if (SDL_WasInit(SDL_INIT_EVERYTHING)) SDL_Quit();
    desktop_mode_hook = nullptr;
    message_box_hook = nullptr;
    screen_resize_hook = nullptr;
    fullscreen_on = 0;
  }
  // Reads the surface's memory directly, so that the drawing code is not checked with its own
  // get_pixel. Rows are pitch bytes apart, which may be more than width times bytes per pixel. The
  // lowest byte comes first: the bytes 1F 7C give 0x7C1F.
  static uint32_t raw_pixel(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    uint32_t v = 0;
    for (int i = 0; i < s->format->BytesPerPixel; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
  }
};

// One desktop depth and what the screen must become on it. The two depths can differ: a 24-bit
// desktop gives a 32-bit screen with 4 bytes a pixel.
struct tdepthcase {
  const char* name;
  int32_t desktop_bpp;
  bool five_five_five;  // the 16-bit mode comes with 5-5-5 fields
  int32_t screen_bpp, bytes;
  // The expected color_white, with each colour field full: three 5-bit fields give 0x7FFF, and
  // 5-6-5 gives 0xFFFF.
  uint32_t white;
};

// googletest finds this by the argument's type and prints the case's name in its output instead of
// the bytes of the struct.
void PrintTo(const tdepthcase& k, std::ostream* os) { *os << k.name; }

// SDL 1.2's dummy driver cannot open a 15-bit mode (it keeps w x h x (15 / 8) bytes and then clears
// two bytes a pixel); a 16-bit display with 5-5-5 fields is what a 15-bit desktop gives, so the
// dummy's 16-bit mode is given those fields and taken as the screen again.
void make_five_five_five(SDL_Surface* s) {
  SDL_PixelFormat* f = s->format;
  // Masks, shifts and losses must agree with one another. Full red is 255 >> 3 = 31, and 31 << 10
  // = 0x7C00, which is exactly Rmask.
  f->Rmask = 0x7C00, f->Gmask = 0x03E0, f->Bmask = 0x001F;
  f->Rshift = 10, f->Gshift = 5, f->Bshift = 0;
  // Each channel drops 8 - 5 = 3 low bits. Green needs changing as well, since it has six bits in
  // a 5-6-5 mode.
  f->Rloss = f->Gloss = f->Bloss = 3;
}

class ScreenDepth : public Screen, public ::testing::WithParamInterface<tdepthcase> {};

TEST_P(ScreenDepth, OpensWithThePrimitivesOfItsDepth) {
  const tdepthcase& k = GetParam();
  open_desktop(k.desktop_bpp);
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 64, 48, SDL_RESIZABLE, 0, false));
  if (k.five_five_five) {
    make_five_five_five(primary_surface);
    // The depth, the packed colours and the primitives were chosen from the old fields while the
    // mode was opened. Without taking the surface again they would still be those of a 5-6-5
    // screen.
    use_screen_surface(primary_surface);
  }
  // True is stored as -1 in video_ready, as it is in fullscreen_on, so a comparison with 1 would
  // fail.
  EXPECT_EQ(video_ready, -1);
  EXPECT_EQ(primary_surface, SDL_GetVideoSurface());
  EXPECT_EQ(screen_surface, primary_surface);
  EXPECT_EQ(screen_bpp, k.screen_bpp);
  EXPECT_EQ(screen_bytes_per_pixel, k.bytes);
  EXPECT_EQ(static_cast<uint32_t>(color_white), k.white);
  EXPECT_EQ(screen_width, 64);
  EXPECT_EQ(screen_height, 48);
  // The screen_max and clip values are the last valid coordinates, not sizes: a width of 64 gives
  // 63.
  EXPECT_EQ(screen_max_x, 63);
  EXPECT_EQ(screen_max_y, 47);
  EXPECT_EQ(clip_x2, 63);
  EXPECT_EQ(clip_y2, 47);
  EXPECT_EQ(screen_pixels, primary_surface->pixels);
  EXPECT_EQ(red_low_order, 0);
  EXPECT_EQ(shifted_order, 0);
  // The dither tables exist only at 8, 15 and 16 bits. At 32 bits the pointer must stay null.
  EXPECT_EQ(dither_red != nullptr, k.screen_bpp <= 16);
  EXPECT_TRUE(messages.empty());
  char* title = nullptr;
  SDL_WM_GetCaption(&title, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title, "Gavro Atelier");
  EXPECT_EQ(main_window, find_window(product_title));  // 0 under the dummy driver (no X11 window)

  // The first opening leaves the screen black.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(raw_pixel(primary_surface, x, y), 0u) << x << ", " << y;

  // Drawing reaches the display surface in its own format, up to its last pixel.
  const int32_t red = pack_color(255, 0, 0);
  // Both corners are inclusive, so this fills columns 60 to 63 and rows 40 to 47, ending on the
  // very last pixel. Column 59 must stay black.
  fill_rect(60, 40, 63, 47, red);
  put_pixel(0, 0, color_white);
  // The arguments are first column, last column and row, with the last column drawn too.
  hline(10, 20, 47, red);
  EXPECT_EQ(raw_pixel(primary_surface, 63, 47), static_cast<uint32_t>(red));
  EXPECT_EQ(raw_pixel(primary_surface, 60, 40), static_cast<uint32_t>(red));
  EXPECT_EQ(raw_pixel(primary_surface, 59, 40), 0u);
  EXPECT_EQ(raw_pixel(primary_surface, 20, 47), static_cast<uint32_t>(red));
  EXPECT_EQ(static_cast<uint32_t>(get_pixel(0, 0)), k.white);
  int32_t r, g, b;
  unpack_color(get_pixel(63, 47), r, g, b);
  // At 8 bits pure red is index 7 * 32 = 224, and it unpacks to 224: the three red bits in their
  // place in the byte, not the palette's level of 255. At the other depths a full field unpacks to
  // 255.
  EXPECT_EQ(r, k.screen_bpp == 8 ? 224 : 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
  // The mapping the media layer itself uses agrees on pure red.
  if (k.screen_bpp > 8) {
    // Left out at 8 bits, where SDL_MapRGB looks for a matching palette entry instead of packing
    // the channels by the masks.
    EXPECT_EQ(static_cast<uint32_t>(red), SDL_MapRGB(primary_surface->format, 255, 0, 0));
  }
  // The dummy driver shows nothing, so these calls have no result to compare. They run the update
  // paths up to the edge of the surface, which the inclusive corner (63, 47) reaches.
  update_rect(0, 0, 63, 47);
  update_pixel(63, 47);
  update_screen();

  // Called here so that its effects can be checked. The call in TearDown then finds video_ready at
  // 0 and does nothing.
  etolvan_shutdown();
  EXPECT_EQ(video_ready, 0);
  EXPECT_EQ(dither_red, nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// "desktop15" reports a 16-bit desktop and relies on five_five_five to turn the opened mode into a
// 15-bit one.
INSTANTIATE_TEST_SUITE_P(EveryDesktopDepth, ScreenDepth,
                         ::testing::Values(tdepthcase{"desktop8", 8, false, 8, 1, 0xFF},
                                           tdepthcase{"desktop15", 16, true, 15, 2, 0x7FFF},
                                           tdepthcase{"desktop16", 16, false, 16, 2, 0xFFFF},
                                           tdepthcase{"desktop24", 24, false, 32, 4, 0xFFFFFFFF},
                                           tdepthcase{"desktop32", 32, false, 32, 4, 0xFFFFFFFF}),
                         [](const ::testing::TestParamInfo<tdepthcase>& info) {
                           // googletest accepts only letters, digits and underscores in these
                           // names, which the case names must therefore keep to.
                           return std::string(info.param.name);
                         });

TEST_F(Screen, EightBitDesktopGetsThe332Palette) {
  open_desktop(8);
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 32, 32, SDL_RESIZABLE, 0, false));
  ASSERT_NE(screen_palette, nullptr);
  EXPECT_TRUE(primary_surface->flags & SDL_HWPALETTE);
  // Eight levels spread evenly over 0 to 255, i * 255 / 7 rounded: level 2 is 72.86, so 73. Blue
  // has only four levels, and b * 85 is exact.
  const int levels[8] = {0, 36, 73, 109, 146, 182, 219, 255};
  for (int r = 0; r < 8; ++r)
    for (int g = 0; g < 8; ++g)
      for (int b = 0; b < 4; ++b) {
        // The index holds three bits of red, three of green and two of blue. The last entry is 7 *
        // 32 + 7 * 4 + 3 = 255.
        const SDL_Color& c = screen_palette[r * 32 + g * 4 + b];
        ASSERT_EQ(c.r, levels[r]);
        ASSERT_EQ(c.g, levels[g]);
        ASSERT_EQ(c.b, b * 85);
        ASSERT_EQ(c.unused, 0);
        // Packing a palette colour must give back its own index. The rounded levels allow this
        // because their top bits are still the level's number: 73 >> 5 = 2 and 219 >> 5 = 6.
        ASSERT_EQ(pack_color(c.r, c.g, c.b), r * 32 + g * 4 + b);
      }
  // The streamed part is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(Screen, OnlyABorderlessModeCentresTheWindow) {
  // Both variables start with values that differ from the expected ones, so the checks below can
  // pass only if setscreenmode overwrites them.
  setenv("SDL_VIDEO_WINDOW_POS", "10,10", 1);
  setenv("SDL_VIDEO_CENTERED", "0", 1);
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 40, 30, SDL_NOFRAME, 0, false));
  ASSERT_NE(getenv("SDL_VIDEO_WINDOW_POS"), nullptr);
  ASSERT_NE(getenv("SDL_VIDEO_CENTERED"), nullptr);
  EXPECT_STREQ(getenv("SDL_VIDEO_WINDOW_POS"), "center");
  EXPECT_STREQ(getenv("SDL_VIDEO_CENTERED"), "1");
  // Any other flags remove both (an empty variable would still count as set for the media layer).
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 40, 30, SDL_RESIZABLE, 0, true));
  EXPECT_EQ(getenv("SDL_VIDEO_WINDOW_POS"), nullptr);
  EXPECT_EQ(getenv("SDL_VIDEO_CENTERED"), nullptr);
  // Sets both variables again, so that their removal by the next call can be seen.
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 40, 30, SDL_NOFRAME, 0, true));
  // The flags must equal SDL_NOFRAME exactly. The same bit together with another flag counts as
  // any other mode and removes the variables.
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 40, 30, SDL_NOFRAME | SDL_RESIZABLE, 0, true));
  EXPECT_EQ(getenv("SDL_VIDEO_WINDOW_POS"), nullptr);
  EXPECT_EQ(getenv("SDL_VIDEO_CENTERED"), nullptr);
}

TEST_F(Screen, ResizeHandlerReopensAtTheNewSize) {
  open_desktop(16);
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 64, 48, SDL_RESIZABLE, 0, false));
  ASSERT_EQ(screen_resize_hook, &reopen_screen);  // installed by etolvan_init
  // Calls the handler directly, with the new size in pixels, in place of a resize event.
  screen_resize_hook(100, 80);
  EXPECT_EQ(screen_width, 100);
  EXPECT_EQ(screen_height, 80);
  EXPECT_EQ(screen_max_x, 99);
  EXPECT_EQ(clip_y2, 79);
  EXPECT_EQ(screen_surface, SDL_GetVideoSurface());
  // The tables a 16-bit screen needs must still be there after re-opening.
  EXPECT_NE(dither_green, nullptr);
  put_pixel(99, 79, color_white);
  EXPECT_EQ(raw_pixel(screen_surface, 99, 79), 0xFFFFu);
}

// SetUp has already started the library and installed reopen_screen, so the start has to be undone
// and repeated with another handler in place.
TEST_F(Screen, AnInstalledResizeHandlerIsKept) {
  etolvan_shutdown();
  // No mode was set, so etolvan_shutdown leaves SDL running and this call is what stops it.
  SDL_Quit();
  auto other = [](int32_t, int32_t) {};
  screen_resize_hook = other;
  ASSERT_TRUE(etolvan_init());
  // The cast turns the lambda into the plain function pointer the hook holds, so that the two can
  // be compared.
  EXPECT_EQ(screen_resize_hook, static_cast<void (*)(int32_t, int32_t)>(other));
}

TEST_F(Screen, FullScreenTwiceReturnsToTheWindowSize) {
  open_desktop(32, 320, 200);
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 64, 48, SDL_RESIZABLE, 0, false));
  // The first switch stores the window's size in windowed_width and windowed_height and takes the
  // desktop's 320 x 200. The second re-opens at the stored 64 x 48.
  toggle_fullscreen();
  EXPECT_EQ(fullscreen_on, -1);
  EXPECT_EQ(windowed_width, 64);
  EXPECT_EQ(windowed_height, 48);
  EXPECT_EQ(screen_width, 320);
  EXPECT_EQ(screen_height, 200);
  toggle_fullscreen();
  EXPECT_EQ(fullscreen_on, 0);
  EXPECT_EQ(screen_width, 64);
  EXPECT_EQ(screen_height, 48);
}

TEST_F(Screen, AWindowLargerThanTheDesktopIsFittedToIt) {
  open_desktop(32, 800, 600);
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 1024, 768, SDL_RESIZABLE, 0, false));
  EXPECT_EQ(screen_width, 800);
  EXPECT_EQ(screen_height, 600);
  // Each side is limited on its own and the proportions are not kept: 700 fits into 800 and stays,
  // while 900 is cut to 600.
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 700, 900, SDL_RESIZABLE, 0, true));
  EXPECT_EQ(screen_width, 700);
  EXPECT_EQ(screen_height, 600);
}

// The display changed its size: a window larger than the new screen is fitted to it, full screen
// takes the new size and keeps the window size to return to, and a larger display changes nothing.
TEST_F(Screen, ADisplayChangeFitsTheScreenToTheNewDisplay) {
  open_desktop(32, 800, 600);
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 640, 480, SDL_RESIZABLE, 0, false));
  open_desktop(32, 1600, 1200);
  follow_display_change();
  EXPECT_EQ(screen_width, 640);
  open_desktop(32, 600, 500);
  // The 640 x 480 window now meets a 600 x 500 display, so the width is cut to 600 and the height
  // of 480 still fits.
  follow_display_change();
  EXPECT_EQ(screen_width, 600);
  EXPECT_EQ(screen_height, 480);

  // The size to return to is now the fitted 600 x 480, no longer the 640 x 480 first asked for.
  toggle_fullscreen();
  ASSERT_EQ(fullscreen_on, -1);
  EXPECT_EQ(screen_width, 600);
  open_desktop(32, 512, 384);
  follow_display_change();
  EXPECT_EQ(fullscreen_on, -1);
  EXPECT_EQ(screen_width, 512);
  EXPECT_EQ(screen_height, 384);
  // The stored 600 x 480 exceeds the 512 x 384 display on both sides, so leaving full screen gives
  // 512 x 384.
  toggle_fullscreen();
  EXPECT_EQ(screen_width, 512) << "the window size to return to, fitted to the smaller display";
  EXPECT_EQ(screen_height, 384);
}

// Each condition is tested alone: first the handler is present but the size unknown, then the size
// is known but the handler missing. Either one leaves the mode and fullscreen_on untouched.
TEST_F(Screen, FullScreenNeedsTheHookAndTheDesktopSize) {
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 64, 48, SDL_RESIZABLE, 0, false));
  toggle_fullscreen();  // desktop size unknown (0 x 0)
  EXPECT_EQ(fullscreen_on, 0);
  EXPECT_EQ(screen_width, 64);
  open_desktop(32, 320, 200);
  screen_resize_hook = nullptr;
  toggle_fullscreen();
  EXPECT_EQ(fullscreen_on, 0);
  EXPECT_EQ(screen_width, 64);
}

TEST_F(Screen, CaptionChangesOnlyWhenItDiffers) {
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 32, 32, SDL_RESIZABLE, 0, false));
  set_window_caption("Gavro Atelier - picture.gv");
  EXPECT_EQ(last_caption, std::string_view("Gavro Atelier - picture.gv"));
  char* title = nullptr;
  SDL_WM_GetCaption(&title, nullptr);
  EXPECT_STREQ(title, "Gavro Atelier - picture.gv");
  // Goes past set_window_caption, so last_caption keeps the old text. If the next call did reach
  // SDL, it would replace this title.
  SDL_WM_SetCaption("changed behind its back", nullptr);
  set_window_caption("Gavro Atelier - picture.gv");  // equal to last_caption: no call
  SDL_WM_GetCaption(&title, nullptr);
  EXPECT_STREQ(title, "changed behind its back");
  set_window_caption("other");
  SDL_WM_GetCaption(&title, nullptr);
  EXPECT_STREQ(title, "other");
}

class OffScreen : public Screen, public ::testing::WithParamInterface<int32_t> {};

TEST_P(OffScreen, SurfacesShareTheScreenFormatAndBlitUnchanged) {
  open_desktop(GetParam());
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 64, 48, SDL_RESIZABLE, 0, false));
  SDL_Surface* s = create_surface(20, 10);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->format->BitsPerPixel, primary_surface->format->BitsPerPixel);
  EXPECT_EQ(s->format->Rmask, primary_surface->format->Rmask);
  EXPECT_EQ(s->format->Bmask, primary_surface->format->Bmask);
  // The surface's pixels can be reached without SDL_LockSurface, which the direct drawing below
  // depends on.
  EXPECT_FALSE(SDL_MUSTLOCK(s));

  // Draw into the surface as the drawing target, then blit it onto the screen.
  const int32_t c1 = pack_color(200, 40, 90), c2 = pack_color(10, 250, 128);
  // Changing the target also changes the screen limits, here to 19 and 9 for a 20 x 10 surface.
  set_draw_target(s);
  EXPECT_EQ(screen_max_x, 19);
  EXPECT_EQ(screen_max_y, 9);
  clear_screen(c1);
  put_pixel(19, 9, c2);
  set_draw_target(primary_surface);
  EXPECT_EQ(screen_max_x, 63);
  // The surface's last pixel (19, 9) lands on (24, 15). Column 25 is the first one beyond the copy
  // and must still be black.
  blit_surface(s, 5, 6);
  EXPECT_EQ(get_pixel(5, 6), c1);
  EXPECT_EQ(get_pixel(24, 15), c2);
  EXPECT_EQ(get_pixel(25, 15), 0);
  // Uncut, the 20 x 10 surface would reach (69, 49). The screen's corner (63, 47) receives its
  // pixel (13, 7).
  put_surface(50, 40, s);  // cut to the screen
  EXPECT_EQ(get_pixel(63, 47), c1);

  // Copies within the target and back into a surface.
  copy_screen_area(20, 10, 0, 30, 10, 10);
  EXPECT_EQ(get_pixel(4, 35), c2);
  EXPECT_EQ(get_pixel(0, 30), c1);
  SDL_Surface* g = new_surface(4, 4);
  // Inclusive corners again: 22 to 25 and 13 to 16 make 4 x 4 pixels. The c2 pixel at (24, 15)
  // becomes (2, 2), and (25, 16), outside the blitted block, gives the 0 at (3, 3).
  grab_surface(22, 13, 25, 16, g);
  set_draw_target(g);
  EXPECT_EQ(get_pixel(2, 2), c2);
  EXPECT_EQ(get_pixel(0, 0), c1);
  EXPECT_EQ(get_pixel(3, 3), 0);
  // The target must leave g before g is disposed of, or the drawing globals would still point at
  // it.
  set_draw_target(primary_surface);
  dispose_surface(g);
  free_surface(s);
  // A null surface is accepted.
  free_surface(nullptr);
}

// Copies of the screen onto an overlapping place in every direction, and cut by the screen's edge
// and the clip rectangle, give what a copy through a separate buffer gives.
TEST_P(OffScreen, OverlappingCopiesMoveEveryPixelOnce) {
  open_desktop(GetParam());
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 64, 48, SDL_RESIZABLE, 0, false));
  // Gives the pixels values that vary with their position, so a copy made in the wrong order shows
  // up. The mask keeps the blue part in one byte, as x * 7 + y * 3 goes up to 582.
  auto fill_pattern = [] {
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) put_pixel(x, y, pack_color(x * 4, y * 5, (x * 7 + y * 3) & 255));
  };
  struct tcase {
    int32_t sx, sy, dx, dy, w, h;
    bool clipped;
  };
  // The first six move the area right and down, left and up, right and up, left and down, straight
  // down and straight up. The seventh starts off the screen and runs past its far edge, and the
  // last one has a clip rectangle.
  const tcase cases[] = {{10, 10, 13, 12, 30, 20, false}, {13, 12, 10, 10, 30, 20, false},
                         {10, 12, 14, 8, 30, 20, false},  {14, 8, 10, 12, 30, 20, false},
                         {5, 5, 5, 9, 40, 30, false},     {5, 9, 5, 5, 40, 30, false},
                         {-6, -4, 40, 30, 40, 30, false}, {10, 10, 13, 12, 30, 20, true}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " to " << c.dx << "," << c.dy);
    fill_pattern();
    std::vector<int32_t> before(64 * 48), expected(64 * 48);
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) before[y * 64 + x] = get_pixel(x, y);
    expected = before;
    const int32_t cx1 = c.clipped ? 15 : 0, cy1 = c.clipped ? 14 : 0, cx2 = c.clipped ? 30 : 63,
                  cy2 = c.clipped ? 25 : 47;
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x) {
        const int32_t fx = c.sx + x, fy = c.sy + y, tx = c.dx + x, ty = c.dy + y;
        // A source pixel off the screen leaves its target as it was. In the seventh case the first
        // one copied is x = 6, y = 4, from (0, 0) to (46, 34).
        if (fx < 0 || fy < 0 || fx > 63 || fy > 47) continue;
        // The clip rectangle limits only where pixels are written. Reading from outside it is
        // allowed.
        if (tx < cx1 || ty < cy1 || tx > cx2 || ty > cy2) continue;
        expected[ty * 64 + tx] = before[fy * 64 + fx];
      }
    // The clip goes up after the pattern is drawn and read, and comes off before the result is
    // checked, so it bears on the copy alone.
    if (c.clipped) push_clip(cx1, cy1, cx2, cy2);
    copy_screen_area(c.sx, c.sy, c.dx, c.dy, c.w, c.h);
    if (c.clipped) pop_clip();
    // Wrong pixels are counted so that a bad copy gives one failure per case, not up to 3072.
    int32_t wrong = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) wrong += get_pixel(x, y) != expected[y * 64 + x];
    EXPECT_EQ(wrong, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, OffScreen, ::testing::Values(8, 16, 32),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return "desktop" + std::to_string(info.param);
                         });

TEST_F(Screen, SurfaceThatCannotBeMadeEndsWithRunError80) {
  // In this style the child process runs the test binary afresh up to the statement, and does not
  // go on from a fork of a process with SDL already running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 32, 32, SDL_RESIZABLE, 0, false));
  // The exit handler is registered first because create_surface must not return. Its output shows
  // that the code was already stored when the exit handlers ran. A row of 100000 pixels is too
  // long for SDL 1.2, whose pitch has 16 bits.
  EXPECT_EXIT(
      {
        std::atexit([] { std::fprintf(stderr, "pending run-time error %d\n", runtime_exit_code.load()); });
        create_surface(100000, 100000);
      },
      ::testing::ExitedWithCode(80), "pending run-time error 80");
}

TEST_F(Screen, ShutdownOnlyWhileTheVideoIsUp) {
  etolvan_shutdown();  // no mode was set: nothing happens
  // etolvan_init started SDL's video, but video_ready is set only by opening a mode, so the call
  // above leaves SDL running.
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  ASSERT_TRUE(setscreenmode(product_title, 0, 0, 32, 32, SDL_RESIZABLE, 0, false));
  etolvan_shutdown();
  EXPECT_EQ(video_ready, 0);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // A second shutdown after a real one must be harmless.
  etolvan_shutdown();
}

// Without a display SDL would fall back to a text-mode driver that draws on the terminal: unless
// a driver is asked for by name, the start stops at once with a message naming the display.
TEST(ScreenStart, WithoutADisplayAndNoDriverNamedItStopsWithAMessage) {
  message_box_hook = record_message;
  const char* driver = getenv("SDL_VIDEODRIVER");
  const char* display = getenv("DISPLAY");
  // The values are copied because the pointers from getenv may no longer be valid once the
  // environment changes. After this, driver and display only tell whether the variables were set.
  const std::string kept_driver = driver ? driver : "", kept_display = display ? display : "";
  // An empty name stands for DISPLAY not being set at all. The other names a display that cannot
  // be opened. The message must quote either one.
  for (const char* name : {"", ":12345"}) {
    SCOPED_TRACE(name);
    messages.clear();
    unsetenv("SDL_VIDEODRIVER");
    if (*name) setenv("DISPLAY", name, 1);
    else unsetenv("DISPLAY");
    EXPECT_FALSE(etolvan_init());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string("Message: Error while initializing video library: Cannot open the display \"") +
                               name + "\".");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the media layer was never started";
  }
  // A driver named explicitly is the user's choice, display or not.
  unsetenv("DISPLAY");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  messages.clear();
  EXPECT_TRUE(etolvan_init());
  EXPECT_TRUE(messages.empty());
  // There is no fixture here to clean up after the successful start.
  SDL_Quit();
  if (driver) setenv("SDL_VIDEODRIVER", kept_driver.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
  // No else is needed, as DISPLAY is already unset at this point.
  if (display) setenv("DISPLAY", kept_display.c_str(), 1);
  message_box_hook = nullptr;
}

TEST(ScreenStart, FailingMediaLayerShowsItsError) {
  message_box_hook = record_message;
  messages.clear();
  const char* before = getenv("SDL_VIDEODRIVER");
  const std::string saved = before ? before : "";
  // SDL finds no driver of this name, so its start fails with an error text of its own.
  setenv("SDL_VIDEODRIVER", "no_such_video_driver", 1);
  EXPECT_FALSE(etolvan_init());
  // The environment is put back before the first ASSERT, which would leave the test early on
  // failure.
  if (before) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
  ASSERT_EQ(messages.size(), 1u);
  // rfind with position 0 looks only at the start of the string, so this checks the prefix. The
  // next line checks that some text follows it.
  EXPECT_EQ(messages[0].rfind("Message: Error while initializing video library: ", 0), 0u) << messages[0];
  EXPECT_GT(messages[0].size(), std::strlen("Message: Error while initializing video library: "));
  message_box_hook = nullptr;
  SDL_Quit();
}

}  // namespace
