// Writes the shipped resource libraries that are lists of numbers and names:
//   Brushes/brush.def        the ordinary brushes (name;size;hardness;distortion;angle;spacing;shape)
//   System/units.def         millimetre, centimetre, inch, point, pica (records 1..5)
//   Gradients/*.grd          five gradients (name, stop count, stops in fixed columns)
//   Gradients/*.gsw          two swatch sets, colours stored as CIE Lab (D50) through Little CMS
//   Templates/*.gtm          image templates, every size with its unit sign, some with guides
// Text files end their lines with CR LF. Usage: gen_library_texts <program folder>
#include <lcms2.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "library_files_out.h"

namespace {

constexpr const char* crlf = "\r\n";


// ---- Brushes ----

struct tbrush {
  const char* name;
  int size, hardness, distortion, angle, spacing, shape;
};

const tbrush brushes[] = {
    {"Hard 1", 1, 255, 1, 0, 3, 1},      {"Hard 3", 3, 255, 1, 0, 3, 1},
    {"Hard 5", 5, 255, 1, 0, 3, 1},      {"Hard 9", 9, 255, 1, 0, 3, 1},
    {"Hard 17", 17, 255, 1, 0, 3, 1},    {"Hard 35", 35, 255, 1, 0, 4, 1},
    {"Soft 9", 9, 96, 1, 0, 3, 1},       {"Soft 17", 17, 96, 1, 0, 3, 1},
    {"Soft 35", 35, 128, 1, 0, 4, 1},    {"Soft 65", 65, 160, 1, 0, 5, 1},
    {"Airy 100", 100, 0, 1, 0, 8, 1},    {"Square 9", 9, 255, 1, 0, 3, 2},
    {"Square 25", 25, 255, 1, 0, 4, 2},  {"Flat 30", 30, 220, 60, 45, 4, 1},
    {"Chisel 20", 20, 200, 75, 135, 4, 2}, {"Calligraphy", 24, 255, 85, 30, 2, 1},
};

std::string brush_file() {
  std::string text = std::string(";") + crlf + "; Brush Information file for Gavro" + crlf +
                     "; name;size;hardness;distortion;angle;spacing;shape" + crlf + ";" + crlf;
  for (const tbrush& b : brushes) {
    char line[128];
    std::snprintf(line, sizeof line, "%s;%d;%d;%d;%d;%d;%d", b.name, b.size, b.hardness, b.distortion, b.angle,
                  b.spacing, b.shape);
    text += line;
    text += crlf;
  }
  return text;
}

// ---- Units ----

struct tunit {
  const char* name;
  float factor;  // units per inch
  int digits;
  const char* sign1;
  const char* sign2;
  const char* singular;
  const char* plural;
};

const tunit units[] = {
    {"millimeter", 25.4f, 1, "mm", "mm", "millimeter", "millimeters"},
    {"centimeter", 2.54f, 2, "cm", "cm", "centimeter", "centimeters"},
    {"inch", 1.0f, 3, "in", "in", "inch", "inches"},
    {"point", 72.0f, 1, "pt", "pt", "point", "points"},
    {"pica", 6.0f, 2, "pc", "pc", "pica", "picas"},
};

// The single-precision value with ten significant digits: a blank (or "-"), one digit, a point,
// nine digits, "E", the exponent's sign and two digits; 25.4 is " 2.539999962E+01".
std::string factor_text(float factor) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9E", static_cast<double>(factor));
  return factor < 0 ? text : std::string(" ") + text;
}

std::string units_file() {
  std::string text = std::string("; Units definition file, do not edit, change values inside Gavro") + crlf + crlf;
  bool first = true;
  for (const tunit& u : units) {
    if (!first) text += crlf;
    first = false;
    text += std::string("[") + u.name + "]" + crlf + factor_text(u.factor) + crlf + std::to_string(u.digits) + crlf +
            u.sign1 + crlf + u.sign2 + crlf + u.singular + crlf + u.plural + crlf;
  }
  return text;
}

// ---- Gradients ----

struct tstop {
  int position, red, green, blue, transparency;
  char source;  // 0 own colour, 'F' foreground, 'B' background
};

struct tgradient {
  const char* file;
  const char* name;
  std::vector<tstop> stops;
};

