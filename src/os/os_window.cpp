// Main window and display on X11 through SDL's window-manager information; see os_window.h.
#include "os/os_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/library.h"
#include "os/os_startup.h"

uintptr_t main_window = 0;

namespace {

bool sdl_wm_info(SDL_SysWMinfo& info) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GetVideoSurface()) return false;
  SDL_VERSION(&info.version);
  return SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display;
}

// XRandR's three calls, from libXrandr.so.2 when it is there. The library stays loaded for the
// rest of the run: it hooks itself into every display it touches, and XCloseDisplay calls that hook.
struct txrandr {
  bool tried = false;
  tlibhandle lib = 0;
  void* (*get_screen_info)(Display*, Window) = nullptr;
  short (*current_rate)(void*) = nullptr;
  void (*free_info)(void*) = nullptr;
  Bool (*query_extension)(Display*, int*, int*) = nullptr;
  void (*select_input)(Display*, Window, int) = nullptr;
  int (*update_configuration)(XEvent*) = nullptr;
};

template <typename T>
void bind(tlibhandle lib, T& proc, const char* name) {
  proc = reinterpret_cast<T>(get_proc_address(lib, name));
}

txrandr& xrandr() {
  static txrandr r;
  if (!r.tried) {
    r.tried = true;
    r.lib = load_library("libXrandr.so.2");
    if (r.lib) {
      bind(r.lib, r.get_screen_info, "XRRGetScreenInfo");
      bind(r.lib, r.current_rate, "XRRConfigCurrentRate");
      bind(r.lib, r.free_info, "XRRFreeScreenConfigInfo");
      bind(r.lib, r.query_extension, "XRRQueryExtension");
      bind(r.lib, r.select_input, "XRRSelectInput");
      bind(r.lib, r.update_configuration, "XRRUpdateConfiguration");
    }
  }
  return r;
}

// RandR's screen-change event (RRScreenChangeNotify, the first event of the extension) and the mask
// that asks for it (RRScreenChangeNotifyMask).
constexpr int screen_change_event = 0;
constexpr int screen_change_mask = 1;

// The display whose screen changes are watched, and the number of their event there.
Display* watched_display = nullptr;
int screen_change_type = -1;

// The window-system handler: a change of the screen's size becomes the display notice.
bool screen_changed(const SDL_SysWMmsg* msg) {
  if (msg->subsystem != SDL_SYSWM_X11 || msg->event.xevent.type != screen_change_type) return false;
  XEvent ev = msg->event.xevent;
  // Xlib's idea of the screen's size follows the event.
  if (txrandr& r = xrandr(); r.update_configuration) r.update_configuration(&ev);
  display_changed = -1;
  return true;
}

int32_t refresh_rate(Display* d) {
  txrandr& r = xrandr();
  if (!r.get_screen_info || !r.current_rate || !r.free_info) return 0;
  int32_t rate = 0;
  if (void* cfg = r.get_screen_info(d, DefaultRootWindow(d))) {
    rate = r.current_rate(cfg);
    r.free_info(cfg);
  }
  return rate;
}

bool display_figures(int32_t& w, int32_t& h, int32_t& bpp, int32_t* hz) {
  w = h = bpp = 0;
  if (hz) *hz = 0;
  Display* d = XOpenDisplay(nullptr);
  if (!d && std::getenv("DISPLAY")) d = XOpenDisplay(nullptr);  // once more after a reset connection
  if (d) {
    int s = DefaultScreen(d);
    w = DisplayWidth(d, s);
    h = DisplayHeight(d, s);
    bpp = DefaultDepth(d, s);
    if (bpp == 24) {
      // A 24-bit visual is stored in 32-bit pixels; report the pixel size, as Windows does.
      int n = 0;
      if (XPixmapFormatValues* f = XListPixmapFormats(d, &n)) {
        for (int i = 0; i < n; ++i)
          if (f[i].depth == 24) bpp = f[i].bits_per_pixel;
        XFree(f);
      }
    }
    if (hz) *hz = refresh_rate(d);
    XCloseDisplay(d);
    return true;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (const SDL_VideoInfo* vi = SDL_GetVideoInfo()) {
      w = vi->current_w;
      h = vi->current_h;
      bpp = vi->vfmt ? vi->vfmt->BitsPerPixel : 0;
      return w > 0 && h > 0;
    }
  }
  return false;
}

}  // namespace

uintptr_t find_window(std::string_view caption) {
  SDL_SysWMinfo info;
  if (!sdl_wm_info(info)) return 0;
  char* title = nullptr;
  char* icon = nullptr;
  SDL_WM_GetCaption(&title, &icon);
  if (!title || caption != std::string_view(title)) return 0;
  return static_cast<uintptr_t>(info.info.x11.wmwindow);
}

void maximize_main_window(std::string_view) {}

