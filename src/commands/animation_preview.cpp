// The rendered animation preview: every frame composited through the normal compositor, converted
// to the screen's pixel format and stored in a swap file in the private temporary folder, then
// played back by copying the file's rows straight into the screen until Esc; the image's state is
// put back and the file removed on every path (see animation.h).
#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "app/ui/interface_colors.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "commands/animation.h"
#include "commands/animation_playback.h"
#include "commands/commands_defaults.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/ready_report.h"
#include "os/tempfolder.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// Renders the frames once into a swap file and then plays them by copying rows from the file to
// the screen, so playback does no compositing. make_animation_preview saves what it is about to
// change in a tpreviewstate, and preview_clean_up puts it back after success and failure alike.
// The steps between return a failure text, or null for success, and the text is shown only after
// the clean-up. The file is bare rows in the screen's pixel format, so writer and player must
// agree on the image size, frame count and screen_bytes_per_pixel.
bool preview_write_all(int fd, const void* data, int64_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (count > 0) {
    // One call may store fewer bytes than asked, so the loop goes on with the rest. Each request
    // is held to 1 GiB.
    const ssize_t n = ::write(fd, p, size_t(std::min<int64_t>(count, int64_t{1} << 30)));
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as a failure too, as the loop would otherwise never end.
    if (n <= 0) return false;
    p += n;
    count -= n;
  }
  return true;
}

// Succeeds only when all the bytes arrive. The end of the file counts as a failure, so a file that
// is too short is reported, while a call interrupted by a signal is repeated.
bool preview_read_all(int fd, void* data, int64_t count) {
  uint8_t* p = static_cast<uint8_t*>(data);
  while (count > 0) {
    const ssize_t n = ::read(fd, p, size_t(count));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= n;
  }
  return true;
}

// What the preview changes and gives back.
struct tpreviewstate {
  int32_t image = 0;
  int32_t frame = 0;
  int32_t has_selection = 0;
  int32_t onion = 0;
  // Set once stacking and flags hold the window's own values; the clean-up writes them back only
  // then.
  bool window_raised = false;
  int32_t stacking = 0, flags = 0;
  // -1 means no file is open. Code that closes the file itself sets this first, so the clean-up
  // does not close the descriptor twice.
  int fd = -1;
};

// Works from whatever stage was reached: the descriptor, the path and the window values are each
// tested before use.
void preview_clean_up(tpreviewstate& s) {
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  if (!animation_swap_path.empty()) ::unlink(animation_swap_path.c_str());
  animation_swap_path.clear();
  timagerecord& r = image_table[s.image];
  if (s.window_raised && window_in_use(r.window)) {
    window_table[r.window].stacking = s.stacking;
    window_table[r.window].flags = s.flags;
  }
  // The lower bound stays 1 even with no layers, since std::clamp needs a high limit no smaller
  // than the low one.
  r.current_layer = std::clamp(s.frame, 1, std::max(r.layer_count, 1));
  r.has_selection = s.has_selection;
  onion_skinning = s.onion;
  // Comes after the frame, selection and onion setting are back, so the final render shows the
  // image as the user left it.
  invalidate_image(s.image);
  waitwhilerender(s.image);
  redraw_desktop();
}