const tgradient gradients[] = {
    {"black-white.grd", "Black, White", {{0, 0, 0, 0, 0, 0}, {100, 255, 255, 255, 0, 0}}},
    {"rainbow.grd",
     "Rainbow",
     {{0, 255, 0, 0, 0, 0},
      {17, 255, 165, 0, 0, 0},
      {33, 255, 255, 0, 0, 0},
      {50, 0, 192, 0, 0, 0},
      {67, 0, 128, 255, 0, 0},
      {83, 75, 0, 160, 0, 0},
      {100, 148, 0, 211, 0, 0}}},
    {"sunset.grd",
     "Sunset",
     {{0, 30, 20, 80, 0, 0}, {40, 200, 60, 90, 0, 0}, {70, 250, 150, 50, 0, 0}, {100, 255, 240, 170, 0, 0}}},
    {"chrome.grd",
     "Chrome",
     {{0, 40, 50, 70, 0, 0},
      {30, 230, 235, 245, 0, 0},
      {49, 120, 120, 130, 0, 0},
      {51, 70, 55, 40, 0, 0},
      {75, 200, 180, 150, 0, 0},
      {100, 250, 250, 240, 0, 0}}},
    {"fade.grd",
     "Foreground fade",
     {{0, 0, 0, 0, 0, 'F'}, {50, 0, 0, 0, 128, 'F'}, {100, 0, 0, 0, 255, 'B'}}},
};

// One stop in its columns: position, red, green, blue, transparency right-aligned in three
// characters each with a blank between; a line of 21 characters ends with the source letter.
std::string stop_line(const tstop& s) {
  char line[64];
  std::snprintf(line, sizeof line, "%3d %3d %3d %3d %3d", s.position, s.red, s.green, s.blue, s.transparency);
  std::string text = line;
  if (s.source) text += std::string(" ") + s.source;
  return text;
}

std::string gradient_file(const tgradient& g) {
  std::string text = std::string(g.name) + crlf + std::to_string(g.stops.size()) + crlf;
  for (const tstop& s : g.stops) text += stop_line(s) + crlf;
  return text;
}

// ---- Swatch sets ----

struct tswatch {
  const char* name;
  int red, green, blue;
};

struct tswatchset {
  const char* file;
  const char* name;
  std::vector<tswatch> colours;
};

const tswatchset swatch_sets[] = {
    {"basic.gsw",
     "Basic colours",
     {{"Black", 0, 0, 0},        {"Dark grey", 64, 64, 64}, {"Grey", 128, 128, 128}, {"Light grey", 192, 192, 192},
      {"White", 255, 255, 255},  {"Red", 255, 0, 0},        {"Orange", 255, 128, 0}, {"Yellow", 255, 255, 0},
      {"Green", 0, 160, 0},      {"Cyan", 0, 255, 255},     {"Blue", 0, 0, 255},     {"Violet", 128, 0, 192},
      {"Magenta", 255, 0, 255},  {"Brown", 128, 64, 0},     {"Navy", 0, 0, 128},     {"Olive", 128, 128, 0}}},
    {"earth.gsw",
     "Earth tones",
     {{"Sand", 224, 200, 150},   {"Clay", 180, 100, 60},   {"Umber", 99, 81, 71},  {"Sienna", 160, 82, 45},
      {"Ochre", 204, 119, 34},   {"Moss", 110, 130, 60},   {"Pine", 40, 80, 50},   {"Slate", 90, 100, 110},
      {"Stone", 150, 145, 135},  {"Peat", 60, 45, 35}}},
};

void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_float(std::string& out, float f) {
  uint32_t v;
  static_assert(sizeof v == sizeof f);
  __builtin_memcpy(&v, &f, 4);
  put32(out, v);
}

// A counted string padded to capacity + 1 bytes.
void put_counted(std::string& out, const std::string& text, size_t capacity) {
  const size_t n = text.size() < capacity ? text.size() : capacity;
  out += static_cast<char>(n);
  out += text.substr(0, n);
  out.append(capacity - n, '\0');
}