void main_window_rect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
  left = top = right = bottom = 0;
  SDL_SysWMinfo info;
  if (!main_window || !sdl_wm_info(info)) return;
  Window w = static_cast<Window>(main_window);
  if (w != info.info.x11.wmwindow && w != info.info.x11.window && w != info.info.x11.fswindow) return;
  Display* d = info.info.x11.display;
  if (info.info.x11.lock_func) info.info.x11.lock_func();
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a)) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, a.root, 0, 0, &x, &y, &child);
    left = x;
    top = y;
    right = x + a.width;
    bottom = y + a.height;
  }
  if (info.info.x11.unlock_func) info.info.x11.unlock_func();
}

void set_main_window_min_size(int32_t width, int32_t height) {
  SDL_SysWMinfo info;
  if (!sdl_wm_info(info) || width <= 0 || height <= 0) return;
  Display* d = info.info.x11.display;
  const Window w = info.info.x11.wmwindow;
  if (info.info.x11.lock_func) info.info.x11.lock_func();
  if (XSizeHints* hints = XAllocSizeHints()) {
    long supplied = 0;
    if (!XGetWMNormalHints(d, w, hints, &supplied)) hints->flags = 0;
    hints->flags |= PMinSize;
    hints->min_width = width;
    hints->min_height = height;
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
    XFlush(d);
  }
  if (info.info.x11.unlock_func) info.info.x11.unlock_func();
}

void install_window_colormap() {
  SDL_SysWMinfo info;
  if (!sdl_wm_info(info)) return;
  Display* d = info.info.x11.display;
  if (info.info.x11.lock_func) info.info.x11.lock_func();
  XWindowAttributes a;
  if (XGetWindowAttributes(d, info.info.x11.window, &a) && a.colormap != None && !a.map_installed &&
      a.colormap != DefaultColormapOfScreen(a.screen)) {
    XInstallColormap(d, a.colormap);
    XFlush(d);
  }
  if (info.info.x11.unlock_func) info.info.x11.unlock_func();
}

bool set_window_icon() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || program_folder.empty()) return false;
  std::string path = program_folder.str() + "/System/icon.bmp";
  SDL_Surface* icon = SDL_LoadBMP(path.c_str());
  if (!icon) return false;
  SDL_WM_SetIcon(icon, nullptr);
  SDL_FreeSurface(icon);
  return true;
}

bool watch_display_changes() {
  SDL_SysWMinfo info;
  if (!sdl_wm_info(info)) return false;
  Display* d = info.info.x11.display;
  if (d == watched_display) return true;
  txrandr& r = xrandr();
  if (!r.query_extension || !r.select_input) return false;
  int event_base = 0, error_base = 0;
  if (info.info.x11.lock_func) info.info.x11.lock_func();
  const bool present = r.query_extension(d, &event_base, &error_base);
  if (present) {
    r.select_input(d, DefaultRootWindow(d), screen_change_mask);
    XFlush(d);
  }
  if (info.info.x11.unlock_func) info.info.x11.unlock_func();
  if (!present) return false;
  watched_display = d;
  screen_change_type = event_base + screen_change_event;
  add_window_event_handler(screen_changed);
  return true;
}

bool detectable_key_repeat() {
  SDL_SysWMinfo info;
  if (!sdl_wm_info(info)) return false;
  if (info.info.x11.lock_func) info.info.x11.lock_func();
  Bool supported = False;
  XkbSetDetectableAutoRepeat(info.info.x11.display, True, &supported);
  XFlush(info.info.x11.display);
  if (info.info.x11.unlock_func) info.info.x11.unlock_func();
  return supported;
}

int32_t x_display_listening(const char* display) {
  if (!display) return 0;
  const std::string name = display;
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos) return -1;
  const std::string host = name.substr(0, colon);
  if (!host.empty() && host != "unix") return -1;
  const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return -1;
  const std::string path = "/tmp/.X11-unix/X" + number;
  // The abstract socket first, as the X library tries it, then the file.
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    const bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    if (answered) return 1;
  }
  return 0;
}

namespace {

// Opens and closes the display once. A server that turns the client away closes the connection
// while the library writes its greeting, and the write would end the program with SIGPIPE; the
// signal is held for this thread during the attempt and a pending one taken before it is let go.
bool os_window_display_opens() {
  sigset_t pipe_only, kept;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &kept);
  Display* d = XOpenDisplay(nullptr);
  if (d) XCloseDisplay(d);
  const timespec no_wait{0, 0};
  while (sigtimedwait(&pipe_only, nullptr, &no_wait) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
  return d != nullptr;
}

}  // namespace

bool x_display_reachable(int32_t wait_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    if (os_window_display_opens()) return true;
    // A display nobody serves fails every time: stop at once.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || x_display_listening(display) == 0) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(x_display_retry_ms));
  }
}

bool display_size_and_depth(int32_t& width, int32_t& height, int32_t& bits_per_pixel) {
  return display_figures(width, height, bits_per_pixel, nullptr);
}

bool display_size_and_refresh(int32_t& width, int32_t& height, int32_t& refresh_hz) {
  int32_t bpp;
  return display_figures(width, height, bpp, &refresh_hz);
}