// Composites frame f into the display composite and appends it to the file in the screen format.
const char* preview_write_frame(int32_t image, int32_t f, int fd, std::vector<uint8_t>& rgb, std::vector<uint8_t>& out) {
  timagerecord& r = image_table[image];
  // The frame is made current before the render, because the rows read below come from the
  // composite that the render leaves behind.
  r.current_layer = f;
  render_full = 0;
  invalidate_image_rect(image, 0, 0, r.width - 1, r.height - 1, r.height);
  render_images();
  // Put back before the rows are read, so that an early return on a failure below cannot leave it
  // at 0.
  render_full = -1;
  rows_per_step = 256;
  const int32_t w = r.width;
  const int64_t bytes = int64_t{w} * screen_bytes_per_pixel;
  rgb.resize(size_t(w) * 4);
  out.resize(size_t(bytes));
  for (int32_t y = 0; y < r.height; ++y) {
    if (!vbuffer_read(r.display_composite, int64_t{y} * w * 4, rgb.data(), int64_t{w} * 4))
      return "Error writing to swap file.";
    // The composite stores blue first, as the realtime player's writes show; swapping bytes 0 and
    // 2 hands the converters red first.
    for (int32_t x = 0; x < w; ++x) std::swap(rgb[size_t(x) * 4], rgb[size_t(x) * 4 + 2]);
    if (interface_convert_row)
      interface_convert_row(rgb.data(), 4, w, out.data());
    else
      rgb_row_to_pixels(rgb.data(), 4, w, out.data());
    if (!animation_swap_write(fd, out.data(), bytes)) return "Error writing to swap file.";
  }
  return nullptr;
}

const char* preview_make_file(tpreviewstate& s) {
  const std::string folder = private_temp_folder();
  // A file of the same name left in the folder is removed before the new one is created.
  if (!folder.empty()) ::unlink((folder + "/" + animation_swap_name).c_str());
  s.fd = create_private_file(animation_swap_name, &animation_swap_path);
  if (s.fd < 0) {
    // With the path empty the clean-up has nothing to remove.
    animation_swap_path.clear();
    return "Error creating animation swap file.";
  }
  const int32_t n = image_table[s.image].layer_count;
  init_ipercent(tr("Creating animation preview..."), wait_icon, false);
  std::vector<uint8_t> rgb, out;
  const char* failure = nullptr;
  // The first failure ends the loop, and the progress display is closed in either case. The file
  // then stays open in the state for the clean-up to close.
  for (int32_t f = 1; f <= n && !failure; ++f) {
    failure = preview_write_frame(s.image, f, s.fd, rgb, out);
    set_ipercent(f, n);
  }
  close_ipercent();
  if (failure) return failure;
  const int fd = s.fd;
  s.fd = -1;
  // The result is checked because a delayed write error may only show up when the file is closed.
  if (::close(fd) != 0) return "Error closing swap file.";
  set_cursor(cursor_arrow);
  return nullptr;
}

// The centred rectangle kept inside the desktop area.
tpixelrect preview_centred_rect(int32_t width, int32_t height) {
  tpixelrect p{};
  // With screen_max_x at 1919 and frames 640 wide, the left edge is 959 - 320 = 639 and the right
  // edge 1278.
  p.x1 = screen_max_x / 2 - width / 2;
  p.x2 = p.x1 + width - 1;
  p.y1 = screen_max_y / 2 - height / 2;
  p.y2 = p.y1 + height - 1;
  const tpixelrect& d = desktop_area;
  // One pixel is left free inside the desktop for the outline drawn around the frames. The player
  // puts a frame's top left pixel at the rectangle's corner, so whatever does not fit is lost at
  // the right and bottom.
  if (p.x1 <= d.x1) p.x1 = d.x1 + 1;
  if (p.y1 <= d.y1) p.y1 = d.y1 + 1;
  if (p.x2 >= d.x2) p.x2 = d.x2 - 1;
  if (p.y2 >= d.y2) p.y2 = d.y2 - 1;
  return p;
}

// The image window's canvas, with the frames centred in a canvas larger than them.
tpixelrect preview_window_rect(const tpixelrect& canvas, int32_t width, int32_t height) {
  tpixelrect p{canvas.x1, canvas.y1, canvas.x1 + width - 1, canvas.y1 + height - 1};
  p.x2 = std::min(p.x2, canvas.x2);
  p.y2 = std::min(p.y2, canvas.y2);
  if (canvas.x2 - canvas.x1 + 1 > width) {
    // Half the free space goes to the left: a canvas from 0 to 99 with frames 60 wide starts as 0
    // to 59, moves by 40 / 2 and ends as 20 to 79.
    p.x1 += (canvas.x2 - p.x2) / 2;
    p.x2 = p.x1 + width - 1;
  }
  if (canvas.y2 - canvas.y1 + 1 > height) {
    p.y1 += (canvas.y2 - p.y2) / 2;
    p.y2 = p.y1 + height - 1;
  }
  return p;
}

