// Message boxes drawn with plain Xlib; see message_box.h.
#include "os/message_box.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>

// Shows a caption and text in a small window with its own event loop, and blocks until the window
// is dismissed. Both public calls go through show_box, which chooses between the hook, the window
// and standard error. Each box opens its own display connection, measures the text, fixes the
// layout once and redraws all of it on exposure. Only the hook pointer outlives a call.
void (*message_box_hook)(std::string_view caption, std::string_view text, bool error) = nullptr;

std::vector<std::string> box_lines(std::string_view text) {
  // Starting with one line keeps back() valid and gives an empty text one empty line.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // Skips the second half of a \r\n pair, so "a\r\nb\n" gives "a", "b" and an empty last line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

namespace {

void to_stderr(std::string_view caption, std::string_view text) {
  std::string s = "Gavro Atelier - " + std::string(caption) + ": ";
  // Later lines are indented by two blanks; the loop below strips the indent left after the last
  // line but keeps its newline.
  for (const std::string& l : box_lines(text)) s += l + "\n  ";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::fwrite(s.data(), 1, s.size(), stderr);
  std::fflush(stderr);
}

struct tboxlayout {
  int width, height, line_height, ascent, text_x, text_y, button_x, button_y;
};
constexpr int button_w = 80, button_h = 26, margin = 16, icon_size = 32;

void draw_box(Display* d, Window w, GC gc, XFontStruct* font, const tboxlayout& l,
              const std::vector<std::string>& lines, bool error) {
  int s = DefaultScreen(d);
  XSetForeground(d, gc, 0xECECEC);
  XFillRectangle(d, w, gc, 0, 0, l.width, l.height);
  // Icon: a filled circle with "i" or "!".
  XSetForeground(d, gc, error ? 0xC62828 : 0x1E63B8);
  XFillArc(d, w, gc, margin, margin, icon_size, icon_size, 0, 360 * 64);
  XSetForeground(d, gc, 0xFFFFFF);
  const char* mark = error ? "!" : "i";
  int mw = XTextWidth(font, mark, 1);
  // XDrawString takes the baseline, not the top of the text, hence the share of the ascent added
  // here and in the calls below.
  XDrawString(d, w, gc, margin + (icon_size - mw) / 2, margin + icon_size / 2 + l.ascent / 2, mark, 1);
  XSetForeground(d, gc, BlackPixel(d, s));
  for (size_t i = 0; i < lines.size(); ++i)
    XDrawString(d, w, gc, l.text_x, l.text_y + static_cast<int>(i) * l.line_height + l.ascent, lines[i].c_str(),
                static_cast<int>(lines[i].size()));
  // OK button.
  XSetForeground(d, gc, 0xFAFAFA);
  XFillRectangle(d, w, gc, l.button_x, l.button_y, button_w, button_h);
  XSetForeground(d, gc, 0x5A5A5A);
  // XDrawRectangle covers one pixel more than the width and height given, so 79 by 25 traces the
  // outer edge of the 80 by 26 button.
  XDrawRectangle(d, w, gc, l.button_x, l.button_y, button_w - 1, button_h - 1);
  XDrawRectangle(d, w, gc, l.button_x + 2, l.button_y + 2, button_w - 5, button_h - 5);
  XSetForeground(d, gc, BlackPixel(d, s));
  int ow = XTextWidth(font, "OK", 2);
  XDrawString(d, w, gc, l.button_x + (button_w - ow) / 2, l.button_y + (button_h + l.ascent) / 2 - 1, "OK", 2);
  XFlush(d);
}

// A connection to the display; a refused attempt is tried again twice (a busy server may reset a
// connection), since this box may be the only report of a fatal error.
Display* open_display() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (Display* d = XOpenDisplay(nullptr)) return d;
    // Without DISPLAY there is no server to wait for, so no further attempt is made.
    if (!std::getenv("DISPLAY")) break;
    usleep(20000);
  }
  return nullptr;
}

