// Draws the skins the program ships: for each one a folder holding "skin.ini" (every key the skin
// loader reads) and its pictures as 24-bit BMP files. "Default" is a light, flat look with a blue
// accent; "Dark" is its dark counterpart. Usage: gen_skin_pictures <Skins folder>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Channels are plain ints, nominally 0 to 255. Nothing in the type enforces that range: shade
// clamps, mix stays between its inputs as long as t is 0 to 1, and write_bmp cuts each channel
// down to one byte.
struct rgb {
  int r, g, b;
};

// Goes from a at t = 0 to b at t = 1 for each channel. Adding 0.5 before the cast rounds to the
// nearest integer, because the cast truncates: 10 and 20 at t = 0.25 give 12.5 + 0.5 = 13.
rgb mix(rgb a, rgb b, double t) {
  auto m = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}
// Adds d to each channel and clamps, so a strong shift on a colour near either end loses some of
// its tint: the dark desktop {30, 32, 37} shifted by -40 becomes plain black.
rgb shade(rgb c, int d) {
  auto s = [d](int x) { return std::clamp(x + d, 0, 255); };
  return {s(c.r), s(c.g), s(c.b)};
}

// Pixels are stored row by row from the top. write_bmp turns the order around when it writes the
// file.
struct picture {
  int w, h;
  std::vector<rgb> px;
  picture(int width, int height, rgb fill) : w(width), h(height), px(size_t(width) * height, fill) {}
  // Unchecked access for loops that stay inside the picture. Drawing that may run over the edge
  // has to go through set or blend, which drop outside pixels.
  rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
  void set(int x, int y, rgb c) {
    if (x >= 0 && y >= 0 && x < w && y < h) at(x, y) = c;
  }
  // Moves the stored pixel towards c by the share a, so repeated blends at one spot add up and the
  // order of drawing matters.
  void blend(int x, int y, rgb c, double a) {
    if (x >= 0 && y >= 0 && x < w && y < h) at(x, y) = mix(at(x, y), c, a);
  }
};

// Coverage of a rounded rectangle (x1, y1)-(x2, y2) inclusive with radius r at a pixel, 0..1.
double rounded_cover(int x, int y, int x1, int y1, int x2, int y2, double r) {
  // (cx, cy) is the point nearest to the pixel's centre inside the box shrunk by r on every side.
  // On straight edges and inside, one or both distances are 0, so only the corners are curved. r
  // may be at most half the box's width and height, since std::clamp needs its lower bound not to
  // exceed the upper one.
  const double cx = std::clamp(x + 0.5, x1 + r, x2 + 1 - r);
  const double cy = std::clamp(y + 0.5, y1 + r, y2 + 1 - r);
  const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
  const double d = __builtin_sqrt(dx * dx + dy * dy);
  if (x < x1 || x > x2 || y < y1 || y > y2) return 0;
  // The half pixel added here makes a soft edge one pixel wide. With r = 4 on a box from (0, 0),
  // pixel (2, 0) lies 3.81 from its corner's centre and gets 0.69, while (0, 0) lies 4.95 away and
  // gets 0. With r under 0.5 even inner pixels would stay below 1.
  return std::clamp(r - d + 0.5, 0.0, 1.0);
}

// A rounded box with a one-pixel border and a vertical gradient face, over what the picture holds.
void rounded_box(picture& p, int x1, int y1, int x2, int y2, double r, rgb border, rgb top,
                 rgb bottom) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const double outer = rounded_cover(x, y, x1, y1, x2, y2, r);
      if (outer <= 0) continue;
      // The face is a second rounded box, one pixel smaller on each side. On the outer ring its
      // cover is 0, which leaves the pure border colour. The floor of 0.5 for the radius keeps the
      // face's inner pixels at full cover when r is 1 or less.
      const double inner = rounded_cover(x, y, x1 + 1, y1 + 1, x2 - 1, y2 - 1, std::max(r - 1, 0.5));
      // The gradient spans the whole box, border rows included, so y1 has the top colour and y2
      // the bottom one. A box of one row would divide by zero and takes the top colour.
      const double t = y2 > y1 ? double(y - y1) / (y2 - y1) : 0;
      const rgb face = mix(top, bottom, t);
      p.blend(x, y, mix(border, face, inner), outer);
    }
}