// "GSW>", 1, 1, the entry count, the set's name in 240 bytes, then per colour its name in 32 bytes
// and L, a, b as singles.
std::string swatch_file(const tswatchset& set, cmsHTRANSFORM to_lab) {
  std::string out = "GSW>";
  put32(out, 1);
  put32(out, 1);
  put32(out, static_cast<uint32_t>(set.colours.size()));
  put_counted(out, set.name, 239);
  for (const tswatch& c : set.colours) {
    const double rgb[3] = {c.red / 255.0, c.green / 255.0, c.blue / 255.0};
    cmsCIELab lab;
    cmsDoTransform(to_lab, rgb, &lab, 1);
    put_counted(out, c.name, 31);
    put_float(out, static_cast<float>(lab.L));
    put_float(out, static_cast<float>(lab.a));
    put_float(out, static_cast<float>(lab.b));
  }
  return out;
}

// ---- Templates ----

struct ttemplate {
  const char* file;
  std::string body;  // the key lines of the template section, and the guides section
};

std::vector<ttemplate> templates() {
  const std::string head = std::string("[Gavro32Template]") + crlf;
  auto key = [](const char* k, const std::string& v) { return std::string(k) + "=" + v + crlf; };
  return {
      {"a4.gtm", head + key("Name", "A4") + key("Comment", "ISO A4 page with 20 mm margins") + key("XResolution", "210;mm") +
                     key("YResolution", "297;mm") + key("DPI", "300") + key("ContentColor", "255,255,255") + crlf +
                     "[Guides]" + crlf + key("Vertical", "20;mm") + key("Vertical", "190;mm") +
                     key("Horizontal", "20;mm") + key("Horizontal", "277;mm")},
      {"a5.gtm", head + key("Name", "A5") + key("Comment", "ISO A5 page") + key("XResolution", "148;mm") +
                     key("YResolution", "210;mm") + key("DPI", "300") + key("ContentColor", "255,255,255")},
      {"letter.gtm", head + key("Name", "Letter") + key("Comment", "US letter page with 1 inch margins") +
                         key("XResolution", "216;mm") + key("YResolution", "279;mm") + key("DPI", "300") +
                         key("ContentColor", "255,255,255") + crlf + "[Guides]" + crlf + key("Vertical", "1;in") +
                         key("Horizontal", "1;in")},
      {"postcard.gtm", head + key("Name", "Postcard") + key("Comment", "10 x 15 cm photo") +
                           key("XResolution", "15;cm") + key("YResolution", "10;cm") + key("DPI", "300") +
                           key("ContentColor", "255,255,255")},
      {"screen.gtm", head + key("Name", "Screen 1024x768") + key("Comment", "A full screen picture") +
                         key("XResolution", "1024;px") + key("YResolution", "768;px") + key("DPI", "72") +
                         key("ContentColor", "0,0,0")},
      {"banner.gtm", head + key("Name", "Web banner") + key("Comment", "468 x 60 banner with a centre line") +
                         key("XResolution", "468;px") + key("YResolution", "60;px") + key("DPI", "72") +
                         key("ContentColor", "255,255,255") + crlf + "[Guides]" + crlf + key("Horizontal", "30;px") +
                         key("Vertical", "234;px")},
      {"icon.gtm", head + key("Name", "Icon 32") + key("Comment", "A small icon") + key("XResolution", "32;px") +
                       key("YResolution", "32;px") + key("DPI", "72") + key("ContentColor", "255,255,255")},
      {"animation.gtm", head + key("Name", "Animation 320x240") + key("Comment", "Ten frames for the web") +
                            key("XResolution", "320;px") + key("YResolution", "240;px") + key("DPI", "72") +
                            key("ContentColor", "255,255,255") + key("Animation", "TRUE") +
                            key("AnimationFrames", "10")},
  };
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  if (!folder_argument(argc, argv, "program folder", root)) return 2;
  make_folders(root, {"Brushes", "System", "Gradients", "Templates"});
  bool ok = write_file(root + "/Brushes/brush.def", brush_file()) && write_file(root + "/System/units.def", units_file());
  for (const tgradient& g : gradients) ok = ok && write_file(root + "/Gradients/" + g.file, gradient_file(g));

  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM to_lab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  for (const tswatchset& s : swatch_sets) ok = ok && write_file(root + "/Gradients/" + s.file, swatch_file(s, to_lab));
  cmsDeleteTransform(to_lab);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);

  for (const ttemplate& t : templates()) ok = ok && write_file(root + "/Templates/" + t.file, t.body);
  return ok ? 0 : 1;
}