bool x11_box(std::string_view caption, std::string_view text, bool error) {
  Display* d = open_display();
  if (!d) return false;
  int s = DefaultScreen(d);
  XFontStruct* font = XLoadQueryFont(d, "fixed");
  bool own_font = font != nullptr;
  if (!font) font = XQueryFont(d, XGContextFromGC(DefaultGC(d, s)));
  if (!font) {
    XCloseDisplay(d);
    return false;
  }
  std::vector<std::string> lines = box_lines(text);
  tboxlayout l{};
  l.ascent = font->ascent;
  l.line_height = font->ascent + font->descent + 2;
  int text_w = 0;
  for (const std::string& line : lines)
    text_w = std::max(text_w, XTextWidth(font, line.c_str(), static_cast<int>(line.size())));
  int text_h = static_cast<int>(lines.size()) * l.line_height;
  l.text_x = margin + icon_size + margin;
  // Centres short text beside the icon: a single 15-pixel line starts at 16 + (32 - 15) / 2 = 24.
  // Text taller than the icon starts at the margin.
  l.text_y = margin + std::max(0, (icon_size - text_h) / 2);
  l.width = std::min(std::max(260, l.text_x + text_w + margin), DisplayWidth(d, s));
  // Text no taller than the icon gives 16 + 32 + 16 + 26 + 16 = 106. The button is placed from the
  // capped height, so a long text does not push it off the window.
  l.height = std::min(margin + std::max(text_h, icon_size) + margin + button_h + margin, DisplayHeight(d, s));
  l.button_x = (l.width - button_w) / 2;
  l.button_y = l.height - margin - button_h;

  Window root = RootWindow(d, s);
  Window w = XCreateSimpleWindow(d, root, (DisplayWidth(d, s) - l.width) / 2, (DisplayHeight(d, s) - l.height) / 2,
                                 l.width, l.height, 1, BlackPixel(d, s), 0xECECEC);
  std::string cap(caption);
  XStoreName(d, w, cap.c_str());
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(cap.data()), static_cast<int>(cap.size()));
  Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  // For format 32 Xlib reads an array of long, which is the size of an Atom even where long has 64
  // bits.
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PMinSize | PMaxSize;
    // Equal minimum and maximum ask the window manager for a fixed size, which a layout computed
    // only once depends on.
    hints->min_width = hints->max_width = l.width;
    hints->min_height = hints->max_height = l.height;
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
  }
  Atom wm_delete = XInternAtom(d, "WM_DELETE_WINDOW", False);
  // Without this, closing the window may make the window manager cut the connection, and Xlib's
  // default handler then exits the program.
  XSetWMProtocols(d, w, &wm_delete, 1);
  // Selected before the window is mapped, so that the first Expose and MapNotify are not missed.
  XSelectInput(d, w, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  GC gc = XCreateGC(d, w, 0, nullptr);
  XSetFont(d, gc, font->fid);
  XMapRaised(d, w);

  bool done = false, pressed = false;
  auto in_button = [&](int x, int y) {
    return x >= l.button_x && x < l.button_x + button_w && y >= l.button_y && y < l.button_y + button_h;
  };
  while (!done) {
    XEvent ev;
    XNextEvent(d, &ev);
    switch (ev.type) {
      case Expose:
        if (ev.xexpose.count == 0) draw_box(d, w, gc, font, l, lines, error);
        break;
      case MapNotify:
        // Giving focus to a window that is not viewable is a protocol error, so this waits until
        // the window is mapped.
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        break;
      case KeyPress: {
        KeySym k = XLookupKeysym(&ev.xkey, 0);
        if (k == XK_Return || k == XK_KP_Enter || k == XK_Escape || k == XK_space) done = true;
        break;
      }
      case ButtonPress:
        // Each press sets this afresh. A click counts only when the left button goes down and
        // comes up inside OK; releasing elsewhere cancels it.
        pressed = ev.xbutton.button == Button1 && in_button(ev.xbutton.x, ev.xbutton.y);
        break;
      case ButtonRelease:
        if (pressed && ev.xbutton.button == Button1 && in_button(ev.xbutton.x, ev.xbutton.y)) done = true;
        pressed = false;
        break;
      case ClientMessage:
        if (static_cast<Atom>(ev.xclient.data.l[0]) == wm_delete) done = true;
        break;
      case DestroyNotify:
        done = true;
        break;
      default:
        break;
    }
  }
  XFreeGC(d, gc);
  XDestroyWindow(d, w);
  if (own_font) XFreeFont(d, font);
  else XFreeFontInfo(nullptr, font, 1);
  XCloseDisplay(d);
  return true;
}

void show_box(std::string_view caption, std::string_view text, bool error) {
  // The hook replaces standard error as well as the window.
  if (message_box_hook) {
    message_box_hook(caption, text, error);
    return;
  }
  // Written before the window opens, so the error is already reported while the box waits or if it
  // cannot open. The second test keeps it from being printed twice.
  if (error) to_stderr(caption, text);
  if (!x11_box(caption, text, error) && !error) to_stderr(caption, text);
}

}  // namespace

void message_box(std::string_view text) { show_box("Message", text, false); }

void error_box(std::string_view text) { show_box("Error", text, true); }