// A rounded box whose outside is the key colour (pure, so the painter leaves it out).
void keyed_box(picture& p, rgb key, double r, rgb border, rgb top, rgb bottom) {
  picture face(p.w, p.h, key);
  rounded_box(face, 0, 0, p.w - 1, p.h - 1, r, border, top, bottom);
  // Cover is cut at one half, so that each pixel outside is exactly the key: a key match has no
  // partial step, and a tinted pixel would be painted. With r = 4, (1, 0) has a cover of 0.20 and
  // becomes the key, while (2, 0) with 0.69 is kept.
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const double c = rounded_cover(x, y, 0, 0, p.w - 1, p.h - 1, r);
      p.at(x, y) = c < 0.5 ? key : face.at(x, y);
      // Edge pixels take the border rather than a blend towards the key.
      if (c >= 0.5 && c < 1) p.at(x, y) = mix(border, face.at(x, y), 0.25);
    }
}

// Draws a soft stroke with round ends by measuring every pixel's distance to the segment.
// Coordinates are pixel edges, so the centre of pixel (4, 4) is at 4.5, 4.5. The two end points
// must differ, because the squared length is a divisor.
void line(picture& p, double x0, double y0, double x1, double y1, rgb c, double width) {
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double vx = x1 - x0, vy = y1 - y0;
      // t is the place along the segment nearest to the pixel. Clamping it to 0..1 makes pixels
      // beyond an end measure to the end point itself.
      const double t = std::clamp(((px - x0) * vx + (py - y0) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
      const double dx = px - (x0 + t * vx), dy = py - (y0 + t * vy);
      const double d = __builtin_sqrt(dx * dx + dy * dy);
      // A width of 1.6 gives full colour up to 0.3 from the centre line and fades to nothing at
      // 1.3.
      const double a = std::clamp(width / 2 - d + 0.5, 0.0, 1.0);
      if (a > 0) p.blend(x, y, c, a);
    }
}

// Writes the low byte first, as BMP requires, whatever the byte order of the machine that runs the
// generator.
void put32(FILE* f, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  fwrite(b, 1, 4, f);
}
void put16(FILE* f, uint16_t v) {
  const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  fwrite(b, 1, 2, f);
}

// Writes an uncompressed 24-bit BMP: a 14-byte file header, a 40-byte info header and then the
// rows. A failure to open or close the file ends the whole program with code 1, so no later
// picture and no skin.ini follows.
void write_bmp(const std::string& path, const picture& p) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  // BMP rows are padded to a multiple of 4 bytes: a 13-pixel row has 39 bytes of colour and takes
  // 40.
  const uint32_t stride = (uint32_t(p.w) * 3 + 3) / 4 * 4;
  fwrite("BM", 1, 2, f);
  // The file's full size, headers included: a 13 x 13 picture gives 54 + 40 * 13 = 574.
  put32(f, 54 + stride * p.h);
  put32(f, 0);
  // The pixels start right after the two headers, 14 + 40 bytes in.
  put32(f, 54);
  put32(f, 40);
  put32(f, uint32_t(p.w));
  // A positive height declares the rows as stored from the bottom up, which is why the loop below
  // runs from the last row to the first.
  put32(f, uint32_t(p.h));
  put16(f, 1);
  put16(f, 24);
  put32(f, 0);
  put32(f, stride * p.h);
  // Horizontal and vertical resolution in pixels per metre, about 72 per inch.
  put32(f, 2835);
  put32(f, 2835);
  put32(f, 0);
  put32(f, 0);
  // One buffer serves all rows. Only its first 3 * w bytes are ever overwritten, so the padding
  // stays zero.
  std::vector<uint8_t> row(stride, 0);
  for (int y = p.h - 1; y >= 0; --y) {
    for (int x = 0; x < p.w; ++x) {
      const rgb c = p.px[size_t(y) * p.w + x];
      // BMP stores each pixel as blue, green, red.
      row[size_t(x) * 3] = uint8_t(c.b);
      row[size_t(x) * 3 + 1] = uint8_t(c.g);
      row[size_t(x) * 3 + 2] = uint8_t(c.r);
    }
    fwrite(row.data(), 1, stride, f);
  }
  // Closing flushes what is still buffered, so a full disk may show up only here.
  if (std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

// The colours of one skin, from which draw_skin derives every picture and colour entry. The tables
// light and dark fill it by position, so a member added, removed or moved here needs the same
// change in both; a swap of two colours would still compile.
struct theme {
  const char* name;
  rgb desktop, desktop_dot;
  rgb window, border, text, muted;
  rgb title_top, title_bottom, title_text;
  rgb title_dim_top, title_dim_bottom, title_dim_text;
  rgb accent, accent_text;
  rgb button_top, button_bottom, button_border, button_text;
  rgb edit, edit_border, edit_selected;
  rgb track, knob;
  rgb help_border, help1, help2;
};

// Fills what should not be painted around the keyed buttons, the menu highlight and the slider's
// edit box.
const rgb key_magenta = {255, 0, 255};
// The key for the tab faces.
const rgb key_red = {255, 0, 0};

// The title bar's height is also written out as text in draw_skin: Window_MoveArea ends at row 21
// and the button areas cover rows 3 to 18. Change them together.
constexpr int title_h = 22;

// Colour of one title bar row. Dividing by title_h - 1 makes row 0 exactly the top colour and row
// 21 exactly the bottom one. The bar, its background and the buttons share this function, so their
// gradients line up.
rgb title_row(const theme& t, int y, bool active) {
  const double f = double(y) / (title_h - 1);
  return active ? mix(t.title_top, t.title_bottom, f) : mix(t.title_dim_top, t.title_dim_bottom, f);
}

// The border goes on after the gradient, at the top and both sides only; the bottom row stays open
// towards the window. Between the side borders every column is the same, so columns can be
// repeated without a seam.
picture title_piece(const theme& t, int w, bool active) {
  picture p(w, title_h, t.window);
  for (int y = 0; y < title_h; ++y)
    for (int x = 0; x < w; ++x) p.at(x, y) = title_row(t, y, active);
  for (int x = 0; x < w; ++x) p.at(x, 0) = t.border;
  for (int y = 0; y < title_h; ++y) {
    p.at(0, y) = t.border;
    p.at(w - 1, y) = t.border;
  }
  return p;
}

enum glyph { g_close, g_minimize, g_maximize, g_tip };

// A title button over the title bar's own rows (the frame puts it without a key).
picture title_button(const theme& t, glyph g, int state /*0 normal, 1 pressed, 2 disabled*/) {
  picture p(16, 16, t.title_top);
  // Button row 0 lies on bar row 3, matching the areas in draw_skin that start at row 3. With
  // another offset the button would show as a patch in the gradient. The active bar's colours are
  // used for all states.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) p.at(x, y) = title_row(t, y + 3, true);
  rgb ink = t.title_text;
  if (state == 1) {
    // A pressed close button turns red; the others take a darker shade of the bar. Both then use a
    // white glyph, whatever the theme's title colour is.
    const rgb back = g == g_close ? rgb{214, 64, 64} : shade(t.title_bottom, -28);
    rounded_box(p, 0, 0, 15, 15, 3, back, back, back);
    ink = {255, 255, 255};
  }
  // The frame puts the disabled pieces where a window has no such button: they show only the bar.
  if (state == 2) return p;
  switch (g) {
    case g_close:
      line(p, 4.5, 4.5, 11.5, 11.5, ink, 1.6);
      line(p, 11.5, 4.5, 4.5, 11.5, ink, 1.6);
      break;
    case g_minimize: line(p, 4.5, 11.5, 11.5, 11.5, ink, 1.6); break;
    case g_maximize:
      // The top edge is drawn heavier than the other three, like a small window with its title
      // bar.
      line(p, 4.5, 4.5, 11.5, 4.5, ink, 1.6);
      line(p, 4.5, 4.5, 4.5, 11.5, ink, 1.2);
      line(p, 11.5, 4.5, 11.5, 11.5, ink, 1.2);
      line(p, 4.5, 11.5, 11.5, 11.5, ink, 1.2);
      break;
    case g_tip:
      line(p, 6, 5.5, 8, 4, ink, 1.4);
      line(p, 8, 4, 10, 5.5, ink, 1.4);
      line(p, 10, 5.5, 8, 8.5, ink, 1.4);
      line(p, 8, 8.5, 8, 9.5, ink, 1.4);
      // The dot of the question mark is a stroke half a pixel long, as line cannot draw one of
      // zero length.
      line(p, 8, 11.5, 8, 12, ink, 1.6);
      break;
  }
  return p;
}

picture flat(int w, int h, rgb c) { return picture(w, h, c); }

// The arrow at one end of a scroll bar; first means the left or top end.
picture scroll_arrow(const theme& t, bool horizontal, bool first) {
  picture p(16, 16, t.track);
  rounded_box(p, 2, 2, 13, 13, 3, shade(t.track, -8), shade(t.track, 6), shade(t.track, -2));
  const rgb ink = t.muted;
  // A chevron pointing out of the bar.
  double ax[3], ay[3];
  // s flips the chevron. For the left arrow it is -1, which puts the tip at x = 6.2 and the two
  // tails at 9.8. The vertical case is the same with x and y exchanged.
  const double s = first ? -1 : 1;
  if (horizontal) {
    ax[0] = 8 - 1.8 * s; ay[0] = 4.8;
    ax[1] = 8 + 1.8 * s; ay[1] = 8;
    ax[2] = 8 - 1.8 * s; ay[2] = 11.2;
  } else {
    ax[0] = 4.8; ay[0] = 8 - 1.8 * s;
    ax[1] = 8;   ay[1] = 8 + 1.8 * s;
    ax[2] = 11.2; ay[2] = 8 - 1.8 * s;
  }
  line(p, ax[0], ay[0], ax[1], ay[1], ink, 1.5);
  line(p, ax[1], ay[1], ax[2], ay[2], ink, 1.5);
  return p;
}

// The bar is 10 pixels thick (3 to 12) in a 16-pixel track, so a radius of 5 makes its ends half
// circles. That is also the largest radius rounded_cover accepts here.
picture scroll_knob(const theme& t, bool horizontal) {
  const int w = horizontal ? 40 : 16, h = horizontal ? 16 : 40;
  picture p(w, h, t.track);
  if (horizontal) rounded_box(p, 0, 3, w - 1, 12, 5, t.knob, t.knob, t.knob);
  else rounded_box(p, 3, 0, 12, h - 1, 5, t.knob, t.knob, t.knob);
  return p;
}

picture check_box(const theme& t, bool on) {
  picture p(13, 13, t.window);
  if (on) {
    rounded_box(p, 0, 0, 12, 12, 3, t.accent, t.accent, shade(t.accent, -12));
    // The two strokes of the tick share the point (5.4, 8.8), so they join without a gap.
    line(p, 3.2, 6.6, 5.4, 8.8, t.accent_text, 1.6);
    line(p, 5.4, 8.8, 9.8, 3.8, t.accent_text, 1.6);
  } else {
    rounded_box(p, 0, 0, 12, 12, 3, t.edit_border, t.edit, t.edit);
  }
  return p;
}

picture radio(const theme& t, bool on) {
  picture p(13, 13, t.window);
  if (on) {
    // A radius of 6.5 is half of 13 and turns the box into a circle. The dot below works the same
    // way, 5 pixels wide with a radius of 2.5.
    rounded_box(p, 0, 0, 12, 12, 6.5, t.accent, t.accent, t.accent);
    rounded_box(p, 4, 4, 8, 8, 2.5, t.accent_text, t.accent_text, t.accent_text);
  } else {
    rounded_box(p, 0, 0, 12, 12, 6.5, t.edit_border, t.edit, t.edit);
  }
  return p;
}

// The corners fade into outside, so the caller passes the colour that will surround the field.
picture edit_box(const theme& t, rgb outside) {
  picture p(40, 22, outside);
  rounded_box(p, 0, 0, 39, 21, 3, t.edit_border, t.edit, t.edit);
  return p;
}

// The face of drop-down lists and combo fields, drawn without a key colour: a field with a button
// and its down arrow at the right. The painter keeps the 20 columns at either end and the rows
// 0..4 and 15..19, and fills a field 18 rows high with rows 6..13 between them, so the arrow lies
// in those rows; the caption is clipped 19 pixels short of the right edge.
picture dropdown_face(const theme& t) {
  picture p(40, 20, t.window);
  rounded_box(p, 0, 0, 39, 19, 3, t.edit_border, t.edit, t.edit);
  // The divider sits at column 22, inside the 20 columns kept at the right end, so it is not
  // repeated when the field is widened.
  for (int y = 3; y <= 16; ++y) p.at(22, y) = mix(t.edit_border, t.edit, 0.4);
  // With its soft edge the arrow touches rows 7 to 11 only, within the repeated rows 6 to 13.
  line(p, 27.5, 8.5, 30.5, 11.2, t.text, 1.4);
  line(p, 30.5, 11.2, 33.5, 8.5, t.text, 1.4);
  return p;
}

picture tab(const theme& t, rgb face, rgb border) {
  picture p(40, 22, key_red);
  picture face_pic(40, 26, key_red);
  // Rounded at the top only: draw a taller box and keep its upper part.
  keyed_box(face_pic, key_red, 4, border, face, face);
  // Rows 22 to 25, which are dropped, hold exactly the bottom corners of radius 4 and the bottom
  // border. What remains has straight sides and is open at the bottom.
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 40; ++x) p.at(x, y) = face_pic.at(x, y);
  return p;
}

// Collects the skin's settings in memory while the pictures go straight to disk. The folder has to
// exist before the first call of pic.
struct writer {
  std::string folder;
  std::string ini;
  // Writes the picture and its ini entry in one step, so each entry names a file that was just
  // written.
  void pic(const char* key, const char* file, const picture& p) {
    write_bmp(folder + "/" + file, p);
    ini += std::string(key) + "=" + file + "\r\n";
  }
  void value(const char* key, const std::string& v) { ini += std::string(key) + "=" + v + "\r\n"; }
  void color(const char* key, rgb c) {
    value(key, std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
  }
};


// Makes the folder, writes the pictures while gathering the entries, and writes skin.ini last. The
// result of mkdir is ignored because the folder may exist from an earlier run; if it is really
// missing, the first write_bmp stops the program.
void draw_skin(const std::string& root, const theme& t) {
  writer o{root + "/" + t.name, ""};
  ::mkdir(o.folder.c_str(), 0755);

  o.value("DialogStyle", "1");
  o.value("TextureStyle", "0");
  picture desk(32, 32, t.desktop);
  // The dots lie 8 pixels apart starting at 4, and 32 is a multiple of 8, so the spacing carries
  // on across the seams between tiles.
  for (int y = 0; y < 32; y += 8)
    for (int x = 0; x < 32; x += 8) desk.at(x + 4, y + 4) = t.desktop_dot;
  o.pic("BackgroundTexture", "desktop.bmp", desk);
  o.pic("Window_Texture", "window.bmp", flat(32, 32, t.window));
  o.pic("Button_Texture", "button_texture.bmp", flat(32, 32, t.button_top));
  o.pic("Menu_Texture", "menu_texture.bmp", flat(32, 32, t.window));
  o.color("BackgroundColor", t.desktop);
  o.color("TextColor", t.text);
  o.color("DesktopColor", t.window);
  o.color("ActiveObject", t.accent);
  o.value("ActiveObjectBorder", "1");
  o.color("EditColor", t.text);
  o.color("EditBackground", t.edit);
  o.color("EditSelected", t.edit_selected);
  o.value("EditRoundedCorners", "YES");

  o.value("Window_ButtonTransparent", "-1,0,0");
  o.pic("Window_Close", "close.bmp", title_button(t, g_close, 0));
  o.pic("Window_Minimize", "minimize.bmp", title_button(t, g_minimize, 0));
  o.pic("Window_Maximize", "maximize.bmp", title_button(t, g_maximize, 0));
  o.pic("Window_DialogTip", "tip.bmp", title_button(t, g_tip, 0));
  o.pic("Window_CloseClicked", "close_pressed.bmp", title_button(t, g_close, 1));
  o.pic("Window_MinimizeClicked", "minimize_pressed.bmp", title_button(t, g_minimize, 1));
  o.pic("Window_MaximizeClicked", "maximize_pressed.bmp", title_button(t, g_maximize, 1));
  o.pic("Window_DialogTipClicked", "tip_pressed.bmp", title_button(t, g_tip, 1));
  o.pic("Window_CloseButton", "close_button.bmp", title_button(t, g_close, 0));
  o.pic("Window_MinimizeButton", "minimize_button.bmp", title_button(t, g_minimize, 0));
  o.pic("Window_MaximizeButton", "maximize_button.bmp", title_button(t, g_maximize, 0));
  // State 2 draws no glyph, so these three files hold the same piece of plain title bar.
  o.pic("Window_CloseButtonDisabled", "close_disabled.bmp", title_button(t, g_close, 2));
  o.pic("Window_MinimizeButtonDisabled", "minimize_disabled.bmp", title_button(t, g_minimize, 2));
  o.pic("Window_MaximizeButtonDisabled", "maximize_disabled.bmp", title_button(t, g_maximize, 2));

  // Read as inclusive corners, each button area is 16 x 16, the size title_button draws: -21 to -6
  // and 3 to 18. The areas are 18 apart, leaving 2 pixels between buttons.
  o.value("Window_CloseArea", "-21,3,-6,18");
  o.value("Window_MaximizeArea", "-39,3,-24,18");
  o.value("Window_MinimizeArea", "-57,3,-42,18");
  o.value("Window_MoveArea", "0,0,-1,21");
  o.value("Window_ResizeTop", "8,0,-9,2");
  o.value("Window_ResizeLeft", "0,8,2,-9");
  o.value("Window_ResizeLeftTop", "0,0,7,7");
  o.value("Window_ResizeLeftBottom", "0,-8,7,-1");
  o.value("Window_ResizeRight", "-3,8,-1,-9");
  o.value("Window_ResizeRightTop", "-8,0,-1,7");
  o.value("Window_ResizeRightBottom", "-8,-8,-1,-1");
  o.value("Window_ResizeBottom", "8,-3,-9,-1");

  const rgb sh = shade(t.desktop, -40);
  o.color("Shadow_Color", sh);
  picture sh_corner(6, 6, t.desktop), sh_h(8, 6, t.desktop), sh_v(6, 8, t.desktop);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      // The shadow is strongest at row 0 with 0.35 and falls to about 0.06 at row 5. The vertical
      // strip is the same with x and y exchanged, and the corner fades in both directions.
      const double a = 0.35 * (1 - y / 6.0);
      sh_h.blend(x, y, sh, a);
      sh_v.blend(y, x, sh, a);
      if (x < 6) sh_corner.blend(x, y, sh, a * (1 - x / 6.0));
    }
  o.pic("Shadow_BottomLeft", "shadow_bottom_left.bmp", sh_corner);
  o.pic("Shadow_Bottom", "shadow_bottom.bmp", sh_h);
  o.pic("Shadow_BottomRight", "shadow_bottom_right.bmp", sh_corner);
  o.pic("Shadow_Right", "shadow_right.bmp", sh_v);
  o.pic("Shadow_TopRight", "shadow_top_right.bmp", sh_corner);

  o.color("Window_Color", t.window);
  o.color("Window_TextColor", t.text);
  o.color("Window_TitleColor", t.title_text);
  o.color("Window_TitleDimColor", t.title_dim_text);
  o.color("Window_TitleShadowColor", shade(t.title_bottom, -30));
  o.value("Window_TitleShadow", "NO");
  o.color("Window_TitleBackground", t.title_bottom);
  o.value("Window_TitlePosition", "0");
  o.value("Window_TitleLeft", "9");
  o.value("Window_TitleRight", "62");
  o.value("Window_TitleLeftTool", "7");
  o.value("Window_TitleRightTool", "24");
  o.value("Window_TitleCenter", "NO");
  o.value("Window_TitleLight", "15");
  // Unlike title_piece, this is the bare gradient without any border.
  picture title_back(30, title_h, t.title_top);
  for (int y = 0; y < title_h; ++y)
    for (int x = 0; x < 30; ++x) title_back.at(x, y) = title_row(t, y, true);
  o.pic("Window_TitleBackgroundBitmap", "title_background.bmp", title_back);
  o.color("Window_TitleBarColor1", t.title_top);
  o.color("Window_TitleBarColor2", t.title_bottom);
  o.color("Window_TitleBarInactiveColor1", t.title_dim_top);
  o.color("Window_TitleBarInactiveColor2", t.title_dim_bottom);

  picture bn(60, 24, key_magenta), bc(60, 24, key_magenta), bo(60, 24, key_magenta);
  keyed_box(bn, key_magenta, 4, t.button_border, t.button_top, t.button_bottom);
  // The pressed face swaps the gradient's ends, darker at the top, which makes the button look
  // pushed in.
  keyed_box(bc, key_magenta, 4, shade(t.accent, -10), shade(t.button_bottom, -10),
            shade(t.button_top, -6));
  keyed_box(bo, key_magenta, 4, t.accent, shade(t.button_top, 8), shade(t.button_bottom, 8));
  o.pic("Button_Normal", "button.bmp", bn);
  o.pic("Button_Clicked", "button_pressed.bmp", bc);
  o.pic("Button_Over", "button_over.bmp", bo);
  // The small buttons have no key: their corners are blended into the window's colour and match
  // only on that background.
  picture sn(12, 12, t.window), sc(12, 12, t.window), so(12, 12, t.window);
  rounded_box(sn, 0, 0, 11, 11, 3, t.button_border, t.button_top, t.button_bottom);
  rounded_box(sc, 0, 0, 11, 11, 3, shade(t.accent, -10), shade(t.button_bottom, -10),
              shade(t.button_top, -6));
  rounded_box(so, 0, 0, 11, 11, 3, t.accent, shade(t.button_top, 8), shade(t.button_bottom, 8));
  o.pic("Button_SmallNormal", "button_small.bmp", sn);
  o.pic("Button_SmallClicked", "button_small_pressed.bmp", sc);
  o.pic("Button_SmallOver", "button_small_over.bmp", so);
  o.color("Button_Color", t.button_top);
  o.color("Button_TextColor", t.button_text);
  o.value("Button_Shadow", "12");
  o.value("Button_MouseOver", "YES");
  o.value("Button_OverSize", "0");

  o.color("Menu_Color", t.window);
  o.color("Menu_TextColor", t.text);
  o.color("Menu_TextDisabled", t.muted);
  o.value("Menu_UseButtonHilight", "NO");
  o.value("Menu_ItemHilight", "0");
  picture mo(40, 18, key_magenta);
  keyed_box(mo, key_magenta, 3, t.accent, t.accent, t.accent);
  o.pic("Menu_Over", "menu_over.bmp", mo);
  o.color("Menu_OverTextColor", t.accent_text);
  o.value("Menu_Lighten", "40,20,10");
  o.value("Menu_Darken", "40,20,10");
  o.value("Window_Lighten", "40,20,10");
  o.value("Window_Darken", "40,20,10");
  o.value("Button_Lighten", "40,20,10");
  o.value("Button_Darken", "40,20,10");
  o.value("Button_Highlight", "20");
  o.color("Help_BorderColor", t.help_border);
  o.color("Help_BackgroundColor1", t.help1);
  o.color("Help_BackgroundColor2", t.help2);

  o.pic("CheckBox_On", "check_on.bmp", check_box(t, true));
  o.pic("CheckBox_Off", "check_off.bmp", check_box(t, false));
  // The painters show "Radio_Off" for the selected button and "Radio_On" for the others.
  o.pic("Radio_On", "radio_on.bmp", radio(t, false));
  o.pic("Radio_Off", "radio_off.bmp", radio(t, true));
  o.pic("EditBox", "edit.bmp", edit_box(t, t.window));
  o.pic("EditBox_Slider", "edit_slider.bmp", edit_box(t, key_magenta));
  o.pic("Menu_Select", "menu_select.bmp", dropdown_face(t));
  o.pic("Menu_SelectEx", "menu_select_ex.bmp", dropdown_face(t));
  o.value("Menu_SelectOffset", "0");

  o.pic("Window_Title", "title.bmp", title_piece(t, 200, true));
  o.pic("Window_TitleDim", "title_dim.bmp", title_piece(t, 200, false));
  o.pic("Window_TitleTool", "title_tool.bmp", title_piece(t, 120, true));
  o.pic("Window_TitleToolDim", "title_tool_dim.bmp", title_piece(t, 120, false));
  picture dock(22, 8, t.title_top);
  for (int y = 0; y < 8; ++y) {
    // The gradient runs from left to right here, and all rows are alike, so the piece can be
    // repeated downwards. The divisor 21 is the last column.
    for (int x = 0; x < 22; ++x) dock.at(x, y) = mix(t.title_top, t.title_bottom, x / 21.0);
    dock.at(0, y) = t.border;
    dock.at(21, y) = t.border;
  }
  o.pic("Window_TitleDock", "title_dock.bmp", dock);
  o.value("Window_SizeTop", "5");
  o.value("Window_SizeLeft", "0");
  o.value("Window_SizeRight", "0");
  o.value("Window_SizeBottom", "0");
  o.value("Window_TitleRepeatArea1", "25");
  o.value("Window_TitleRepeatArea2", "90");
  picture left(3, 8, t.window), right(3, 8, t.window);
  for (int y = 0; y < 8; ++y) {
    left.at(0, y) = t.border;
    right.at(2, y) = t.border;
  }
  o.pic("Window_Left", "left.bmp", left);
  o.pic("Window_Right", "right.bmp", right);
  picture bottom(200, 3, t.window), bottom2(200, 3, t.window);
  // Both bottom edges get the same border. Only the second one receives the grip marks afterwards.
  for (picture* b : {&bottom, &bottom2}) {
    for (int x = 0; x < 200; ++x) b->at(x, 2) = t.border;
    for (int y = 0; y < 3; ++y) {
      b->at(0, y) = t.border;
      b->at(199, y) = t.border;
    }
  }
  // Three grip dots at x = 196, 193 and 190, in the row above which no border runs and clear of
  // the right border column.
  for (int i = 0; i < 3; ++i) bottom2.at(196 - 3 * i, 0) = t.muted;
  o.pic("Window_Bottom", "bottom.bmp", bottom);
  o.pic("Window_Bottom2", "bottom_grip.bmp", bottom2);
  picture top(200, 1, shade(t.window, -10));
  top.at(0, 0) = t.border;
  top.at(199, 0) = t.border;
  o.pic("Window_Top", "top.bmp", top);

  o.value("ScrollBar_NoDecoration", "NO");
  o.value("ScrollBar_HideEmpty", "NO");
  o.pic("ScrollBarH_Left", "scroll_left.bmp", scroll_arrow(t, true, true));
  o.pic("ScrollBarH_LeftEmpty", "scroll_h_track.bmp", flat(16, 16, t.track));
  o.pic("ScrollBarH_Knob", "scroll_h_knob.bmp", scroll_knob(t, true));
  o.pic("ScrollBarH_RightEmpty", "scroll_h_track2.bmp", flat(16, 16, t.track));
  o.pic("ScrollBarH_Right", "scroll_right.bmp", scroll_arrow(t, true, false));
  o.pic("ScrollBarV_Top", "scroll_up.bmp", scroll_arrow(t, false, true));
  o.pic("ScrollBarV_TopEmpty", "scroll_v_track.bmp", flat(16, 16, t.track));
  o.pic("ScrollBarV_Knob", "scroll_v_knob.bmp", scroll_knob(t, false));
  o.pic("ScrollBarV_BottomEmpty", "scroll_v_track2.bmp", flat(16, 16, t.track));
  o.pic("ScrollBarV_Bottom", "scroll_down.bmp", scroll_arrow(t, false, false));

  o.pic("Tab_Background", "tab_background.bmp", flat(40, 22, t.window));
  o.pic("Tab_Active", "tab_active.bmp", tab(t, t.window, t.border));
  o.pic("Tab_Inactive", "tab_inactive.bmp", tab(t, shade(t.window, -12), t.border));
  o.value("Tab_RelativeSize", "0");
  o.value("Tab_TitlePosition", "0");
  o.value("Tab_FillBottom", "YES");
  o.color("Tab_FillColor", t.window);
  // The caption of a tab that is not current, over the Tab_Inactive face: dimmer than the current
  // tab's text, yet plainly readable on that face.
  o.color("Tab_InactiveColor", mix(t.text, t.muted, 0.5));
  // Lists lighten their current row by these amounts; on a near-white window that would not show,
  // so a light skin darkens the row instead.
  const bool light = t.window.r + t.window.g + t.window.b > 3 * 200;
  // The window's channels add up to 742 in "Default", above the limit of 600, and to 147 in
  // "Dark". Inside this function the name light means this flag and hides the theme of the same
  // name.
  o.value("Tab_Select", light ? "-24" : "30");
  o.value("Tab_SelectLow", light ? "-12" : "15");
  o.value("Tab_Native", "NO");

  // The status bar draws each picture once over its 97-pixel field, the bar shifted left by up to
  // the animation's repeat length, so both are wider than that; the wait box tiles them.
  constexpr int progress_width = 97 + 8 + 7;
  picture ps(progress_width, 14, t.accent), pb(progress_width, 14, t.track);
  // Only the top row differs from the plain fill, and every column is alike, so shifting the
  // picture sideways shows no jump.
  for (int x = 0; x < progress_width; ++x) {
    ps.at(x, 0) = shade(t.accent, 20);
    pb.at(x, 0) = shade(t.track, -10);
  }
  o.pic("Progress_State", "progress.bmp", ps);
  o.pic("Progress_Background", "progress_background.bmp", pb);
  // The percentage's colours: over the bar and over the background.
  o.color("Progress_Color", t.accent_text);
  o.color("Progress_BackgroundColor", t.text);
  o.value("Progress_Animate", "YES");
  // Has to agree with the 8 in progress_width: at a full shift 112 - 8 = 104 columns remain,
  // enough for the 97-pixel field.
  o.value("Progress_AnimateRepeat", "8");

  // Binary mode keeps the "\r\n" line ends as they were gathered on every platform.
  FILE* f = std::fopen((o.folder + "/skin.ini").c_str(), "wb");
  // The tests run in order and stop at the first failure, so a file that did not open is neither
  // written nor closed. A short write and a failed final flush count as errors too.
  if (!f || std::fwrite(o.ini.data(), 1, o.ini.size(), f) != o.ini.size() || std::fclose(f) != 0) {
    std::perror("skin.ini");
    std::exit(1);
  }
}

// The rows follow the lines of struct theme one by one, from the desktop colours down to the help
// colours. The name is also the name of the skin's folder.
const theme light = {
    "Default",
    {232, 235, 240}, {214, 219, 227},
    {246, 247, 249}, {178, 186, 198}, {32, 36, 44}, {128, 136, 148},
    {58, 120, 212}, {44, 102, 190}, {255, 255, 255},
    {222, 226, 232}, {208, 213, 221}, {96, 104, 116},
    {58, 120, 212}, {255, 255, 255},
    {255, 255, 255}, {238, 240, 244}, {186, 193, 204}, {32, 36, 44},
    {255, 255, 255}, {190, 197, 208}, {190, 212, 245},
    {236, 238, 242}, {178, 186, 198},
    {150, 150, 120}, {255, 253, 232}, {250, 243, 205},
};

// The same order as in light. The text is brighter than the window here, and the accent is orange.
const theme dark = {
    "Dark",
    {30, 32, 37}, {40, 43, 49},
    {45, 48, 54}, {22, 24, 28}, {222, 226, 232}, {140, 146, 156},
    {70, 74, 82}, {58, 62, 70}, {240, 242, 246},
    {50, 53, 59}, {44, 47, 53}, {130, 136, 146},
    {233, 132, 52}, {255, 255, 255},
    {66, 70, 78}, {58, 62, 70}, {28, 30, 35}, {226, 230, 236},
    {32, 34, 39}, {84, 90, 100}, {120, 78, 40},
    {40, 43, 49}, {92, 98, 108},
    {16, 16, 18}, {70, 74, 82}, {54, 58, 66},
};

}  // namespace

// Returns 2 for wrong usage; a file that cannot be written ends the program with 1 from inside
// draw_skin.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <Skins folder>\n", argv[0]);
    return 2;
  }
  // mkdir creates one level only, so the parent of the given folder must exist, and this folder
  // has to be made before draw_skin adds its own below it.
  const std::string root = argv[1];
  ::mkdir(root.c_str(), 0755);
  draw_skin(root, light);
  draw_skin(root, dark);
  return 0;
}
