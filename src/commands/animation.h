// Animations: the Animation window (frame strip, onion-skin and player settings), the frame
// navigation, the realtime player, the rendered preview with its swap file, the conversion between
// layered images and animations, and the doubling of all frames. An animation is an image whose
// animation flag is set; its layers are its frames, frame 1 at the bottom, and the current layer is
// the current frame. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

// ---- Settings of the Animation window (frame_ticks, preview_show_selection, animation_player
// and animation_preview_mode with their lists are in commands_defaults.h) ----

// "Onion skinning" (-1 on, 0 off), "Show frames:" before (1..10) and after (0..10) the current
// frame, "Visibility:" of the neighbours in percent (0..100); "Hide windows while previewing".
extern int32_t onion_skinning, onion_before, onion_after, onion_visibility;
extern int32_t preview_hide_windows;

// The window's page (1 "Control", 2 "Options"; the window's number is animation_window,
// render/canvas/image_window_hooks.h), the strip's scroll position and largest position in pixels,
// and the four onion-skin settings as the window last saw them.
extern int32_t animation_page;
extern int32_t framestrip_scroll, framestrip_scroll_max;
struct tonionseen {
  int32_t on, before, after, visibility;
};
extern tonionseen onion_seen;

// The start values above (the image commands' set-up runs it once, before the settings are read).
void animation_defaults();

// ---- The window ----

void openanimationcontrols();
void closeanimationcontrols();
// The settings watch (a paint procedure of both pages): when the current animation's onion-skin
// settings changed since last seen, the copies follow and the image is marked for re-rendering.
void onion_settings_watch(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// ---- The frame strip ----

// Thumbnail geometry for an image of w x h in a strip rectangle: thumbnail height th and width tw
// (both at least 1), the scales from thumbnail to image pixels, and the scroll maximum for the
// frame count. False (nothing to draw) when the strip has no room below its number row.
struct tframestrip {
  int32_t th, tw;
  float sx, sy;
  int32_t scroll_max;
};
bool framestrip_layout(int32_t image_width, int32_t image_height, int32_t frames, int32_t x1, int32_t y1,
                       int32_t x2, int32_t y2, tframestrip& out);
void paint_framestrip(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// x, y relative to the strip's top-left corner.
void click_framestrip(int32_t x, int32_t y);

// ---- Navigation on the current image (nothing without an animation; no wrap-around) ----

void firstframe();
void previousframe();
void nextframe();
void lastframe();

// ---- Playback (both run until Esc, a mouse button or a quit request) ----

void play_animation_realtime();
void make_animation_preview();

// The swap file's name in the private temporary folder, and its size for n frames of w x h at the
// given bytes per screen pixel (64 bits: N x height x width x bytes).
constexpr const char* animation_swap_name = "g32_anim.swp";
int64_t animation_swap_size(int64_t frames, int64_t width, int64_t height, int64_t bytes_per_pixel);
// The writer of the swap file's rows: false when not every byte was written. Filled by the
// rendered preview itself (commands/animation_preview.cpp) and replaced by tests only, to make a
// write fail as on a full disk.
extern bool (*animation_swap_write)(int fd, const void* data, int64_t count);
// The path of the swap file while a preview runs; empty otherwise.
extern std::string animation_swap_path;
// Called once per played frame of either player, after the frame reached the screen; nil: nothing.
// Filled by tests only, which count and check the frames through it.
extern void (*animation_frame_shown_hook)(int32_t frame);

// ---- Frame timing ----

// Animation > "Frame timing": a dialog over the display time of the current animation's frames in
// 10 ms ticks ("Frame ticks:", 0..25), the frame_ticks the Animation window shows: every frame,
// the current one with the others, is shown that long, so its "Apply to all frames" stays checked
// and grey. OK stores the value (and the Animation window shows it); Cancel and the close box keep
// the old one. Nothing without an animation.
extern int32_t frame_timing_window;  // 0 while closed
extern int32_t frame_timing_ticks;   // the value the dialog edits
void frame_timing();
void frame_timing_ok();
void frame_timing_cancel();

// ---- Conversion and duplication ----

void convert_image_anim(int32_t image);
void duplicateanimation();