tpixelrect preview_prepare_player(tpreviewstate& s, const tpixelrect& centred) {
  const timagerecord& r = image_table[s.image];
  if (animation_player == 1) {
    if (preview_hide_windows) {
      fill_rect(desktop_area.x1, desktop_area.y1, desktop_area.x2, desktop_area.y2, desktop_color);
      update_rect(desktop_area.x1, desktop_area.y1, desktop_area.x2, desktop_area.y2);
    }
    // The outline lies one pixel outside the rectangle, so the frames copied later do not
    // overwrite it.
    draw_rectangle_clipped(centred.x1 - 1, centred.y1 - 1, centred.x2 + 1, centred.y2 + 1, pack_color(0, 0, 0));
    update_rect(std::max(centred.x1 - 1, 0), std::max(centred.y1 - 1, 0), std::min(centred.x2 + 1, screen_max_x),
                std::min(centred.y2 + 1, screen_max_y));
    return centred;
  }
  if (animation_player == 2 && window_in_use(r.window)) {
    twinrecord& w = window_table[r.window];
    // The window's values are saved before they are changed below. An image without a window falls
    // through to the centred rectangle, without an outline.
    s.window_raised = true;
    s.stacking = w.stacking;
    s.flags = w.flags;
    w.stacking = 255;
    w.flags |= wf_tool;
    redraw_window(r.window);
    // The canvas is where the window shows the picture, as its painter last laid it out.
    const tpixelrect canvas{w.x1 + w.view_x1, w.y1 + w.view_y1, w.x1 + w.view_x2, w.y1 + w.view_y2};
    return preview_window_rect(canvas, r.width, r.height);
  }
  return centred;
}

const char* preview_play(tpreviewstate& s, const tpixelrect& rect) {
  const timagerecord& r = image_table[s.image];
  s.fd = ::open(animation_swap_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (s.fd < 0) return "Error opening swap file.";
  const tswapplay p = swap_play_layout(rect, r.width, r.height, screen_bytes_per_pixel);
  set_cursor(cursor_busy);
  const uint32_t ms = uint32_t(std::max(frame_ticks, 0)) * 10;
  const tpumploop loop("player");
  for (;;) {
    // The frames are read one after another from the file position, so each pass has to begin at
    // the start of the file.
    if (::lseek(s.fd, 0, SEEK_SET) != 0) return "Error seeking swap file.";
    for (int32_t f = 1; f <= r.layer_count; ++f) {
      const uint32_t start = get_ticks();
      const char* failure = nullptr;
      // A failed frame returns with the file still open in the state, and the clean-up closes it.
      if (!swap_play_frame(s.fd, p, failure)) return failure;
      animation_frame_done(f);
      animation_wait_frame(start, ms);
      if (animation_stop_asked()) {
        const int fd = s.fd;
        s.fd = -1;
        return ::close(fd) == 0 ? nullptr : "Error closing swap file.";
      }
      animation_report_ready();
    }
  }
}

bool swap_write_fd(int fd, const void* data, int64_t count) { return preview_write_all(fd, data, count); }

}  // namespace

// preview_write_frame writes through this pointer, so a replacement receives every row and can
// make the preview fail by returning false.
bool (*animation_swap_write)(int fd, const void* data, int64_t count) = swap_write_fd;
std::string animation_swap_path;

// 64-bit arithmetic is needed: a 1920 x 1080 frame of 4 bytes a pixel takes 8294400 bytes, so 259
// frames already pass the 32-bit limit.
int64_t animation_swap_size(int64_t frames, int64_t width, int64_t height, int64_t bytes_per_pixel) {
  return frames * height * width * bytes_per_pixel;
}

// Frames of 100 x 50 shown in 80 x 40 at 4 bytes give a row of 320, a skip of 80 and a tail of 10
// * 400 = 4000. Reading uses 40 * 400 + 4000 = 20000 bytes, exactly one frame. The rectangle must
// not be larger than the frame, as the skips are made only for positive amounts.
tswapplay swap_play_layout(const tpixelrect& rect, int32_t width, int32_t height, int32_t bpp) {
  tswapplay p{};
  p.rect = rect;
  p.bytes = bpp;
  const int64_t shown_w = std::max(0, rect.x2 - rect.x1 + 1), shown_h = std::max(0, rect.y2 - rect.y1 + 1);
  p.row_length = shown_w * bpp;
  p.skip = (int64_t{width} - shown_w) * bpp;
  p.tail = (int64_t{height} - shown_h) * (p.row_length + p.skip);
  return p;
}

bool swap_play_frame(int fd, const tswapplay& p, const char*& failure) {
  SDL_Surface* s = primary_surface;
  // Remembers whether a lock was both needed and obtained, so that the unlock below matches it.
  const bool locked = s && SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0;
  bool ok = true;
  for (int32_t y = p.rect.y1; y <= p.rect.y2 && ok; ++y) {
    // A row that does not fit on the surface is stepped over in the file, which keeps the file
    // position in line for the rows that follow.
    const bool on_screen = s && y >= 0 && y < s->h && p.rect.x1 >= 0 &&
                           int64_t{p.rect.x1} * p.bytes + p.row_length <= int64_t{s->w} * p.bytes;
    if (on_screen && p.row_length > 0) {
      // Rows are found by the surface's pitch, which may be larger than the width times the pixel
      // size.
      uint8_t* row = static_cast<uint8_t*>(s->pixels) + int64_t{y} * s->pitch + int64_t{p.rect.x1} * p.bytes;
      ok = preview_read_all(fd, row, p.row_length);
    } else if (p.row_length > 0) {
      ok = ::lseek(fd, p.row_length, SEEK_CUR) >= 0;
    }
    if (ok && p.skip > 0) ok = ::lseek(fd, p.skip, SEEK_CUR) >= 0;
  }
  if (locked) SDL_UnlockSurface(s);
  if (!ok) {
    failure = "Error reading from swap file.";
    return false;
  }
  // Moves past the rows below the rectangle, so that the next call starts at the next frame.
  if (p.tail > 0 && ::lseek(fd, p.tail, SEEK_CUR) < 0) {
    failure = "Error seeking swap file.";
    return false;
  }
  if (p.rect.x2 >= p.rect.x1 && p.rect.y2 >= p.rect.y1)
    update_rect(std::max(p.rect.x1, 0), std::max(p.rect.y1, 0), std::min(p.rect.x2, screen_max_x),
                std::min(p.rect.y2, screen_max_y));
  return true;
}

void make_animation_preview() {
  const int32_t image = current_image;
  timagerecord* r = image_record(image);
  if (!r || !r->animation || r->layer_count <= 1) return;
  if (animation_preview_mode == 1) {
    play_animation_realtime();
    return;
  }
  tpreviewstate s;
  s.image = image;
  s.frame = r->current_layer;
  s.has_selection = r->has_selection;
  s.onion = onion_skinning;
  if (!preview_show_selection) r->has_selection = 0;
  // Onion skinning is off while the frames are rendered, so that neighbouring frames do not show
  // through in the file.
  onion_skinning = 0;
  set_cursor(cursor_busy);
  const char* failure = preview_make_file(s);
  if (!failure) {
    const tpixelrect centred = preview_centred_rect(r->width, r->height);
    show_status_text(tr("Playing animation (ESC - Cancel)"));
    draw_statusbar();
    failure = preview_play(s, preview_prepare_player(s, centred));
  }
  set_cursor(cursor_arrow);
  // The clean-up runs before the message, so the message appears over a restored desktop.
  preview_clean_up(s);
  show_status_text("");
  if (failure) message(tr(failure));
}
